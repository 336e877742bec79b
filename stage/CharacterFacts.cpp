#include "stage/CharacterFacts.h"

#include "stage/KanjiFacts.h"
#include "stage/QelStage.h"

#include <vector>

namespace {
// The kana of the stage table: KANJIDIC2 holds kanji only.
struct Kana {
    char16_t character;
    TScript script;
    const char* romanisation;
};
constexpr Kana KanaTable[] = {
    {u'あ', TScript::Hiragana, "a"},   {u'お', TScript::Hiragana, "o"},
    {u'ば', TScript::Hiragana, "ba"},  {u'ぱ', TScript::Hiragana, "pa"},
    {u'ぬ', TScript::Hiragana, "nu"},  {u'ね', TScript::Hiragana, "ne"},
    {u'ツ', TScript::Katakana, "tsu"}, {u'シ', TScript::Katakana, "shi"},
    {u'ソ', TScript::Katakana, "so"},  {u'ン', TScript::Katakana, "n"},
};

// What tells each pair apart, row for row with the stage table, the common character
// named first. Where a line holds %1 and %2 they become the stroke counts of the
// pair's common and odd character, as the dictionary gives them.
constexpr const char16_t* DistinctionLines[TQelStage::PairCount] = {
    u"あ has no dot at its upper right and its middle stroke slants; お has a separate dot there.",
    u"ば carries two short ticks (dakuten: ba); ぱ a small circle (handakuten: pa).",
    u"ぬ begins with a short slanting stroke at the left; ね with a straight vertical one.",
    u"ツ: dots in a row on top, stroke falling from the right; シ: dots at left, stroke rising.",
    u"ソ: a dot beside a stroke falling from the right; ン: a dot above one rising from the left.",
    u"犬 has its dot at the upper right, above the arm; 太 has it below, between the legs.",
    u"積 has the grain radical 禾 at its left; 績 the thread radical 糸.",
    u"同 is a frame open at the bottom around a line and a small box; 回 a box in a closed box.",
    u"巻 ends in 己 at the bottom; 券 in 刀, the sword.",
    u"廿 has nothing inside its box; 甘 has a short extra line there.",
    u"戌 has a short horizontal stroke inside; 戊 has none.",
    u"斎 and 齋: %1 strokes against %2, 齋 drawing its top half with more of them.",
    u"昨 has the sun 日 at its left; 咋 the smaller mouth 口.",
};

QStringList Items(const char16_t* list) {
    return QString::fromUtf16(list).split(KanjiFacts::ListSeparator, Qt::SkipEmptyParts);
}

std::vector<TCharacterFacts> BuildTable() {
    std::vector<TCharacterFacts> table;
    for (int i = 0; i < KanjiFacts::EntryCount; ++i) {
        const TKanjiEntry& entry = KanjiFacts::Entries[i];
        TCharacterFacts facts;
        facts.character = QChar(entry.character);
        facts.script = TScript::Kanji;
        facts.onReadings = Items(entry.onReadings);
        facts.kunReadings = Items(entry.kunReadings);
        facts.meanings = Items(entry.meanings);
        facts.grade = entry.grade;
        facts.strokes = entry.strokes;
        facts.variants = QString::fromUtf16(entry.variants);
        table.push_back(facts);
    }
    for (const Kana& kana : KanaTable) {
        TCharacterFacts facts;
        facts.character = QChar(kana.character);
        facts.script = kana.script;
        facts.romanisation = QString::fromLatin1(kana.romanisation);
        table.push_back(facts);
    }
    return table;
}

const std::vector<TCharacterFacts>& Table() {
    static const std::vector<TCharacterFacts> table = BuildTable();
    return table;
}

bool IsJoyo(const TCharacterFacts& facts) { return facts.grade > 0; }
}  // namespace

namespace CharacterFacts {
const TCharacterFacts* Of(QChar character) {
    for (const TCharacterFacts& facts : Table()) {
        if (facts.character == character) return &facts;
    }
    return nullptr;
}

QString Distinction(int pair) {
    if (pair < 0 || pair >= TQelStage::PairCount) return {};
    QString line = QString::fromUtf16(DistinctionLines[pair]);
    if (!line.contains(u"%1")) return line;
    const TCharacterFacts* common = Of(QChar(TQelStage::MojiTable1[pair]));
    const TCharacterFacts* odd = Of(QChar(TQelStage::MojiTable2[pair]));
    if (common == nullptr || odd == nullptr) return {};
    return line.arg(common->strokes).arg(odd->strokes);
}

QString FormNote(QChar first, QChar second) {
    const TCharacterFacts* a = Of(first);
    const TCharacterFacts* b = Of(second);
    if (a == nullptr || b == nullptr || a == b) return {};
    // Variants both ways, and only one of them a jōyō kanji: the other is the older form
    // that the simplified one replaced in everyday writing.
    if (!a->variants.contains(b->character) || !b->variants.contains(a->character)) return {};
    if (IsJoyo(*a) == IsJoyo(*b)) return {};
    const TCharacterFacts& traditional = IsJoyo(*a) ? *b : *a;
    const TCharacterFacts& current = IsJoyo(*a) ? *a : *b;
    return QStringLiteral("%1 is the traditional form of %2.")
        .arg(QString(traditional.character), QString(current.character));
}

QString ScriptName(TScript script) {
    switch (script) {
        case TScript::Kanji: return QStringLiteral("kanji");
        case TScript::Hiragana: return QStringLiteral("hiragana");
        case TScript::Katakana: return QStringLiteral("katakana");
    }
    return {};
}
}  // namespace CharacterFacts
