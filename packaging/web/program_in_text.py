#!/usr/bin/env python3
"""The game's program carried in text, for the places where a page may not fetch it.

A page framed with `sandbox="allow-scripts"` alone has an opaque origin: every fetch of
it is cross-origin, which a host that sends no CORS headers refuses, yet a <script src>
still loads. And a page opened from disk, or uploaded to a portal that takes one file,
has nothing beside it to fetch at all. So, run at install time (SplitProgram.cmake and
Web.cmake), this writes the program two more ways:

  scripts SITE PROGRAM LARGEST   the program's bytes as base64 in scripts of at most
                                 LARGEST bytes each (mojisagashi-wasm-NN.js), which
                                 loader.js loads only where the page's origin is opaque;
                                 prints their names as a JSON list
  single SITE OUT                the whole game in one HTML file: the installed page
                                 with its style sheet, icons, loader, Emscripten's glue
                                 and the program inside it, and the licence and the
                                 GPL's text in a comment
"""
import base64
import json
import math
import pathlib
import re
import sys

SCRIPT_PREFIX = "mojisagashi-wasm-"
# What a script part is around its base64.
SCRIPT_HEAD = (
    "// A part of the game's program (WebAssembly) as base64, for a page that may load\n"
    "// only scripts (loader.js).\n"
    '(self.mojiProgramParts = self.mojiProgramParts || {})["{name}"] = "'
)
SCRIPT_TAIL = '";\n'


def write_scripts(site, program, largest):
    data = program.read_bytes()
    for old in site.glob(SCRIPT_PREFIX + "*.js"):
        old.unlink()
    # Base64 makes four characters of three bytes: each part's bytes a multiple of three,
    # as few parts as the largest file allows, of equal size but the last.
    room = largest - len(SCRIPT_HEAD) - len(SCRIPT_TAIL) - 64
    most = room // 4 * 3
    count = math.ceil(len(data) / most)
    each = math.ceil(math.ceil(len(data) / count) / 3) * 3
    names = []
    for index in range(count):
        name = f"{SCRIPT_PREFIX}{index:02d}.js"
        text = SCRIPT_HEAD.replace("{name}", name)
        text += base64.b64encode(data[index * each : (index + 1) * each]).decode("ascii") + SCRIPT_TAIL
        if len(text) > largest:
            sys.exit(f"{name} would be {len(text)} bytes, over {largest}")
        (site / name).write_text(text, encoding="ascii")
        names.append(name)
    print(json.dumps(names), end="")


def replace_once(text, old, new, what):
    if text.count(old) != 1:
        sys.exit(f"the page holds {text.count(old)} of {what}, not one, to put into one file")
    return text.replace(old, new)


def inline_script(text, name):
    # An HTML parser ends a script at the first "</script", whatever the JavaScript means.
    if re.search(r"</script", text, re.IGNORECASE):
        sys.exit(f"{name} holds '</script' and cannot stand inside the page")
    return text


def data_url(path):
    kind = {".svg": "image/svg+xml", ".png": "image/png"}[path.suffix]
    return f"data:{kind};base64," + base64.b64encode(path.read_bytes()).decode("ascii")


def write_single(site, out):
    page = (site / "index.html").read_text(encoding="utf-8")
    match = re.search(r'<script id="program" type="application/json">(.*?)</script>', page)
    if not match:
        sys.exit("the page holds no program block")
    program = json.loads(match.group(1))
    wasm = b"".join((site / part).read_bytes() for part in program["wasmParts"])
    if len(wasm) != program["wasmBytes"]:
        sys.exit("the program's parts are not the size the page names")

    # The program in a data block the browser does not run, read once by the loader;
    # the parts' names are of no use where nothing is beside the page.
    inline = {"name": program["name"], "wasmBytes": program["wasmBytes"], "inline": "program-bytes"}
    page = page.replace(match.group(0), match.group(0).replace(match.group(1), json.dumps(inline)))
    # Its script is in the page: nothing to ask for ahead of the loader.
    page = re.sub(r"  <!-- The program's script, asked for as soon as .*?-->\n", "", page, count=1, flags=re.S)
    page = replace_once(page, f'  <link rel="preload" href="{program["name"]}.js" as="script">\n', "",
                        "the program script's preload")
    # Nothing to install from a file: no manifest beside it.
    page = replace_once(page, '  <link rel="manifest" href="manifest.webmanifest">\n', "", "the manifest's link")
    page = re.sub(r'(href|src)="(icons/[^"]+)"', lambda m: f'{m.group(1)}="{data_url(site / m.group(2))}"', page)
    css = (site / "page.css").read_text(encoding="utf-8")
    if "</style" in css:
        sys.exit("page.css holds '</style' and cannot stand inside the page")
    page = replace_once(page, '<link rel="stylesheet" href="page.css">', f"<style>\n{css}</style>", "the style sheet's link")
    glue = inline_script((site / (program["name"] + ".js")).read_text(encoding="utf-8"), program["name"] + ".js")
    loader = inline_script((site / "loader.js").read_text(encoding="utf-8"), "loader.js")
    program_bytes = base64.b64encode(wasm).decode("ascii")
    page = replace_once(
        page,
        '<script src="loader.js"></script>',
        f'<script id="program-bytes" type="application/octet-stream">{program_bytes}</script>\n'
        f"  <script>\n{glue}</script>\n  <script>\n{loader}</script>",
        "the loader's script",
    )
    # The licence goes with the program, in the file itself, the GPL's text with it:
    # after the character set, which a browser reading a file looks for only in its
    # first kilobyte. "--" may not stand in a comment.
    licence = "\n".join((site / name).read_text(encoding="utf-8") for name in ("license.txt", "licenses/gpl-3.txt"))
    licence = licence.replace("--", "- -")
    charset = '  <meta charset="utf-8">\n'
    page = replace_once(page, charset, f"{charset}<!--\n{licence}-->\n", "the character set")
    out.write_text(page, encoding="utf-8")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "scripts":
        write_scripts(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), int(sys.argv[4]))
    elif len(sys.argv) == 4 and sys.argv[1] == "single":
        write_single(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
    else:
        sys.exit(__doc__)


main()
