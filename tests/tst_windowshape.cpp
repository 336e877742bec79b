// The window follows its shape and the hand that plays it, driven by real resizes,
// touches, keys and clicks: where the panel and the grid go on phones, tablets and
// desktop windows, what fingers get, the words after touch, and turning while a stage
// spins or the bar is open.
#include "TestMain.h"

#include "FrameChecks.h"
#include "GameFixture.h"

#include "framework/core/Random.h"
#include "framework/render/Viewport3D.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/Popup.h"
#include "ui/Form1.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"

#include <QPointingDevice>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {
// The distance between two boxes: 0 where they touch or overlap.
int Gap(const QRect& a, const QRect& b) {
    const int across = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int down = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::max(across, down);
}

// Where a control is, in its window's pixels.
QRect InWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

// The box of the white text a control like `like` draws of `text` at `size`: a copy in
// the same parent, so with the same style, drawn off screen.
QRect TextInk(const QWidget* like, const QString& text, QSize size) {
    std::unique_ptr<QWidget> copy;
    if (const auto* label = qobject_cast<const TLabel*>(like)) {
        auto* made = new TLabel(like->parentWidget());
        made->setAlignment(label->alignment());
        copy.reset(made);
    } else {
        copy.reset(new TButton(like->parentWidget()));
    }
    // In white whatever its colour, so that only its text is white.
    copy->setStyleSheet(QString(like->styleSheet()).remove(QRegularExpression(QStringLiteral("color:[^;]*;"))));
    copy->setContentsMargins(like->contentsMargins());
    copy->setProperty("text", text);
    copy->resize(size);
    QImage image = copy->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Only the text is white: the frames and the focus colour are not.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool white = std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) > 128;
            line[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return InkBox(image);
}
// The widest line `label` lays `text` out in, as it breaks it: where it wraps words, at
// word boundaries within its width, so that a word wider than that stands out past it.
qreal WidestLine(const TLabel* label, const QString& text) {
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    const int width = label->contentsRect().width();
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}
}  // namespace

class TestWindowShape : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;
    // A touch screen, listed with the system as a tablet's is, only where a test asks.
    std::unique_ptr<QPointingDevice> touchScreen;

    void Open(QSize window, bool fingers) {
        if (fingers) touchScreen.reset(QTest::createTouchDevice());
        QVERIFY(game.Open(window));
        form = game.form.get();
        QTRY_COMPARE(form->size(), window);
    }

    // A finger's tap at a point of the window.
    void Tap(QPoint at) {
        QWindow* window = form->windowHandle();
        QTest::touchEvent(window, touchScreen.get()).press(0, at, window);
        QTest::touchEvent(window, touchScreen.get()).release(0, at, window);
        QCoreApplication::processEvents();
    }
    // On the view's empty top left corner, where a tap does nothing but be a touch.
    void TapEmptyView() { Tap(form->Viewport3D1->mapTo(form, QPoint(3, 3))); }

    void Turn(QSize window) {
        form->resize(window);
        QTRY_COMPARE(form->size(), window);
    }

    // Start, or Give Up while a game runs.
    void StartByClick() {
        const bool going = form->IsGameGoing();
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        QCOMPARE(form->IsGameGoing(), !going);
    }

    // Every text a control can show fits it whole: drawn at the control's size it leaves
    // out no pixel of what a copy with room to spare draws. A label wraps within its
    // width, so its copy gets more height alone. And the control lies within its parent
    // and the window.
    void VerifyNothingClipped() {
        const QRect window = form->rect();
        struct TShows {
            QWidget* control;
            QStringList texts;
        };
        const TShows shown[] = {
            {form->B_Start, {Form1Texts::Start, Form1Texts::GiveUp}},
            {form->B_Previous, {Form1Texts::Previous}},
            {form->B_Next, {Form1Texts::Next}},
            {form->L_Stage, {Form1Texts::StageName(64)}},
            {form->L_Timer, {Form1Texts::Seconds(999)}},
            {form->L_Attention, Form1Texts::Messages()},
            {form->Label2, {form->Label2->text()}},
        };
        std::vector<TShows> checked(std::begin(shown), std::end(shown));
        // The learner's card, where it shows, with the words it has room for.
        const TLearnerCard* card = form->LearnerCard;
        if (card->isVisible()) {
            for (const TLabel* label : card->findChildren<TLabel*>()) {
                if (label->isVisibleTo(card)) checked.push_back({const_cast<TLabel*>(label), {label->text()}});
            }
        }
        for (const TShows& each : checked) {
            const QString name = each.control->objectName();
            QVERIFY2(window.contains(InWindow(each.control)), qPrintable(name));
            QVERIFY2(InWindow(each.control->parentWidget()).contains(InWindow(each.control)), qPrintable(name));
            const bool label = qobject_cast<TLabel*>(each.control) != nullptr;
            const QSize size = each.control->size();
            const QSize roomy = size + QSize(label ? 0 : 400, 200);
            for (const QString& text : each.texts) {
                // A label cuts what its lines lay out past its width; its copy with more
                // height alone would cut the same.
                if (label) {
                    const qreal widest = WidestLine(qobject_cast<TLabel*>(each.control), text);
                    QVERIFY2(widest <= each.control->contentsRect().width(),
                             qPrintable(QStringLiteral("%1 cuts \"%2\": a line %3 wide in %4")
                                            .arg(name, text)
                                            .arg(widest)
                                            .arg(each.control->contentsRect().width())));
                }
                const QRect drawn = TextInk(each.control, text, size);
                const QRect whole = TextInk(each.control, text, roomy);
                // Within a pixel: centring in another size may round the other way.
                QVERIFY2(!whole.isEmpty() && qAbs(drawn.width() - whole.width()) <= 1 &&
                             qAbs(drawn.height() - whole.height()) <= 1,
                         qPrintable(QStringLiteral("%1 cuts \"%2\": %3 x %4 of %5 x %6 shown in %7 x %8")
                                        .arg(name, text)
                                        .arg(drawn.width())
                                        .arg(drawn.height())
                                        .arg(whole.width())
                                        .arg(whole.height())
                                        .arg(size.width())
                                        .arg(size.height())));
            }
        }
    }

    // Words read at every size: no text drawn smaller than 11 pixels, and the message
    // box's words a few pixels clear of its border.
    void VerifyReadable() {
        for (const QWidget* control : form->findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            if (!qobject_cast<const TLabel*>(control) && !qobject_cast<const TButton*>(control)) continue;
            QVERIFY2(QFontInfo(control->font()).pixelSize() >= 11, qPrintable(control->objectName()));
        }
        QImage box = form->Panel2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The words are white; the border grey.
        for (int y = 0; y < box.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(box.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                if (std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) <= 160) line[x] = qRgb(0, 0, 0);
            }
        }
        const QRect words = InkBox(box);
        QVERIFY(!words.isEmpty());
        const int clear = std::min({words.left(), words.top(), box.width() - 1 - words.right(),
                                    box.height() - 1 - words.bottom()});
        QVERIFY2(clear >= 3, qPrintable(QStringLiteral("the words come %1 px from the message box's border").arg(clear)));
    }

    // Every frame of the view holds the whole grid: nothing reaches its edges.
    void VerifyGridInside(const QString& when) {
        const QImage frame = form->Viewport3D1->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QRect ink = InkBox(frame);
        QVERIFY2(!ink.isEmpty() && ink.left() > 0 && ink.right() < frame.width() - 1 && ink.top() > 0 &&
                     ink.bottom() < frame.height() - 1,
                 qPrintable(QStringLiteral("%1: grid from %2, %3 to %4, %5 in %6 x %7")
                                .arg(when)
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.right())
                                .arg(ink.bottom())
                                .arg(frame.width())
                                .arg(frame.height())));
    }

private slots:
    void cleanup() {
        game.Close();
        touchScreen.reset();
    }

    // The shapes the game meets: phones, tablets and desktop windows, and the frames game
    // portals put it in, from 9:32 to 32:9. Fingers where the shape is a phone's or a
    // tablet's; the least width of the 10 x 10 grid in a band.
    static void Shapes() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("fingers");
        QTest::addColumn<int>("leastGridWidth");
        QTest::addColumn<bool>("cardShows");
        QTest::newRow("9:32 phone upright") << QSize(360, 1280) << true << 324 << true;
        QTest::newRow("9:21 phone upright") << QSize(360, 840) << true << 324 << true;
        QTest::newRow("phone upright") << QSize(390, 844) << true << 351 << true;
        QTest::newRow("phone on its side") << QSize(844, 390) << true << 0 << false;
        QTest::newRow("9:16 small phone upright") << QSize(360, 640) << true << 324 << true;
        QTest::newRow("portal frame 270 x 480") << QSize(270, 480) << true << 229 << false;
        QTest::newRow("small phone on its side") << QSize(640, 360) << true << 0 << false;
        QTest::newRow("3:4 tablet upright") << QSize(768, 1024) << true << 691 << true;
        QTest::newRow("4:3 tablet on its side") << QSize(1024, 768) << true << 0 << true;
        QTest::newRow("16:9 desktop") << QSize(1920, 1080) << false << 0 << true;
        QTest::newRow("21:9 desktop") << QSize(2560, 1080) << false << 0 << true;
        QTest::newRow("32:9 desktop") << QSize(3840, 1080) << false << 0 << true;
        QTest::newRow("32:9 strip") << QSize(1280, 360) << false << 0 << false;
        QTest::newRow("short desktop window") << QSize(900, 400) << false << 0 << false;
        QTest::newRow("1:1 window") << QSize(600, 600) << false << 0 << true;
        QTest::newRow("1:1 small frame") << QSize(320, 320) << false << 0 << false;
        QTest::newRow("square window") << QSize(700, 700) << false << 0 << true;
        QTest::newRow("tall narrow desktop window") << QSize(500, 1000) << false << 450 << true;
        QTest::newRow("portal frame 480 x 270") << QSize(480, 270) << false << 0 << false;
        QTest::newRow("portal frame 640 x 360") << QSize(640, 360) << false << 0 << false;
        QTest::newRow("portal frame 800 x 450") << QSize(800, 450) << false << 0 << false;
    }

    void fitsEveryShape_data() { Shapes(); }

    // Where the panel and the grid go, how big the buttons are, and that nothing is cut
    // off, with the words of the hand in use.
    void fitsEveryShape() {
        QFETCH(QSize, window);
        QFETCH(bool, fingers);
        QFETCH(int, leastGridWidth);
        Open(window, fingers);
        if (fingers) TapEmptyView();
        QCOMPARE(form->SizedForFingers(), fingers);
        QCOMPARE(form->Label2->text(), fingers ? Form1Texts::SwipeHint : Form1Texts::EscapeHint);

        // Portrait: the panel along the bottom edge, the view above it. Landscape and
        // square: the panel 169 wide along the right edge, the view to its left.
        const bool band = window.height() > window.width();
        QCOMPARE(form->PanelIsBand(), band);
        const QRect panel = form->Panel1->geometry();
        if (band) {
            QCOMPARE(panel.bottomLeft(), QPoint(0, window.height() - 1));
            QCOMPARE(panel.width(), window.width());
            QCOMPARE(form->Viewport3D1->geometry(), QRect(0, 0, window.width(), panel.top()));
            // A third of the height at most; on the smallest phones and frames, where the
            // message box's words take more lines, half.
            const int most = window.height() / (window.width() >= 360 ? 3 : 2);
            QVERIFY2(panel.height() < most, qPrintable(QString::number(panel.height())));
        } else {
            QCOMPARE(panel, QRect(window.width() - 169, 0, 169, window.height()));
            QCOMPARE(form->Viewport3D1->geometry(), QRect(0, 0, window.width() - 169, window.height()));
        }

        // Fingers: every button at least 44 x 44 and 8 from the next. A mouse keeps the
        // designed 41 of Previous and Next.
        const QWidget* buttons[] = {form->B_Start, form->B_Previous, form->B_Next};
        for (const QWidget* button : buttons) {
            if (fingers) {
                QVERIFY2(button->width() >= 44 && button->height() >= 44, qPrintable(button->objectName()));
            }
            for (const QWidget* other : buttons) {
                if (other != button) QVERIFY(Gap(InWindow(button), InWindow(other)) >= (fingers ? 8 : 7));
            }
        }
        if (!fingers) QCOMPARE(form->B_Previous->height(), 41);
        VerifyNothingClipped();
        VerifyReadable();

        // The 10 x 10 grid shows whole, and in the band's view nearly across its width.
        while (form->SelectedStage() != 39) QTest::mouseClick(form->B_Next, Qt::LeftButton);
        StartByClick();
        VerifyNothingClipped();
        VerifyReadable();
        VerifyGridInside(QStringLiteral("10 x 10"));
        TViewport3D* view = form->Viewport3D1;
        const QRect ink = InkBox(view->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
        const double gridWidth = ink.width() / view->devicePixelRatio();
        QVERIFY2(gridWidth >= leastGridWidth, qPrintable(QString::number(gridWidth)));
    }

    void learnerCardFitsEveryShape_data() { Shapes(); }

    // After a solve, the card of the pair with the longest readings and meanings sits in
    // the panel wherever there is room for it, whole, clear of every control, the
    // message box and the view, with the solved grid still whole; where there is no room
    // it is left out. Start takes it away and puts everything back where it was.
    void learnerCardFitsEveryShape() {
        QFETCH(QSize, window);
        QFETCH(bool, fingers);
        QFETCH(bool, cardShows);
        Open(window, fingers);
        if (fingers) TapEmptyView();
        TLearnerCard* card = form->LearnerCard;
        // 廿 and 甘, 戌 and 戊, 昨 and 咋: the dictionary's longest words for them.
        for (const int stage : {9, 10, 12}) {
            form->ScrollBar1->SetValue(float(stage));
            const QRect idlePanel = form->Panel1->geometry();
            const QRect idleView = form->Viewport3D1->geometry();
            StartByClick();
            QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
            QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
            QCOMPARE(card->isVisible(), cardShows);
            if (cardShows) {
                const QRect drawn = InWindow(card);
                QVERIFY(InWindow(form->Panel1).contains(drawn));
                const QWidget* clear[] = {form->B_Start, form->B_Previous, form->B_Next, form->L_Stage,
                                          form->L_Timer, form->Panel2,  form->Viewport3D1};
                for (const QWidget* other : clear)
                    QVERIFY2(!drawn.intersects(InWindow(other)), qPrintable(other->objectName()));
                QCOMPARE(card->Glyph(0)->text(), QString(QChar(TQelStage::MojiTable1[stage])));
                QCOMPARE(card->Glyph(1)->text(), QString(QChar(TQelStage::MojiTable2[stage])));
            }
            VerifyNothingClipped();
            VerifyReadable();
            VerifyGridInside(QStringLiteral("solved %1").arg(Form1Texts::StageName(stage)));
            if (QTest::currentTestFailed()) return;
            StartByClick();
            QVERIFY(!card->isVisible());
            QCOMPARE(form->Panel1->geometry(), idlePanel);
            QCOMPARE(form->Viewport3D1->geometry(), idleView);
            StartByClick();  // gives up
        }
    }

    void turningGridsStayInView_data() { Shapes(); }

    // A spinning and a tumbling grid stay whole in the view in every frame, however their
    // characters stand: the view holds what they sweep, not their cells at rest.
    void turningGridsStayInView() {
        QFETCH(QSize, window);
        QFETCH(bool, fingers);
        Open(window, fingers);
        if (fingers) TapEmptyView();
        // Stage24 spins and Stage63 tumbles 戌, whose strokes reach its box's corners.
        Random::Seed(24);
        for (const int stage : {23, 62}) {
            form->ScrollBar1->SetValue(float(stage));
            StartByClick();
            for (int frame = 0; frame < 12; ++frame) {
                game.Advance(0.45);
                VerifyGridInside(QStringLiteral("%1 after %2 s").arg(Form1Texts::StageName(stage)).arg(0.45 * (frame + 1)));
                if (QTest::currentTestFailed()) return;
            }
            StartByClick();  // gives up
            QVERIFY(!form->IsGameGoing());
        }
    }

    // Turning the phone, back and forth, while a stage spins: the same grid keeps
    // spinning, the seconds keep counting, and the same cell keeps the keyboard cursor.
    void turningKeepsTheGameGoing() {
        Open(QSize(390, 844), true);
        form->ScrollBar1->SetValue(13.0f);  // Stage14, spinning
        StartByClick();
        form->Timer1->OnTimer(nullptr);
        TDummy* grid = form->Stage()->Dum();
        game.Advance(0.5);
        for (const QSize& window : {QSize(844, 390), QSize(390, 844), QSize(844, 390)}) {
            Turn(window);
            QCOMPARE(form->PanelIsBand(), window.height() > window.width());
            QVERIFY(form->IsGameGoing());
            QCOMPARE(form->Stage()->Dum(), grid);
            QVERIFY(form->Timer1->Enabled());
            QCOMPARE(form->L_Timer->text(), QStringLiteral("1秒"));
            QCOMPARE(form->L_Attention->text(), Form1Texts::Instruction);
            QCOMPARE(form->B_Start->text(), Form1Texts::GiveUp);
        }
        // The timer was not restarted by the turns: its next second comes on time.
        QTRY_COMPARE_WITH_TIMEOUT(form->L_Timer->text(), QStringLiteral("2秒"), 2000);
        // The odd character is still found where it now shows.
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
        QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
    }

    void turningWithTheBarOpen_data() {
        QTest::addColumn<double>("slidFor");
        QTest::newRow("bar up") << 0.3;
        QTest::newRow("bar sliding") << 0.1;
    }

    // The bar closes when the window turns, as it does on any resize, and opens again
    // across the new width on the new bottom edge, its buttons working; the game runs on.
    void turningWithTheBarOpen() {
        QFETCH(double, slidFor);
        Open(QSize(1000, 700), false);
        StartByClick();
        QTest::keyClick(form, Qt::Key_Escape);
        game.Advance(slidFor);
        QVERIFY(form->ToolbarPopup->IsOpen());
        Turn(QSize(600, 900));
        QVERIFY(!form->ToolbarPopup->IsOpen());
        game.Advance(0.3);  // whatever was left of the slide
        QVERIFY(form->IsGameGoing());

        QTest::keyClick(form, Qt::Key_Escape);
        game.Advance(0.3);
        QVERIFY(form->ToolbarPopup->IsOpen());
        QCOMPARE(InWindow(form->ToolbarPopup->Content()), QRect(0, 900 - 75, 600, 75));
        QTest::mouseClick(form->ToolbarApplyButton, Qt::LeftButton);
        QVERIFY(!form->ToolbarPopup->IsOpen());
        QVERIFY(form->IsGameGoing());
    }

    void wordsFollowTheLastInput_data() {
        QTest::addColumn<bool>("touchScreen");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<bool>("touchWords");
        QTest::newRow("nothing yet, on a touch screen") << true << "" << true;
        QTest::newRow("nothing yet, with a mouse alone") << false << "" << false;
        QTest::newRow("a key on a touch screen") << true << "key" << false;
        QTest::newRow("touch") << true << "touch" << true;
        QTest::newRow("touch, key") << true << "touch key" << false;
        QTest::newRow("touch, mouse") << true << "touch mouse" << false;
        QTest::newRow("touch, key, touch") << true << "touch key touch" << true;
        QTest::newRow("mouse, touch, key, touch") << true << "mouse touch key touch" << true;
    }

    // The hint and the running game's instruction speak of a swipe and a tap after a
    // touch, and in their own words, character for character, after a key or a mouse.
    // Before any input, the device decides: a touch screen's words where there is one.
    void wordsFollowTheLastInput() {
        QFETCH(bool, touchScreen);
        QFETCH(QString, inputs);
        QFETCH(bool, touchWords);
        Open(QSize(1000, 700), touchScreen);
        form->B_Start->click();  // no input of the player's: the words stay as they were
        for (const QString& input : inputs.split(u' ', Qt::SkipEmptyParts)) {
            if (input == u"touch") TapEmptyView();
            if (input == u"key") QTest::keyClick(form, Qt::Key_A);
            if (input == u"mouse") QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, QPoint(3, 3));
        }
        QCOMPARE(form->Label2->text(), touchWords ? QStringLiteral("下から上へスワイプでメニューを表示します")
                                                  : QStringLiteral("ESCキーでメニューを表示します"));
        QCOMPARE(form->L_Attention->text(), touchWords ? QStringLiteral("一文字だけ違う文字をタップします。")
                                                       : QStringLiteral("一文字だけ違う文字をクリックします。"));
        QVERIFY(form->IsGameGoing());
        VerifyNothingClipped();
    }

    // A tap on Start is a touch before it is a click: the instruction it writes already
    // speaks of tapping. Other messages stay as they are when the words change.
    void tapOnStartSpeaksOfTapping() {
        Open(QSize(390, 844), true);
        Tap(form->B_Start->mapTo(form, form->B_Start->rect().center()));
        QVERIFY(form->IsGameGoing());
        QCOMPARE(form->L_Attention->text(), Form1Texts::TapInstruction);
        Tap(form->Viewport3D1->mapTo(form, game.ViewportPointOf(game.Odd())));
        QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
        QTest::keyClick(form, Qt::Key_A);
        QCOMPARE(form->L_Attention->text(), Form1Texts::Correct);
        QCOMPARE(form->Label2->text(), Form1Texts::EscapeHint);
    }

    // The hint's designed box on a landscape window, grown about its middle only as far
    // as the swipe's longer words need, inside the message box.
    void landscapeHintKeepsItsPlace() {
        Open(QSize(1000, 700), true);
        const QRect designed(0, 136, 153, 41);
        QTest::keyClick(form, Qt::Key_A);
        QCOMPARE(form->Label2->geometry(), designed);
        TapEmptyView();
        const QRect grown = form->Label2->geometry();
        QVERIFY(grown.contains(designed));
        QVERIFY(qAbs(grown.center().y() - designed.center().y()) <= 1);
        QVERIFY(form->Panel2->rect().contains(grown));
        QTest::keyClick(form, Qt::Key_A);
        QCOMPARE(form->Label2->geometry(), designed);
    }
};

MOJI_TEST_MAIN(TestWindowShape)
#include "tst_windowshape.moc"
