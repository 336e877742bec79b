#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// What a learner is told of the stage table's characters once a grid is solved: how each
// is read, what it means, and what tells a pair apart. The kanji's readings and meanings
// are KANJIDIC2's, cut out of the dictionary at build time (extract_kanjidic.py); the
// kana's are a small table of our own, and so are the lines that tell a pair apart.
enum class TScript { Kanji, Hiragana, Katakana };

struct TCharacterFacts {
    QChar character;
    TScript script = TScript::Kanji;
    // Kanji: the on readings in katakana and the kun readings in hiragana, as the
    // dictionary prints them ("セキ"; "つ.む", a dot before the okurigana), without the
    // dictionary's repeats that differ only by a prefix or suffix mark; the English
    // meanings in the dictionary's order; the school grade (1 to 6, 8 for the rest of
    // the jōyō kanji, 0 for none); the stroke count.
    QStringList onReadings;
    QStringList kunReadings;
    QStringList meanings;
    int grade = 0;
    int strokes = 0;
    // The characters of the stage table that the dictionary names as variants of this
    // one (斎 and 齋 name each other).
    QString variants;
    // Kana: the Hepburn romanisation ("tsu", "n").
    QString romanisation;
};

namespace CharacterFacts {
// The facts of one of the stage table's 26 characters; null for any other character.
const TCharacterFacts* Of(QChar character);
// One plain line of English saying what tells pair `pair`'s two characters apart
// (0 to TQelStage::PairCount - 1), the common character's named first.
QString Distinction(int pair);
// "齋 is the traditional form of 斎." where one of the two is the other's traditional
// form (the two name each other as variants and only the newer is a jōyō kanji); empty
// otherwise.
QString FormNote(QChar first, QChar second);
// The script's name as the card prints it: "kanji", "hiragana", "katakana".
QString ScriptName(TScript script);
}  // namespace CharacterFacts
