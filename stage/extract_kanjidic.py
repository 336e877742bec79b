#!/usr/bin/env python3
"""Cuts the stage table's kanji out of KANJIDIC2 into a C++ table the game builds in.

The characters come from the stage table itself (the two char16_t tables of
stage/QelStage.cpp), so a changed pair changes the table with it. The kana are not in
KANJIDIC2 and are left to CharacterFacts.cpp. Per kanji the table keeps the on and kun
readings, the English meanings in the dictionary's order, the grade, the stroke count
and the variants that are in the stage table too.

Anything the card could not do without stops the build with one line naming the
character or the file: a dictionary that cannot be read or parsed, a kanji it lacks, a
kanji with no reading or no English meaning. The output is the same byte for byte for
the same inputs, and spells every text as a u"..." literal, so that the font subset
script (resources/fonts/subset_japanese_font.py) keeps the characters it shows.
"""

import argparse
import gzip
import io
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET

PROGRAM = "extract_kanjidic.py"

STAGE_TABLE = re.compile(
    r"char16_t\s+TQelStage::MojiTable(?P<which>[12])\s*\[[^\]]*\]\s*=\s*\{(?P<items>[^}]*)\}")
TABLE_ITEM = re.compile(r"u'(?P<char>[^'\\])'|(?P<number>0[xX][0-9A-Fa-f]+)")

# The code point standards a variant can point into, named alike in <cp_value cp_type>
# and <variant var_type>.
CODE_STANDARDS = ("jis208", "jis212", "jis213", "ucs")

# School grades 1 to 6 and 8 (the rest of the jōyō kanji) are kept; 9 and 10 mark name
# kanji (jinmeiyō), which the card counts with the kanji of no grade.
JOYO_GRADES = {1, 2, 3, 4, 5, 6, 8}

# The items of one list share one literal, separated by this character, which no text
# of the dictionary holds (stage/KanjiFacts.h says the same to the reader).
SEPARATOR = "\n"


class Failure(Exception):
    """Stops the build with the one line it carries."""


def stage_characters(path):
    """The stage table's characters, pair by pair: common, then odd."""
    try:
        with open(path, encoding="utf-8") as source:
            text = source.read()
    except OSError as error:
        raise Failure(f"cannot read the stage table {path}: {error.strerror}")
    tables = {}
    for table in STAGE_TABLE.finditer(text):
        items = []
        for item in TABLE_ITEM.finditer(table.group("items")):
            items.append(item.group("char") or chr(int(item.group("number"), 16)))
        tables[table.group("which")] = items
    if set(tables) != {"1", "2"} or len(tables["1"]) != len(tables["2"]) or not tables["1"]:
        raise Failure(f"{path}: no two stage tables of equal length (MojiTable1, MojiTable2)")
    characters = []
    for pair in zip(tables["1"], tables["2"]):
        characters.extend(c for c in pair if c not in characters)
    return characters


def is_kanji(character):
    return unicodedata.name(character, "").startswith("CJK ")


def open_dictionary(path):
    """The dictionary's bytes, gzipped (as Debian ships it) or plain XML."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
        return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data
    except OSError as error:
        raise Failure(f"cannot read the dictionary {path}: {error.strerror or error}")
    except (EOFError, gzip.BadGzipFile) as error:
        raise Failure(f"cannot read the dictionary {path}: {error}")


def without_affix_marks(readings):
    """The readings without the dictionary's "-" prefix and suffix marks, each once.

    KANJIDIC2 lists "まわ.る" and "-まわ.る" (as the second part of a compound) as two
    readings; a learner hears one. The first spelling of each is kept, in order.
    """
    kept = []
    for reading in readings:
        bare = reading.strip("-")
        if bare and bare not in kept:
            kept.append(bare)
    return kept


def read_entries(path, wanted):
    """The <character> elements of the wanted characters, and the dictionary's header."""
    data = open_dictionary(path)
    entries = {}
    header = {}
    try:
        for _, element in ET.iterparse(io.BytesIO(data)):
            if element.tag == "character":
                literal = element.findtext("literal")
                if literal in wanted:
                    entries[literal] = element
                else:
                    element.clear()
            elif element.tag in ("database_version", "date_of_creation"):
                header[element.tag] = (element.text or "").strip()
    except ET.ParseError as error:
        raise Failure(f"cannot parse the dictionary {path}: {error}")
    return entries, header


def codes_of(element):
    return {(cp.get("cp_type"), (cp.text or "").strip()) for cp in element.iter("cp_value")
            if cp.get("cp_type") in CODE_STANDARDS}


def facts_of(character, element, code_owner, path):
    def fail(what):
        raise Failure(f"{path}: {character} (U+{ord(character):04X}) has {what}")

    readings = {"ja_on": [], "ja_kun": []}
    meanings = []
    for group in element.iter("rmgroup"):
        for reading in group.iter("reading"):
            if reading.get("r_type") in readings and reading.text:
                readings[reading.get("r_type")].append(reading.text.strip())
        meanings.extend(m.text.strip() for m in group.iter("meaning")
                        if m.get("m_lang") is None and m.text and m.text.strip())
    on = without_affix_marks(readings["ja_on"])
    kun = without_affix_marks(readings["ja_kun"])
    if not on and not kun:
        fail("no on or kun reading")
    if not meanings:
        fail("no English meaning")

    misc = element.find("misc")
    strokes = misc.findtext("stroke_count") if misc is not None else None
    if not strokes or not strokes.strip().isdigit():
        fail("no stroke count")
    grade = misc.findtext("grade")
    grade = int(grade) if grade and grade.strip().isdigit() else 0
    variants = []
    for variant in misc.iter("variant"):
        other = code_owner.get((variant.get("var_type"), (variant.text or "").strip()))
        if other and other != character and other not in variants:
            variants.append(other)

    for text in on + kun + meanings:
        if SEPARATOR in text or '"' in text or "\\" in text:
            fail(f"a text the table cannot spell: {text!r}")
    return {
        "on": on,
        "kun": kun,
        "meanings": meanings,
        "grade": grade if grade in JOYO_GRADES else 0,
        "strokes": int(strokes),
        "variants": variants,
    }


def literal(items):
    return 'u"' + "\\n".join(items) + '"'


def write_table(output, characters, facts, header):
    version = header.get("database_version", "unknown")
    created = header.get("date_of_creation", "unknown")
    lines = [
        f"// Generated by stage/extract_kanjidic.py from KANJIDIC2 (database version {version},",
        f"// {created}); do not edit. KANJIDIC2 is the property of the Electronic Dictionary",
        "// Research and Development Group and is used in conformance with the Group's licence.",
        '#include "stage/KanjiFacts.h"',
        "",
        "namespace KanjiFacts {",
        "const TKanjiEntry Entries[] = {",
    ]
    for c in characters:
        f = facts[c]
        lines.append(f"    {{u'{c}', {literal(f['on'])}, {literal(f['kun'])},")
        lines.append(f"     {literal(f['meanings'])},")
        lines.append(f"     {f['grade']}, {f['strokes']}, {literal(f['variants'])}}},")
    lines += [
        "};",
        f"const int EntryCount = {len(characters)};",
        "}  // namespace KanjiFacts",
        "",
    ]
    text = "\n".join(lines)
    try:
        with open(output, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    except OSError as error:
        raise Failure(f"cannot write {output}: {error.strerror}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dictionary", required=True, help="kanjidic2.xml.gz, or the plain XML")
    parser.add_argument("--stage-table", required=True, help="stage/QelStage.cpp")
    parser.add_argument("--output", required=True, help="the C++ source to write")
    args = parser.parse_args()
    try:
        kanji = [c for c in stage_characters(args.stage_table) if is_kanji(c)]
        entries, header = read_entries(args.dictionary, set(kanji))
        missing = [c for c in kanji if c not in entries]
        if missing:
            names = ", ".join(f"{c} (U+{ord(c):04X})" for c in missing)
            raise Failure(f"{args.dictionary} lacks the stage table's kanji {names}")
        code_owner = {code: c for c in kanji for code in codes_of(entries[c])}
        facts = {c: facts_of(c, entries[c], code_owner, args.dictionary) for c in kanji}
        write_table(args.output, kanji, facts, header)
    except Failure as failure:
        print(f"{PROGRAM}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
