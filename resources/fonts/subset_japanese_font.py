#!/usr/bin/env python3
"""Cuts the Japanese font the game carries out of Debian's Noto Sans CJK collection.

The subset holds printable ASCII and every other character the game's sources spell in
a string or character literal, so a changed label or stage table changes the font with
it and nothing is listed twice by hand. The output is the same byte for byte on every
run: the subsetter keeps the source font's time stamps.
"""

import argparse
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

# Comments are matched only to be skipped, so that text inside them is not taken for a
# literal (and a quote inside a comment cannot open one).
TOKEN = re.compile(
    r"""//[^\n]*
      | /\*.*?\*/
      | (?:u8|u|U|L)?R"(?P<delimiter>[^(\s]*)\((?P<raw>.*?)\)(?P=delimiter)"
      | (?:u8|u|U|L)?"(?P<string>(?:\\.|[^"\\\n])*)"
      | (?:u8|u|U|L)?'(?P<char>(?:\\.|[^'\\\n])*)'
    """,
    re.S | re.X,
)
ESCAPE = re.compile(r"\\(?:u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8})|x([0-9A-Fa-f]+)|.)", re.S)
# A table of characters written as numbers: const char16_t Table[N] = {0x3042, ...};
CODE_POINT_TABLE = re.compile(r"char(?:16|32)_t\s+[\w:]+\s*\[[^\]]*\]\s*=\s*\{(?P<items>[^}]*)\}")
NUMBER = re.compile(r"\b(0[xX][0-9A-Fa-f]+|[0-9]+)\b")

PRINTABLE_ASCII = {chr(c) for c in range(0x20, 0x7F)}


def unescape(literal):
    def replace(match):
        number = match.group(1) or match.group(2) or match.group(3)
        return chr(int(number, 16)) if number else ""

    return ESCAPE.sub(replace, literal)


def characters_in(source):
    """Every non-ASCII character of the literals and numeric character tables."""
    found = set()
    for token in TOKEN.finditer(source):
        for kind in ("raw", "string", "char"):
            if token.group(kind) is not None:
                found.update(token.group(kind) if kind == "raw" else unescape(token.group(kind)))
    # With comments and literals gone, the numbers in a character table are code points.
    code = TOKEN.sub(" ", source)
    for table in CODE_POINT_TABLE.finditer(code):
        for number in NUMBER.findall(table.group("items")):
            found.add(chr(int(number, 16) if number[:2].lower() == "0x" else int(number)))
    return {c for c in found if ord(c) > 0x7F}


def face_index(collection_path, face):
    """The index of the Regular face of family `face` in a font collection."""
    collection = TTCollection(collection_path, lazy=True)
    for index, font in enumerate(collection.fonts):
        names = font["name"]
        if names.getDebugName(1) == face and names.getDebugName(2) == "Regular":
            return index
    sys.exit(f"{collection_path} has no Regular face of {face}")


def rename(font, family):
    """Gives the font a family name of its own.

    The game selects its font by family name. Windows' font mapper, given a name that
    an installed font has too, takes the installed one, so the subset keeping Noto's
    name would make the game draw with whatever version of Noto the machine has.
    """
    names = font["name"]
    old_family = names.getDebugName(1)
    old_postscript = names.getDebugName(6)
    postscript = family.replace(" ", "") + "-" + names.getDebugName(2)
    for record in names.names:
        text = record.toUnicode().replace(old_postscript, postscript).replace(old_family, family)
        names.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)
    # The CFF outlines carry the names once more, and readers expect them to agree.
    cff = font["CFF "].cff
    cff.fontNames = [postscript]
    top = cff.topDictIndex[0]
    top.FamilyName = family
    top.FullName = top.FullName.replace(old_family, family)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--collection", required=True, help="the .ttc to cut from")
    parser.add_argument("--face", required=True, help='the face to take, e.g. "Noto Sans CJK JP"')
    parser.add_argument("--family", required=True, help="the family name the subset gets")
    parser.add_argument("--output", required=True)
    parser.add_argument("--characters", help="also write the characters kept here, UTF-8")
    parser.add_argument("sources", nargs="+", help="C++ sources whose literals the game shows")
    args = parser.parse_args()

    characters = set(PRINTABLE_ASCII)
    for path in args.sources:
        with open(path, encoding="utf-8") as source:
            characters |= characters_in(source.read())
    text = "".join(sorted(characters))
    if args.characters:
        with open(args.characters, "w", encoding="utf-8") as listing:
            listing.write(text + "\n")

    options = subset.Options()
    options.font_number = face_index(args.collection, args.face)
    # The licence's description and address (name IDs 13 and 14) travel with the font,
    # as the OFL asks of every copy.
    options.name_IDs = ["*"]
    # The face's "locl" lookups swap in the Chinese or Korean forms of a kanji for text
    # tagged with those languages, and a shaper may take the language from the user's
    # locale. Without them the font only has the Japanese forms to give.
    options.layout_features.remove("locl")
    options.notdef_outline = True
    options.recalc_timestamp = False

    font = subset.load_font(args.collection, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    rename(font, args.family)
    subset.save_font(font, args.output, options)


if __name__ == "__main__":
    main()
