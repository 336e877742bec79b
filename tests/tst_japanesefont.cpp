// The Japanese font the game carries (resources/fonts): it registers, the default font
// falls back to it by name, it holds every character the game draws and nothing else,
// and its kanji are the Japanese forms of Noto Sans CJK, not the Chinese ones.

#include "TestMain.h"

#include "framework/scene/JapaneseFont.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTest>

namespace {
// Large enough that two different outlines cannot round to the same path.
constexpr int kPixels = 256;

// Kanji of the stage table whose Japanese and Chinese forms Noto Sans CJK draws
// differently (its Japanese, Simplified Chinese and Hong Kong faces map them to
// different glyphs).
const char16_t kChineseFormsDiffer[] = {u'太', u'績', u'券', u'戌', u'斎', u'齋'};

// The font as the game gets it: by family name, with no fallback to another.
QRawFont Named(const QString& family) {
    QFont font(family);
    font.setPixelSize(kPixels);
    return QRawFont::fromFont(font);
}

QPainterPath Outline(const QRawFont& font, QChar c) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
    if (glyphs.size() != 1 || glyphs.first() == 0) return {};
    return font.pathForGlyph(glyphs.first());
}

QString StageCharacters() {
    QString characters;
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        characters += QChar(TQelStage::MojiTable1[pair]);
        characters += QChar(TQelStage::MojiTable2[pair]);
    }
    return characters;
}

void AddCharacterRows(const QString& characters) {
    QTest::addColumn<QChar>("character");
    QSet<QChar> added;
    for (const QChar c : characters) {
        if (added.contains(c)) continue;
        added.insert(c);
        QTest::addRow("U+%04X %s", c.unicode(), QString(c).toUtf8().constData()) << c;
    }
}

// An installed face by name, or an invalid font where the machine does not have it.
QRawFont InstalledFace(const QString& family) {
    const QRawFont font = Named(family);
    return font.familyName() == family ? font : QRawFont();
}
}  // namespace

class TestJapaneseFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(JapaneseFont::EmbeddedResource),
                 "the font resource is not linked in");
        QVERIFY(!JapaneseFont::EmbeddedFamily().isEmpty());
        font_ = Named(JapaneseFont::EmbeddedFamily());
    }

    void embeddedFontRegisters() {
        QFile file(JapaneseFont::EmbeddedResource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont carried(file.readAll(), kPixels);
        QVERIFY(carried.isValid());
        QCOMPARE(JapaneseFont::EmbeddedFamily(), carried.familyName());
        QCOMPARE(font_.familyName(), carried.familyName());
        QCOMPARE(carried.weight(), int(QFont::Normal));
    }

    void embeddedFamilyIsChosenFirst() {
        QCOMPARE(JapaneseFont::JapaneseFamilies().value(0), JapaneseFont::EmbeddedFamily());
        QCOMPARE(JapaneseFont::InstallFallback(), JapaneseFont::EmbeddedFamily());
    }

    void defaultFontNamesTheEmbeddedFamily() {
        const QStringList families = QGuiApplication::font().families();
        QCOMPARE(families.count(JapaneseFont::EmbeddedFamily()), 1);
        QCOMPARE(families.last(), JapaneseFont::EmbeddedFamily());
    }

    void familyNameGivesTheEmbeddedFont() {
        // The name leads to the carried subset, whatever the machine has installed: a
        // character that Noto Sans CJK has and the game never draws is not there.
        QVERIFY(font_.supportsCharacter(u'犬'));
        QVERIFY(!font_.supportsCharacter(u'猫'));
    }

    void drawnCharacterIsInTheFont_data() { AddCharacterRows(TForm1::DrawnTexts()); }
    void drawnCharacterIsInTheFont() {
        QFETCH(QChar, character);
        QVERIFY(font_.supportsCharacter(character));
    }

    void fontHoldsOnlyWhatIsDrawn() {
        // Printable ASCII and the drawn texts: the subset script takes nothing else. Qt
        // draws a tab or a no-break space with the space glyph, so spaces are left out.
        QString expected = TForm1::DrawnTexts();
        for (char16_t c = 0x20; c < 0x7F; ++c) expected += QChar(c);
        QString extra;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            if (QChar::isSurrogate(code) || QChar::isSpace(code)) continue;
            const QChar c(static_cast<char16_t>(code));
            if (font_.supportsCharacter(c) && !expected.contains(c)) extra += c;
        }
        QCOMPARE(extra, QString());
    }

    void stageOutlineIsTheInstalledJapaneseOne_data() { AddCharacterRows(StageCharacters()); }
    void stageOutlineIsTheInstalledJapaneseOne() {
        QFETCH(QChar, character);
        const QRawFont japanese = InstalledFace(QStringLiteral("Noto Sans CJK JP"));
        if (!japanese.isValid()) QSKIP("Noto Sans CJK JP is not installed (fonts-noto-cjk)");
        const QPainterPath outline = Outline(font_, character);
        QVERIFY(!outline.isEmpty());
        QCOMPARE(outline, Outline(japanese, character));
    }

    void chineseFormIsNotShown_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<QString>("chineseFamily");
        for (const char16_t c : kChineseFormsDiffer) {
            const QByteArray name = QString(QChar(c)).toUtf8();
            for (const char* face : {"SC", "HK"}) {
                QTest::addRow("%s %s", name.constData(), face)
                    << QChar(c) << QStringLiteral("Noto Sans CJK ") + QLatin1String(face);
            }
        }
    }
    void chineseFormIsNotShown() {
        QFETCH(QChar, character);
        QFETCH(QString, chineseFamily);
        QVERIFY2(StageCharacters().contains(character), "no longer in the stage table");
        const QRawFont chinese = InstalledFace(chineseFamily);
        if (!chinese.isValid()) QSKIP("the Chinese faces of Noto Sans CJK are not installed");
        const QPainterPath chineseOutline = Outline(chinese, character);
        QVERIFY(!chineseOutline.isEmpty());
        QVERIFY(Outline(font_, character) != chineseOutline);
    }

private:
    QRawFont font_;
};

MOJI_TEST_MAIN(TestJapaneseFont)
#include "tst_japanesefont.moc"
