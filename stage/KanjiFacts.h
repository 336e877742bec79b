#pragma once

// The stage table's kanji as KANJIDIC2 describes them, in the stage table's order: the
// table stage/extract_kanjidic.py writes at build time (KanjiFacts.cpp in the build
// folder). CharacterFacts.cpp is its one reader. Plain constant data, so that it is in
// place before any code runs.
struct TKanjiEntry {
    char16_t character;
    // Each list is one literal, its items separated by '\n', which no text of the
    // dictionary holds; an empty literal is an empty list.
    const char16_t* onReadings;
    const char16_t* kunReadings;
    const char16_t* meanings;
    // 1 to 6 and 8 as in the dictionary; 0 for a kanji outside the jōyō list.
    int grade;
    int strokes;
    // The stage table's characters that the dictionary names as this one's variants.
    const char16_t* variants;
};

namespace KanjiFacts {
constexpr char16_t ListSeparator = u'\n';
extern const TKanjiEntry Entries[];
extern const int EntryCount;
}  // namespace KanjiFacts
