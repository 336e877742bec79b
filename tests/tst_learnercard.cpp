// The learner's card after a solve, played through real clicks: it shows the solved
// stage's two characters, drawn in the game's font, with what the dictionary says of
// them and what tells them apart; it goes with 正解！; it reads out to a screen reader and
// never takes the focus; and it costs the frozen grid no frame.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/widgets/Controls.h"
#include "stage/CharacterFacts.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"

#include <QPainter>
#include <QPointingDevice>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {
// Which pixels of `image` are bright enough to be text on the card's dark ground, cut
// to the box of those pixels, so that a text drawn a pixel lower still compares.
struct TInk {
    QSize size;
    std::vector<bool> pixels;
    bool At(int x, int y) const {
        return x < size.width() && y < size.height() &&
               pixels[size_t(y) * size_t(size.width()) + size_t(x)];
    }
    long Count() const { return long(std::count(pixels.begin(), pixels.end(), true)); }
};

// `threshold`: the least of a pixel's brightest channel that counts as ink.
TInk InkOf(const QImage& image, int threshold) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto lit = [&](int x, int y) {
        const QRgb p = rgb.pixel(x, y);
        return std::max({qRed(p), qGreen(p), qBlue(p)}) > threshold;
    };
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (lit(x, y)) box |= QRect(x, y, 1, 1);
        }
    }
    TInk ink{box.size(), {}};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) ink.pixels.push_back(lit(x, y));
    }
    return ink;
}

// A glyph of the card as the player sees it, on the card's ground: the image, its
// ground and its text colour.
struct TDrawnGlyph {
    QImage image;
    QColor ground;
    QColor text;
    // Halfway between ground and text.
    int Threshold() const {
        const int low = std::max({ground.red(), ground.green(), ground.blue()});
        const int high = std::max({text.red(), text.green(), text.blue()});
        return (low + high) / 2;
    }
};

TDrawnGlyph Drawn(TLearnerCard* card, TLabel* glyph) {
    const QImage image =
        card->grab(glyph->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    TDrawnGlyph drawn{image, image.pixelColor(0, 0), image.pixelColor(0, 0)};
    auto brightness = [](QColor c) { return std::max({c.red(), c.green(), c.blue()}); };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (brightness(image.pixelColor(x, y)) > brightness(drawn.text))
                drawn.text = image.pixelColor(x, y);
        }
    }
    return drawn;
}

// `character` as the font draws it by itself, in the glyph's font, size and colours.
TInk FontsOwn(const TLabel* glyph, const TDrawnGlyph& like, QChar character) {
    QImage image(like.image.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(like.image.devicePixelRatio());
    image.fill(like.ground);
    QPainter painter(&image);
    painter.setFont(glyph->font());
    painter.setPen(like.text);
    painter.drawText(QRect(QPoint(), glyph->size()), Qt::AlignCenter, QString(character));
    painter.end();
    return InkOf(image, like.Threshold());
}

// How many runs of rows hold ink in `image`: the lines of text a label drew in letters
// `letterSize` px tall. A run shorter than a third of that is an i's dot above its line.
int InkBands(const QImage& image, int threshold, int letterSize) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int bands = 0;
    int run = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < rgb.width() && !ink; ++x) {
            const QRgb p = rgb.pixel(x, y);
            ink = std::max({qRed(p), qGreen(p), qBlue(p)}) > threshold;
        }
        if (ink) ++run;
        if ((!ink || y + 1 == rgb.height()) && run > 0) {
            if (run * 3 >= letterSize) ++bands;
            run = 0;
        }
    }
    return bands;
}

// The dictionary's kun reading as a learner reads it on the card: the okurigana after
// the dictionary's dot set apart in brackets ("ふと.い" shows "ふと(い)").
QString OnCard(const QString& reading) {
    const qsizetype dot = reading.indexOf(u'.');
    return dot < 0 ? reading : reading.left(dot) + u'(' + reading.mid(dot + 1) + u')';
}

// How many pixels differ between two inks laid on each other by their top left corners.
long Differing(const TInk& a, const TInk& b) {
    long count = 0;
    const int width = std::max(a.size.width(), b.size.width());
    const int height = std::max(a.size.height(), b.size.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) count += a.At(x, y) != b.At(x, y);
    }
    return count;
}
}  // namespace

class TestLearnerCard : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;
    TLearnerCard* card = nullptr;

    void Open(QSize window) {
        QVERIFY(game.Open(window));
        form = game.form.get();
        card = form->LearnerCard;
    }

    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Starts stage `index` and clicks its odd character.
    void Solve(int index) {
        form->ScrollBar1->SetValue(float(index));
        Click(form->B_Start);
        QVERIFY(form->IsGameGoing());
        game.Advance(1.3);  // into the turn, for the stages that turn
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
        QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
    }

    // The character a glyph of the card shows, read from its pixels: the font's own
    // drawing of it, and not of its look-alike.
    void VerifyDrawn(TLabel* glyph, QChar shown, QChar lookAlike) {
        const TDrawnGlyph drawn = Drawn(card, glyph);
        const TInk ink = InkOf(drawn.image, drawn.Threshold());
        const TInk own = FontsOwn(glyph, drawn, shown);
        const long right = Differing(ink, own);
        const long wrong = Differing(ink, FontsOwn(glyph, drawn, lookAlike));
        QVERIFY2(own.Count() > 100,
                 qPrintable(QStringLiteral("%1 draws %2 pixels").arg(shown).arg(own.Count())));
        QVERIFY2(right * 20 <= own.Count() && right * 3 < wrong,
                 qPrintable(QStringLiteral("%1: %2 pixels off its own drawing, %3 off %4's, of %5")
                                .arg(shown)
                                .arg(right)
                                .arg(wrong)
                                .arg(lookAlike)
                                .arg(own.Count())));
    }

    // What a side of the card says: the dictionary's first reading and meaning for a
    // kanji, the romanisation and the script for a kana.
    void VerifyTexts(int side, QChar character) {
        const TCharacterFacts* facts = CharacterFacts::Of(character);
        QVERIFY(facts != nullptr);
        const QString readings = card->Readings(side)->text();
        const QString meanings = card->Meanings(side)->text();
        // Each line fits the label as broken, so that word wrapping breaks none again, and
        // no reading is split across two lines.
        const QFontMetrics metrics(card->Readings(side)->font());
        const QStringList lines = readings.split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= card->Readings(side)->width(), qPrintable(line));
        for (const QString& reading : facts->onReadings + facts->kunReadings) {
            const QString shown = OnCard(reading);
            QVERIFY2(!readings.contains(shown) ||
                         std::any_of(lines.begin(), lines.end(),
                                     [&](const QString& line) { return line.contains(shown); }),
                     qPrintable(shown));
        }
        if (facts->script == TScript::Kanji) {
            const QString first = facts->onReadings.isEmpty() ? facts->kunReadings.value(0)
                                                              : facts->onReadings.first();
            QVERIFY2(readings.contains(OnCard(first)), qPrintable(readings));
            QVERIFY2(meanings.contains(facts->meanings.first()), qPrintable(meanings));
        } else {
            QCOMPARE(readings, facts->romanisation);
            QCOMPARE(meanings, CharacterFacts::ScriptName(facts->script));
        }
    }

private slots:
    void cleanup() { game.Close(); }

    void explainsThePair_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QSize>("window");
        for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
            const QString name = QStringLiteral("%1/%2").arg(QChar(TQelStage::MojiTable1[pair]),
                                                             QChar(TQelStage::MojiTable2[pair]));
            // Its first level in a side panel, its spinning level in a phone's band.
            QTest::addRow("%s, side panel", qPrintable(name)) << pair << QSize(1280, 800);
            QTest::addRow("%s, band", qPrintable(name))
                << pair + TQelStage::PairCount << QSize(390, 844);
        }
    }

    // After a solve the card shows the stage's two characters, common then odd, each as
    // the font draws it, with its readings and meanings, and the line that tells the two
    // apart; a screen reader hears the same, and the card takes no stop of the Tab walk.
    void explainsThePair() {
        QFETCH(int, stage);
        QFETCH(QSize, window);
        Open(window);
        Solve(stage);
        QVERIFY(card->isVisible());
        const TQelStageData& data = form->Stage()->StageData(stage);
        const QChar common = data.moji1.front();
        const QChar odd = data.moji2.front();
        VerifyDrawn(card->Glyph(0), common, odd);
        VerifyDrawn(card->Glyph(1), odd, common);
        VerifyTexts(0, common);
        VerifyTexts(1, odd);
        const int pair = stage % TQelStage::PairCount;
        QVERIFY(!CharacterFacts::Distinction(pair).isEmpty());
        // As one text, however the card broke it into lines.
        const QString distinction = card->Distinction()->text().replace(u'\n', u' ');
        QVERIFY2(distinction.startsWith(CharacterFacts::Distinction(pair)), qPrintable(distinction));
        const QString note = CharacterFacts::FormNote(common, odd);
        if (!note.isEmpty()) QVERIFY(distinction.contains(note));

        // The dictionary's credit wherever the card shows what it says of a kanji.
        const bool kanji = CharacterFacts::Of(common)->script == TScript::Kanji;
        QCOMPARE(card->Credit()->isVisible(), kanji);
        if (kanji) QCOMPARE(card->Credit()->text().replace(u'\n', u' '), Form1Texts::Card::DictionaryCredit);

        QVERIFY(card->accessibleName().contains(common) && card->accessibleName().contains(odd));
        const QString description = card->accessibleDescription();
        QVERIFY2(description.contains(CharacterFacts::Distinction(pair)), qPrintable(description));
        for (const QChar c : {common, odd}) {
            const TCharacterFacts* facts = CharacterFacts::Of(c);
            const QString said =
                facts->script == TScript::Kanji ? facts->meanings.first() : facts->romanisation;
            QVERIFY2(description.contains(said), qPrintable(description));
        }

        // Tab walks the panel and the view as before, never into the card: nothing in it
        // takes the focus from Tab.
        QList<QWidget*> parts = card->findChildren<QWidget*>();
        parts << card;
        for (const QWidget* widget : parts)
            QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), qPrintable(widget->objectName()));
    }

    // Previous and Next move the selection on, but the grid on screen stays the solved
    // one, and a click on its found character again says 正解！ once more: the card that
    // comes with it explains that grid, not the stage now selected.
    void explainsTheGridOnScreen_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QSize>("window");
        QTest::addRow("あ/お, Next, side panel") << 0 << QStringList{"B_Next"} << QSize(1280, 800);
        QTest::addRow("犬/太, Next twice, side panel") << 5 << QStringList{"B_Next", "B_Next"} << QSize(1280, 800);
        QTest::addRow("あ/お, Previous, band") << 0 << QStringList{"B_Previous"} << QSize(390, 844);
        QTest::addRow("昨/咋 at its last level, Next, band")
            << TQelStage::PairCount * 4 + 12 << QStringList{"B_Next"} << QSize(390, 844);
    }

    void explainsTheGridOnScreen() {
        QFETCH(int, stage);
        QFETCH(QStringList, steps);
        QFETCH(QSize, window);
        Open(window);
        Solve(stage);
        TDummy* solved = form->Stage()->Dum();
        for (const QString& step : steps) Click(form->findChild<TButton*>(step));
        QVERIFY(form->SelectedStage() != stage);
        QVERIFY(!card->isVisible());
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
        QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
        QCOMPARE(form->Stage()->Dum(), solved);
        QVERIFY(card->isVisible());
        const int pair = stage % TQelStage::PairCount;
        QCOMPARE(card->Common(), QChar(TQelStage::MojiTable1[pair]));
        QCOMPARE(card->Odd(), QChar(TQelStage::MojiTable2[pair]));
        QCOMPARE(card->Glyph(0)->text(), QString(QChar(TQelStage::MojiTable1[pair])));
        QCOMPARE(card->Glyph(1)->text(), QString(QChar(TQelStage::MojiTable2[pair])));
        QVERIFY(card->Distinction()->text().startsWith(CharacterFacts::Distinction(pair).section(u' ', 0, 0)));
    }

    // The shapes the card shows in: desktop windows whose side panel stacks it, shorter
    // ones that set each character beside its words, tablets, and phones' bands.
    void breaksNoReadingMeaningOrWord_data() {
        QTest::addColumn<QSize>("window");
        for (const QSize window : {QSize(1920, 1080), QSize(1280, 800), QSize(1366, 768), QSize(1280, 720),
                                   QSize(1024, 768), QSize(768, 1024), QSize(390, 844), QSize(360, 640)})
            QTest::addRow("%d x %d", window.width(), window.height()) << window;
    }

    // Every pair's card, as its labels draw it: each line the card broke is drawn as one
    // line of ink, whole within its label, and no reading, meaning or word of it is split
    // across two lines. Kun readings show their okurigana set apart, never the
    // dictionary's dot, and a screen reader hears the word whole.
    void breaksNoReadingMeaningOrWord() {
        QFETCH(QSize, window);
        Open(window);
        for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
            Solve(pair);
            if (!card->isVisible()) QSKIP("the card has no room here");
            const TCharacterFacts* facts[2] = {CharacterFacts::Of(card->Common()), CharacterFacts::Of(card->Odd())};
            QStringList units;
            for (const TCharacterFacts* each : facts) {
                for (const QString& reading : each->onReadings + each->kunReadings) units << OnCard(reading);
                units << each->meanings << each->romanisation;
            }
            units << card->Distinction()->text().split(QRegularExpression(QStringLiteral("\\s+")));
            units << Form1Texts::Card::DictionaryCredit.split(u' ');
            units.removeAll(QString());
            for (TLabel* label : card->findChildren<TLabel*>()) {
                if (!label->isVisibleTo(card) || label == card->Glyph(0) || label == card->Glyph(1)) continue;
                const QString where = QStringLiteral("%1 of %2/%3: \"%4\"")
                                          .arg(label->objectName(), card->Common(), card->Odd(), label->text());
                const QStringList lines = label->text().split(u'\n');
                const QFontMetricsF metrics(label->font());
                for (const QString& line : lines) {
                    QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                             qPrintable(where + QStringLiteral(" runs past its label: ") + line));
                }
                const int drawnLines = InkBands(label->grab().toImage(), 90, QFontInfo(label->font()).pixelSize());
                QVERIFY2(drawnLines == lines.size(),
                         qPrintable(where + QStringLiteral(" draws %1 lines of %2").arg(drawnLines).arg(lines.size())));
                const QString unbroken = QString(label->text()).remove(u'\n');
                for (const QString& unit : units) {
                    if (!unbroken.contains(unit)) continue;
                    QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(unit); }),
                             qPrintable(where + QStringLiteral(" splits ") + unit));
                }
                QVERIFY2(!label->text().contains(u'.') || label == card->Distinction() || label == card->Meanings(0) ||
                             label == card->Meanings(1),
                         qPrintable(where));
            }
            for (const TCharacterFacts* each : facts) {
                for (const QString& reading : each->kunReadings)
                    QVERIFY2(card->accessibleDescription().contains(QString(reading).remove(u'.')), qPrintable(reading));
            }
            Click(form->B_Start);
            Click(form->B_Start);  // gives up, for the next pair's Start
        }
    }

    // On a desktop monitor the side panel's room below the message box goes to the card:
    // at 1920 x 1080 its kanji are drawn at least 64 px tall and its words at least 14 px,
    // at 1280 x 800 at least as large as a phone's band draws them (48 px type, 13 px
    // words).
    void readsOnADesktopMonitor_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("leastInk");
        QTest::addColumn<int>("leastWords");
        QTest::addRow("1920 x 1080") << QSize(1920, 1080) << 64 << 14;
        QTest::addRow("2560 x 1440") << QSize(2560, 1440) << 64 << 14;
        QTest::addRow("1280 x 800") << QSize(1280, 800) << 42 << 13;
    }

    void readsOnADesktopMonitor() {
        QFETCH(QSize, window);
        QFETCH(int, leastInk);
        QFETCH(int, leastWords);
        Open(window);
        for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
            Solve(pair);
            QVERIFY(card->isVisible());
            for (int side = 0; side < 2; ++side) {
                const TDrawnGlyph drawn = Drawn(card, card->Glyph(side));
                const int ink = InkOf(drawn.image, drawn.Threshold()).size.height();
                // Kana are drawn smaller than kanji in the same type: a kana's ink is held
                // to the same type size as its pair's.
                if (CharacterFacts::Of(side == 0 ? card->Common() : card->Odd())->script == TScript::Kanji)
                    QVERIFY2(ink >= leastInk, qPrintable(QStringLiteral("%1 is %2 px tall").arg(card->Glyph(side)->text()).arg(ink)));
                QCOMPARE(QFontInfo(card->Glyph(side)->font()).pixelSize(), QFontInfo(card->Glyph(0)->font()).pixelSize());
            }
            // The dictionary's credit is small print at every size.
            for (const TLabel* label : card->findChildren<TLabel*>()) {
                if (!label->isVisibleTo(card) || label == card->Credit()) continue;
                QVERIFY2(QFontInfo(label->font()).pixelSize() >= leastWords, qPrintable(label->objectName()));
            }
            Click(form->B_Start);
            Click(form->B_Start);
        }
    }

    void goesWithTheSolvedMessage_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("window");
        for (const char* button : {"B_Start", "B_Previous", "B_Next"}) {
            QTest::addRow("%s, side panel", button)
                << QString::fromLatin1(button) << QSize(1280, 800);
            QTest::addRow("%s, band", button) << QString::fromLatin1(button) << QSize(390, 844);
        }
    }

    // Start, Previous and Next clear 正解！, and the card goes with it: the panel and the
    // view are back where they were before the solve. Start brings a new grid; Previous
    // and Next leave the solved grid where it was.
    void goesWithTheSolvedMessage() {
        QFETCH(QString, button);
        QFETCH(QSize, window);
        Open(window);
        const QRect panel = form->Panel1->geometry();
        const QRect view = form->Viewport3D1->geometry();
        Solve(6);
        QVERIFY(card->isVisible());
        TDummy* solved = form->Stage()->Dum();
        Click(form->findChild<TButton*>(button));
        QVERIFY(!card->isVisible());
        QVERIFY(form->L_Attention->text() != Form1Texts::Correct);
        QCOMPARE(form->Panel1->geometry(), panel);
        QCOMPARE(form->Viewport3D1->geometry(), view);
        if (button == u"B_Start") {
            // A new grid, its odd character not found yet (the old grid's memory may be the
            // new one's, so its address tells nothing).
            QVERIFY(form->IsGameGoing());
            QVERIFY(form->Stage()->Dum() != nullptr);
            QCOMPARE(game.Odd()->MaterialSource(), form->LightMS1);
        } else {
            QVERIFY(!form->IsGameGoing());
            QCOMPARE(form->Stage()->Dum(), solved);
            QCOMPARE(game.Odd()->MaterialSource(), form->LightMS2);
        }
        // The next solve brings the card of the new stage.
        if (button == u"B_Start") {
            QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {},
                              game.ViewportPointOf(game.Odd()));
            QVERIFY(card->isVisible());
            QCOMPARE(card->Common(), QChar(TQelStage::MojiTable1[6]));
        }
    }

    // A mouse, a finger and the keys solve alike, and see the same card: the same words
    // at the same place.
    void everyHandSeesTheSameCard() {
        QStringList cards;
        for (const QString& hand : {QStringLiteral("mouse"), QStringLiteral("touch"), QStringLiteral("keys")}) {
            Open(QSize(1280, 800));
            std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
            QWindow* window = form->windowHandle();
            form->ScrollBar1->SetValue(6.0f);  // 積 and 績
            if (hand == u"keys") {
                form->B_Start->setFocus();
                QTest::keyClick(window, Qt::Key_Return);
            } else {
                Click(form->B_Start);
            }
            QVERIFY(form->IsGameGoing());
            const std::vector<TText3D*> cells = form->Stage()->CharactersInReadingOrder();
            const int at = int(std::find(cells.begin(), cells.end(), game.Odd()) - cells.begin());
            const QPoint odd = game.WindowPointOf(game.Odd());
            if (hand == u"mouse") {
                QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, form->Viewport3D1->mapFrom(form, odd));
            } else if (hand == u"touch") {
                QTest::touchEvent(window, touchScreen.get()).press(0, odd, window);
                QTest::touchEvent(window, touchScreen.get()).release(0, odd, window);
            } else {
                // The cursor starts on the first cell: down the rows, along the row, Enter.
                for (int row = 0; row < at / form->Stage()->DumColumns(); ++row) QTest::keyClick(window, Qt::Key_Down);
                for (int column = 0; column < at % form->Stage()->DumColumns(); ++column)
                    QTest::keyClick(window, Qt::Key_Right);
                QTest::keyClick(window, Qt::Key_Return);
            }
            QCoreApplication::processEvents();
            QVERIFY2(form->L_Attention->text() == Form1Texts::Correct, qPrintable(hand));
            QVERIFY2(card->isVisible(), qPrintable(hand));
            QStringList shown{QStringLiteral("%1,%2").arg(card->x()).arg(card->y())};
            for (const TLabel* label : card->findChildren<TLabel*>()) {
                if (label->isVisibleTo(card)) shown << label->text();
            }
            cards << shown.join(u'|');
            game.Close();
        }
        QCOMPARE(cards[1], cards[0]);
        QCOMPARE(cards[2], cards[0]);
    }

    // The card comes once, with the solve: the frozen grid is then drawn no more while
    // time passes, the card shown beside it. Counted from once the frames that the solve
    // and the card's arrival ask for (the red character, the view's new size) have been
    // drawn, to once whatever the ticks asked for would have been.
    void costsTheFrozenGridNoFrame() {
        Open(QSize(390, 844));
        Solve(TQelStage::PairCount * 4 + 10);  // tumbling 戌
        QVERIFY(card->isVisible());
        TViewport3D* view = form->Viewport3D1;
        QTRY_VERIFY(!view->FramePending());
        const long frames = view->FramesDrawn();
        for (int tick = 0; tick < 30; ++tick) {
            game.Advance(0.03);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!view->FramePending());
        QCOMPARE(view->FramesDrawn(), frames);
    }

    // Following the window: a turn of the phone after the solve places the card for the
    // new shape, and a window too short for it leaves it out while 正解！ stays.
    void followsTurnsAndResizes() {
        Open(QSize(390, 844));
        Solve(9);
        QVERIFY(card->isVisible());
        const QSize shapes[] = {QSize(1280, 800), QSize(593, 529), QSize(480, 270),
                                QSize(390, 844)};
        const bool shown[] = {true, false, false, true};
        for (int i = 0; i < 4; ++i) {
            form->resize(shapes[i]);
            QTRY_COMPARE(form->size(), shapes[i]);
            QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
            QCOMPARE(card->isVisible(), shown[i]);
            if (shown[i]) QVERIFY(form->Panel1->rect().contains(card->geometry()));
        }
    }
};

MOJI_TEST_MAIN(TestLearnerCard)
#include "tst_learnercard.moc"
