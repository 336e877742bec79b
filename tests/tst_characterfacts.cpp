// What the learner's card is told of the stage table's characters: every character has
// its facts, the kanji's as KANJIDIC2 gives them (cut out at build time), the kana's
// from the game's own table; every pair has its line; and the traditional-form note
// appears for the one pair that needs it.
#include "stage/CharacterFacts.h"
#include "stage/QelStage.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
QString Name(QChar c) { return QString(c); }

bool IsHiragana(QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x309F; }
// U+30FC, the long vowel mark, is among them.
bool IsKatakana(QChar c) { return c.unicode() >= 0x30A1 && c.unicode() <= 0x30FF; }

bool IsKanji(QChar c) { return c.script() == QChar::Script_Han; }

// Every character of `text` passes `test`, apart from the okurigana dot.
template <typename Test>
bool AllOf(const QString& text, Test test) {
    for (const QChar c : text) {
        if (c != u'.' && !test(c)) return false;
    }
    return !text.isEmpty();
}

void AddPairRows() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QChar>("common");
    QTest::addColumn<QChar>("odd");
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        const QChar common(TQelStage::MojiTable1[pair]);
        const QChar odd(TQelStage::MojiTable2[pair]);
        QTest::addRow("%s/%s", qPrintable(Name(common)), qPrintable(Name(odd)))
            << pair << common << odd;
    }
}
}  // namespace

class TestCharacterFacts : public QObject {
    Q_OBJECT

private slots:
    void bothCharactersHaveFacts_data() { AddPairRows(); }
    void bothCharactersHaveFacts() {
        QFETCH(QChar, common);
        QFETCH(QChar, odd);
        for (const QChar c : {common, odd}) {
            const TCharacterFacts* facts = CharacterFacts::Of(c);
            QVERIFY2(facts != nullptr, qPrintable(Name(c)));
            QCOMPARE(facts->character, c);
            if (IsKanji(c)) {
                QCOMPARE(facts->script, TScript::Kanji);
                QVERIFY2(!facts->onReadings.isEmpty() || !facts->kunReadings.isEmpty(),
                         qPrintable(Name(c) + u" has no reading"_s));
                QVERIFY2(!facts->meanings.isEmpty(), qPrintable(Name(c) + u" has no meaning"_s));
                for (const QString& on : facts->onReadings)
                    QVERIFY2(AllOf(on, IsKatakana), qPrintable(Name(c) + u" on "_s + on));
                for (const QString& kun : facts->kunReadings) {
                    QVERIFY2(!kun.startsWith(u'-') && !kun.endsWith(u'-'), qPrintable(kun));
                    QVERIFY2(AllOf(kun, IsHiragana), qPrintable(Name(c) + u" kun "_s + kun));
                }
                for (const QString& meaning : facts->meanings)
                    QVERIFY2(!meaning.trimmed().isEmpty() && meaning.trimmed() == meaning,
                             qPrintable(Name(c) + u" meaning \""_s + meaning + u"\""_s));
                QVERIFY(facts->strokes > 0);
                QVERIFY2(QList<int>({0, 1, 2, 3, 4, 5, 6, 8}).contains(facts->grade),
                         qPrintable(QString::number(facts->grade)));
                QVERIFY(facts->romanisation.isEmpty());
                QCOMPARE(CharacterFacts::ScriptName(facts->script), QStringLiteral("kanji"));
            } else {
                QCOMPARE(facts->script, IsHiragana(c) ? TScript::Hiragana : TScript::Katakana);
                QVERIFY(facts->onReadings.isEmpty() && facts->kunReadings.isEmpty());
                QVERIFY(facts->meanings.isEmpty());
                QVERIFY(QRegularExpression(QStringLiteral("^[a-z]+$"))
                            .match(facts->romanisation)
                            .hasMatch());
            }
            // A variant is another character of the table, never the character itself.
            for (const QChar variant : facts->variants) {
                QVERIFY(variant != c);
                QVERIFY(CharacterFacts::Of(variant) != nullptr);
            }
        }
    }

    void kanaAreNamedAndRomanised_data() {
        QTest::addColumn<QChar>("kana");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("romanisation");
        const struct {
            char16_t kana;
            const char* script;
            const char* romanisation;
        } rows[] = {
            {u'あ', "hiragana", "a"},   {u'お', "hiragana", "o"},   {u'ば', "hiragana", "ba"},
            {u'ぱ', "hiragana", "pa"},  {u'ぬ', "hiragana", "nu"},  {u'ね', "hiragana", "ne"},
            {u'ツ', "katakana", "tsu"}, {u'シ', "katakana", "shi"}, {u'ソ', "katakana", "so"},
            {u'ン', "katakana", "n"},
        };
        for (const auto& row : rows) {
            QTest::addRow("%s", qPrintable(Name(QChar(row.kana))))
                << QChar(row.kana) << QString::fromLatin1(row.script)
                << QString::fromLatin1(row.romanisation);
        }
    }
    void kanaAreNamedAndRomanised() {
        QFETCH(QChar, kana);
        QFETCH(QString, script);
        QFETCH(QString, romanisation);
        const TCharacterFacts* facts = CharacterFacts::Of(kana);
        QVERIFY(facts != nullptr);
        QCOMPARE(CharacterFacts::ScriptName(facts->script), script);
        QCOMPARE(facts->romanisation, romanisation);
    }

    void distinctionNamesBothCommonFirst_data() { AddPairRows(); }
    void distinctionNamesBothCommonFirst() {
        QFETCH(int, pair);
        QFETCH(QChar, common);
        QFETCH(QChar, odd);
        const QString line = CharacterFacts::Distinction(pair);
        QVERIFY(!line.isEmpty());
        // Short enough for one or two lines of the card.
        QVERIFY2(line.size() <= 100, qPrintable(line));
        QVERIFY2(!line.contains(u'%'), qPrintable(line));
        QVERIFY2(line.contains(common) && line.contains(odd), qPrintable(line));
        QVERIFY2(line.indexOf(common) < line.indexOf(odd), qPrintable(line));
    }

    void distinctionOutsideTheTableIsEmpty() {
        QVERIFY(CharacterFacts::Distinction(-1).isEmpty());
        QVERIFY(CharacterFacts::Distinction(TQelStage::PairCount).isEmpty());
    }

    void strokeCountsInALineAreTheDictionarys() {
        // The line of 斎/齋 states their stroke counts.
        const TCharacterFacts* current = CharacterFacts::Of(u'斎');
        const TCharacterFacts* traditional = CharacterFacts::Of(u'齋');
        QVERIFY(current != nullptr && traditional != nullptr);
        const QString counts =
            QStringLiteral("%1 strokes against %2").arg(current->strokes).arg(traditional->strokes);
        QVERIFY2(CharacterFacts::Distinction(11).contains(counts),
                 qPrintable(CharacterFacts::Distinction(11)));
    }

    void formNoteOnlyForTheTraditionalForm_data() {
        QTest::addColumn<QChar>("first");
        QTest::addColumn<QChar>("second");
        QTest::addColumn<QString>("note");
        for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
            const QChar common(TQelStage::MojiTable1[pair]);
            const QChar odd(TQelStage::MojiTable2[pair]);
            const QString note =
                common == u'斎' ? QStringLiteral("齋 is the traditional form of 斎.") : QString();
            QTest::addRow("%s/%s", qPrintable(Name(common)), qPrintable(Name(odd)))
                << common << odd << note;
            QTest::addRow("%s/%s", qPrintable(Name(odd)), qPrintable(Name(common)))
                << odd << common << note;
        }
        QTest::addRow("斎/斎") << QChar(u'斎') << QChar(u'斎') << QString();
        QTest::addRow("斎/猫, not in the table") << QChar(u'斎') << QChar(u'猫') << QString();
    }
    void formNoteOnlyForTheTraditionalForm() {
        QFETCH(QChar, first);
        QFETCH(QChar, second);
        QFETCH(QString, note);
        QCOMPARE(CharacterFacts::FormNote(first, second), note);
    }

    void onlyTheTableHasFacts() {
        for (const QChar c : {QChar(u'猫'), QChar(u'A'), QChar(u'い'), QChar(u'ア'), QChar()})
            QVERIFY2(CharacterFacts::Of(c) == nullptr, qPrintable(Name(c)));
    }

    void valuesAreTheDictionarys_data() {
        QTest::addColumn<QChar>("kanji");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("kun");
        QTest::addColumn<QStringList>("meanings");
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("strokes");
        QTest::addColumn<QString>("variants");
        // KANJIDIC2 lists 回's kun readings with and without the prefix and suffix marks
        // ("まわ.る", "-まわ.る", "まわ.し-"), the card each once; and it gives French,
        // Spanish and Portuguese meanings beside the English, which alone the card shows.
        QTest::addRow("積") << QChar(u'積') << QStringList{u"セキ"_s}
                            << QStringList{u"つ.む"_s, u"づ.み"_s, u"つ.もる"_s, u"つ.もり"_s}
                            << QStringList{u"volume"_s,   u"product (x*y)"_s, u"acreage"_s,
                                           u"contents"_s, u"pile up"_s,       u"stack"_s,
                                           u"load"_s,     u"amass"_s}
                            << 4 << 16 << QString();
        QTest::addRow("回") << QChar(u'回') << QStringList{u"カイ"_s, u"エ"_s}
                            << QStringList{u"まわ.る"_s, u"まわ.り"_s,   u"まわ.す"_s,
                                           u"まわ.し"_s, u"もとお.る"_s, u"か.える"_s}
                            << QStringList{u"-times"_s, u"round"_s, u"game"_s, u"revolve"_s,
                                           u"counter for occurrences"_s}
                            << 2 << 6 << QString();
        QTest::addRow("績") << QChar(u'績') << QStringList{u"セキ"_s} << QStringList{}
                            << QStringList{u"exploits"_s, u"achievements"_s, u"unreeling cocoons"_s}
                            << 5 << 17 << QString();
        // Name kanji (the dictionary's grade 9) count as having no grade.
        QTest::addRow("廿") << QChar(u'廿') << QStringList{u"ジュウ"_s, u"ニュウ"_s}
                            << QStringList{u"にじゅう"_s} << QStringList{u"twenty"_s} << 0 << 4
                            << QString();
        QTest::addRow("斎") << QChar(u'斎') << QStringList{u"サイ"_s}
                            << QStringList{u"とき"_s,  u"つつし.む"_s, u"ものいみ"_s,
                                           u"い.む"_s, u"いわ.う"_s,   u"いつ.く"_s}
                            << QStringList{u"purification"_s, u"Buddhist food"_s, u"room"_s,
                                           u"worship"_s,      u"avoid"_s,         u"alike"_s}
                            << 8 << 11 << u"齋"_s;
        QTest::addRow("齋")
            << QChar(u'齋') << QStringList{u"サイ"_s}
            << QStringList{u"つつし.む"_s, u"とき"_s, u"ものいみ"_s}
            << QStringList{u"Buddhist food"_s, u"room"_s,  u"religious purification"_s,
                           u"worship"_s,       u"avoid"_s, u"alike"_s}
            << 0 << 17 << u"斎"_s;
    }
    void valuesAreTheDictionarys() {
        QFETCH(QChar, kanji);
        QFETCH(QStringList, on);
        QFETCH(QStringList, kun);
        QFETCH(QStringList, meanings);
        QFETCH(int, grade);
        QFETCH(int, strokes);
        QFETCH(QString, variants);
        const TCharacterFacts* facts = CharacterFacts::Of(kanji);
        QVERIFY(facts != nullptr);
        QCOMPARE(facts->onReadings, on);
        QCOMPARE(facts->kunReadings, kun);
        QCOMPARE(facts->meanings, meanings);
        QCOMPARE(facts->grade, grade);
        QCOMPARE(facts->strokes, strokes);
        QCOMPARE(facts->variants, variants);
    }
};

QTEST_GUILESS_MAIN(TestCharacterFacts)
#include "tst_characterfacts.moc"
