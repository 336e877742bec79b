// The game played with the keyboard alone, through real key presses on a real X server:
// Tab and Shift+Tab through the panel, Enter and Space on its buttons, the cursor over
// the grid with the arrow keys, and the menu bar.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/Random.h"
#include "framework/render/Viewport3D.h"
#include "framework/scene/Frame3D.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/scene/Text3D.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/GridCursor.h"
#include "framework/widgets/Popup.h"
#include "framework/widgets/StyleBook.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QAccessible>
#include <QPointingDevice>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <set>

namespace {
// Each channel may differ by up to 12 from the focus colour, so slightly blended edge pixels still
// count. With a focus channel of 100, for instance, 88 to 112 pass and 113 fails. All three
// channels must pass.
bool IsCursorColour(QRgb p) {
    const QColor focus = TStyleBook::FocusColor();
    return qAbs(qRed(p) - focus.red()) <= 12 && qAbs(qGreen(p) - focus.green()) <= 12 &&
           qAbs(qBlue(p) - focus.blue()) <= 12;
}

// The limits are strict: (61, 19, 19) counts, while (60, 0, 0) and (200, 20, 0) do not. A pale or
// whitish red is therefore left out.
bool IsRed(QRgb p) { return qRed(p) > 60 && qGreen(p) < 20 && qBlue(p) < 20; }

// Counts the pixels of `within` that `kind` accepts, each true adding 1. The area is first clipped
// to the image, so a frame reaching past the view reads no pixel outside it. If nothing is left
// after clipping, the bottom lies above the top, the loops do not run and the result is 0.
long Count(const QImage& image, const QRect& within, bool (*kind)(QRgb)) {
    long count = 0;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += kind(image.pixel(x, y));
    }
    return count;
}
}  // namespace

// A check made in a helper stops the test at its first failure.
#define VERIFY_CURSOR_AT(text)                  \
    do {                                        \
        VerifyCursorAt(text);                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

class TestKeyboard : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;
    const std::unique_ptr<QPointingDevice> touchScreen{QTest::createTouchDevice()};

    TGridCursor* Cursor() const { return form->KeyboardCursor; }
    QWidget* Focus() const { return form->focusWidget(); }

    // A key as the window system delivers it: to the window's focused control, and from
    // there to whatever lets it pass.
    void Press(Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {}) {
        // The key goes to the window, not to a chosen widget, so the focus decides who receives
        // it. With `times` 0 no key is sent, which SelectStageByKeys relies on for the first
        // stage.
        for (int i = 0; i < times; ++i) QTest::keyClick(form->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // Steps to a stage with the keyboard: Tab to Previous or Next, Enter on it, Shift+Tab
    // back to Start.
    void SelectStageByKeys(int index) {
        // The tab order is Start, Previous, Next, so the Tab counts below hold only from here. The
        // press counts also assume that the first stage is selected and that no game is going,
        // since a game turns the stepping buttons off.
        form->B_Start->setFocus();
        const int forward = index;
        // Presses needed when stepping back past the first stage to the last. With 65 stages,
        // index 52 is 52 steps forward or 13 back, so Previous is used; index 26 is 26 forward or
        // 39 back, so Next is used. Index 0 gives 0 both ways: Next is focused but not pressed.
        const int backward = (form->Stage()->StageLen() - index) % form->Stage()->StageLen();
        const bool next = forward <= backward;
        Press(Qt::Key_Tab, next ? 2 : 1);
        QCOMPARE(Focus(), next ? form->B_Next : form->B_Previous);
        Press(Qt::Key_Return, next ? forward : backward);
        QCOMPARE(form->SelectedStage(), index);
        // The same number of steps back as was taken forward. The focus ends on Start, so a test
        // can start the game with a bare Press().
        Press(Qt::Key_Tab, next ? 2 : 1, Qt::ShiftModifier);
        QCOMPARE(Focus(), form->B_Start);
    }

    // Enter on Start: starts a game, or gives the running one up.
    void PressStart(Qt::Key key = Qt::Key_Return) {
        // Sets the focus directly instead of tabbing, so it works from wherever the focus is.
        // Whether the press starts or gives up depends only on whether a game is going.
        form->B_Start->setFocus();
        Press(key);
    }

    // The grid's characters by where they show: rows from the top, columns from the left.
    std::vector<std::vector<TText3D*>> Grid() const {
        // The sets drop repeated coordinates and keep the rest in ascending order, so a
        // coordinate's place in its set is its row or column. Sixteen characters of a 4 x 4 grid
        // leave four values in each. This needs the characters of one row to share exactly the
        // same Y, and those of one column the same X.
        std::set<float> ys, xs;
        for (TText3D* text : game.Characters()) {
            // The character's own origin maps to the translation in its matrix, so a character
            // turned about its centre still counts at its cell.
            const QVector3D at = text->AbsoluteMatrix().map(QVector3D());
            ys.insert(at.y());
            xs.insert(at.x());
        }
        std::vector<std::vector<TText3D*>> grid(ys.size(), std::vector<TText3D*>(xs.size()));
        // A second pass is needed because a row or column number is known only once all
        // coordinates have been collected. A cell that no character claims stays null.
        for (TText3D* text : game.Characters()) {
            const QVector3D at = text->AbsoluteMatrix().map(QVector3D());
            // +Y points down the screen: the smallest Y is the top row.
            grid[size_t(std::distance(ys.begin(), ys.find(at.y())))]
                [size_t(std::distance(xs.begin(), xs.find(at.x())))] = text;
        }
        return grid;
    }

    // Where the cursor's frame round `text` can show, turned as it stands, in the view's
    // pixels, with a pixel to spare for rounding.
    QRect FrameArea(TText3D* text) const {
        TFrame3D* frame = Cursor()->Frame();
        const QMatrix4x4 matrix = text->AbsoluteMatrix();
        QPolygonF corners;
        // The three bits of `corner` choose the side on X, Y and Z, which gives all eight corners
        // of the box. Corner 5, binary 101, is +X, -Y, +Z.
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D local((corner & 1 ? 0.5f : -0.5f) * frame->Width(),
                                  (corner & 2 ? 0.5f : -0.5f) * frame->Height(),
                                  (corner & 4 ? 0.5f : -0.5f) * frame->Depth());
            corners << form->Viewport3D1->Project(matrix.map(local));
        }
        // The projected corners of a turned box form no upright rectangle, so their bounding box
        // is taken. toAlignedRect() rounds it outward to whole pixels, and two more are added on
        // each side.
        return corners.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    }

    // What the view shows on screen now, drawn as it draws changes: only what changed.
    QImage Shown() const {
        // Once every change asked for is drawn: a slow machine may still owe the frame
        // that moved the cursor, and a part of it drawn later would be counted as stray.
        if (!QTest::qWaitFor([this] { return !form->Viewport3D1->FramePending(); }))
            qWarning("the view still owes a frame after 5 s");
        QCoreApplication::processEvents();
        return form->Viewport3D1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The cursor shows round `text` and nowhere else.
    void VerifyCursorAt(TText3D* text) {
        // The state is checked before the picture, so a failure tells a cursor on the wrong cell
        // from one that is drawn wrongly.
        QVERIFY(Cursor()->Shown());
        QCOMPARE(Cursor()->Current(), text);
        QCOMPARE(Cursor()->Frame()->Parent(), text);
        const QImage shown = Shown();
        const QRect area = FrameArea(text);
        const long inside = Count(shown, area, IsCursorColour);
        const long everywhere = Count(shown, shown.rect(), IsCursorColour);
        // Without this minimum a cursor that was not drawn at all would pass the next check, as 0
        // equals 0.
        QVERIFY2(inside > 100,
                 qPrintable(QStringLiteral("%1 cursor pixels round the cell").arg(inside)));
        // The area is part of the image, so the total can only be equal or larger. Equality means
        // that no cursor pixel lies outside the area.
        QCOMPARE(everywhere, inside);
    }

private slots:
    void init() {
        // If a check fails here, Qt Test skips the test function, so the tests need not check
        // `form` again.
        QVERIFY(game.Open(QSize(1000, 700)));
        form = game.form.get();
        // Keys go to the active window, and only there does a control show the focus.
        form->activateWindow();
        // Activation is asynchronous under a window system. Without the wait the first keys could
        // be sent before the window can take them.
        QVERIFY(QTest::qWaitForWindowActive(form));
        Random::Seed(27);
    }

    // Qt Test calls this after a failed test as well, so the next row starts with a new window.
    void cleanup() { game.Close(); }

    // The four rows cover each pairing of Enter and Space for starting and picking. The stage
    // column is an index from 0, so Stage14 is 13.
    void keyboardPlayEndToEnd_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<Qt::Key>("startKey");
        QTest::addColumn<Qt::Key>("pickKey");
        QTest::newRow("Stage1, still 4 x 4, Enter") << 0 << Qt::Key_Return << Qt::Key_Return;
        QTest::newRow("Stage14, spinning 3 x 3, Space") << 13 << Qt::Key_Space << Qt::Key_Space;
        QTest::newRow("Stage40, 10 x 10") << 39 << Qt::Key_Return << Qt::Key_Space;
        QTest::newRow("Stage53, tumbling 4 x 4") << 52 << Qt::Key_Space << Qt::Key_Return;
    }

    void keyboardPlayEndToEnd() {
        QFETCH(int, stage);
        QFETCH(Qt::Key, startKey);
        QFETCH(Qt::Key, pickKey);
        SelectStageByKeys(stage);
        // A grid whose odd character does not stop edge-on, where it would show no red.
        Random::Seed(52);
        Press(startKey);
        QVERIFY(form->IsGameGoing());
        QCOMPARE(Focus(), form->Viewport3D1);
        // Read once at the start. The pointers stay good for the whole game, so later checks can
        // compare cells by address while the characters turn.
        const std::vector<std::vector<TText3D*>> grid = Grid();
        VERIFY_CURSOR_AT(grid[0][0]);
        QCOMPARE(Cursor()->Row(), 0);
        QCOMPARE(Cursor()->Column(), 0);

        // Thirty steps of 0.03 advance the animation by 0.9, so on a moving stage the arrows and
        // the pick act on characters that have already turned.
        for (int k = 0; k < 30; ++k) game.Advance(0.03);
        size_t oddRow = 0, oddColumn = 0;
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t c = 0; c < grid[r].size(); ++c) {
                if (grid[r][c] == game.Odd()) oddRow = r, oddColumn = c;
            }
        }
        // The walk goes down the first column and then along the odd character's row, checking
        // each cell. For an odd character at row 2, column 1 it is two Downs, by way of grid[1][0]
        // and grid[2][0], then one Right.
        for (size_t r = 0; r < oddRow; ++r) {
            Press(Qt::Key_Down);
            QCOMPARE(Cursor()->Current(), grid[r + 1][0]);
        }
        for (size_t c = 0; c < oddColumn; ++c) {
            Press(Qt::Key_Right);
            QCOMPARE(Cursor()->Current(), grid[oddRow][c + 1]);
        }
        VERIFY_CURSOR_AT(game.Odd());
        // No red may show before the pick, so the red counted afterwards can come only from the
        // pick.
        QCOMPARE(Count(Shown(), Shown().rect(), IsRed), 0L);

        Press(pickKey);
        QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));
        QVERIFY(!form->IsGameGoing());
        QVERIFY(!form->Timer1->Enabled());
        QCOMPARE(game.Odd()->MaterialSource(), form->LightMS2);
        const QImage solved = Shown();
        const long red = Count(solved, solved.rect(), IsRed);
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        // The cursor stays on the find, in its own colour beside the red.
        VERIFY_CURSOR_AT(game.Odd());
    }

    void arrowsMoveTheCursorAndStopAtTheEdges_data() {
        QTest::addColumn<int>("stage");
        QTest::newRow("Stage1, 4 x 4") << 0;
        QTest::newRow("Stage14, spinning 3 x 3") << 13;
        QTest::newRow("Stage27, 6 x 6") << 26;
        QTest::newRow("Stage40, 10 x 10") << 39;
        QTest::newRow("Stage53, tumbling 4 x 4") << 52;
    }

    void arrowsMoveTheCursorAndStopAtTheEdges() {
        QFETCH(int, stage);
        SelectStageByKeys(stage);
        Press(Qt::Key_Return);
        const std::vector<std::vector<TText3D*>> grid = Grid();
        // One number serves for rows and columns because these stages are square; the next two
        // checks confirm that for the cursor.
        const int last = int(grid.size()) - 1;
        QCOMPARE(Cursor()->Rows(), last + 1);
        QCOMPARE(Cursor()->Columns(), last + 1);
        // Past the top and the left edge: it stays.
        Press(Qt::Key_Up, 3);
        Press(Qt::Key_Left, 3);
        VERIFY_CURSOR_AT(grid[0][0]);
        // Along the top row, each press one cell, its frame drawn there and nowhere else.
        for (int column = 1; column <= last; ++column) {
            Press(Qt::Key_Right);
            VERIFY_CURSOR_AT(grid[0][size_t(column)]);
        }
        // Three presses at the right edge must neither wrap to the left nor go on to the next row.
        Press(Qt::Key_Right, 3);
        QCOMPARE(Cursor()->Column(), last);
        // In a 4 x 4 grid this is 6 presses: 3 reach the bottom row and 3 more push against the
        // edge.
        Press(Qt::Key_Down, last + 3);
        VERIFY_CURSOR_AT(grid[size_t(last)][size_t(last)]);
        // After being pushed past two edges, one press each way must move at once. Had the extra
        // presses been stored up, the cursor would still be in the corner.
        Press(Qt::Key_Left);
        Press(Qt::Key_Up);
        VERIFY_CURSOR_AT(grid[size_t(last - 1)][size_t(last - 1)]);
        QVERIFY(form->IsGameGoing());
    }

    // In a tumbling grid the frame turns with its character: at every tick it shows,
    // and only within the box the character's frame fills as it stands then.
    void theCursorTurnsWithItsCharacter_data() {
        QTest::addColumn<int>("stage");
        QTest::newRow("Stage14, spinning 3 x 3") << 13;
        QTest::newRow("Stage53, tumbling 4 x 4") << 52;
    }

    void theCursorTurnsWithItsCharacter() {
        QFETCH(int, stage);
        SelectStageByKeys(stage);
        // SelectStageByKeys left the focus on Start, so Space starts the game, and the focus then
        // moves to the view for the arrows.
        Press(Qt::Key_Space);
        Press(Qt::Key_Right);
        Press(Qt::Key_Down);
        TText3D* character = Grid()[1][1];
        QCOMPARE(Cursor()->Current(), character);
        game.Advance(1.0);  // past every start delay
        QMatrix4x4 before = character->AbsoluteMatrix();
        for (int tick = 0; tick < 12; ++tick) {
            game.Advance(0.25);
            // Shows that the character really turned in this tick. Otherwise the frame's matrix
            // could match simply because nothing moved.
            QVERIFY(character->AbsoluteMatrix() != before);
            before = character->AbsoluteMatrix();
            // The frame has no turn or offset of its own: its absolute matrix is exactly that of
            // the character it hangs on.
            QCOMPARE(Cursor()->Frame()->AbsoluteMatrix(), before);
            const QImage shown = Shown();
            const long inside = Count(shown, FrameArea(character), IsCursorColour);
            // The minimum is lower than in VerifyCursorAt because a frame turned nearly edge-on
            // covers far fewer pixels.
            QVERIFY2(inside > 20,
                     qPrintable(QStringLiteral("tick %1: %2 pixels").arg(tick).arg(inside)));
            QCOMPARE(Count(shown, shown.rect(), IsCursorColour), inside);
        }
    }

    void tabOrder_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("order");
        // Without a grid the view offers nothing to the keyboard; during a game the
        // stepping buttons are off.
        QTest::newRow("idle") << "idle" << QStringList{"B_Start", "B_Previous", "B_Next"};
        QTest::newRow("playing") << "playing" << QStringList{"B_Start", "Viewport3D1"};
        QTest::newRow("solved") << "solved"
                                << QStringList{"B_Start", "B_Previous", "B_Next", "Viewport3D1"};
        QTest::newRow("given up") << "given up" << QStringList{"B_Start", "B_Previous", "B_Next"};
    }

    void tabOrder() {
        QFETCH(QString, state);
        QFETCH(QStringList, order);
        // "solved" and "given up" both begin with a started game and are then ended in their own
        // way below.
        if (state != u"idle") PressStart();
        if (state == u"solved") {
            QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {},
                              game.ViewportPointOf(game.Odd()));
            QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));
        }
        if (state == u"given up") PressStart();
        QCOMPARE(form->IsGameGoing(), state == u"playing");
        form->B_Start->setFocus();
        // The remainder brings the last step back to the first control. With three controls the
        // steps expect entries 1, 2 and 0, so the focus is on Start again for the way back.
        for (int step = 1; step <= order.size(); ++step) {
            Press(Qt::Key_Tab);
            QCOMPARE(Focus()->objectName(), order[step % order.size()]);
        }
        // Going backward from Start, the first stop is the last entry, and the loop ends on Start.
        for (int step = order.size() - 1; step >= 0; --step) {
            Press(Qt::Key_Tab, 1, Qt::ShiftModifier);
            QCOMPARE(Focus()->objectName(), order[step]);
        }
    }

    void enterAndSpacePressTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("stage");
        QTest::newRow("Next, Enter") << "B_Next" << Qt::Key_Return << "Stage2";
        QTest::newRow("Next, keypad Enter") << "B_Next" << Qt::Key_Enter << "Stage2";
        QTest::newRow("Next, Space") << "B_Next" << Qt::Key_Space << "Stage2";
        // A new game stands at Stage1, so Previous wraps round to the last stage, Stage65.
        QTest::newRow("Previous, Enter") << "B_Previous" << Qt::Key_Return << "Stage65";
        QTest::newRow("Previous, Space") << "B_Previous" << Qt::Key_Space << "Stage65";
    }

    void enterAndSpacePressTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        QFETCH(QString, stage);
        form->findChild<QWidget*>(button)->setFocus();
        Press(key);
        QCOMPARE(form->L_Stage->text(), stage);
        // The button keeps the focus after acting, so the key can be pressed again to step
        // further, as SelectStageByKeys does.
        QCOMPARE(Focus()->objectName(), button);
    }

    void aHeldEnterPressesOnce() {
        form->B_Next->setFocus();
        for (int repeat = 0; repeat < 4; ++repeat) {
            // Imitates a key held down: the first press is a real one, the other three carry the
            // auto-repeat flag, and no release comes between them. keyClick() would add a release
            // each time. If every repeat counted, the label would read Stage5 and not Stage2.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                            repeat > 0);
            QApplication::sendEvent(form->B_Next, &press);
        }
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage2"));
    }

    void theFocusedButtonShowsIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("onTheBar");
        QTest::newRow("Start") << "B_Start" << false;
        QTest::newRow("Previous") << "B_Previous" << false;
        QTest::newRow("Next") << "B_Next" << false;
        QTest::newRow("CloseMenu") << "ToolbarApplyButton" << true;
        QTest::newRow("Close Application") << "ToolbarCloseButton" << true;
    }

    void theFocusedButtonShowsIt() {
        QFETCH(QString, button);
        QFETCH(bool, onTheBar);
        auto* target = form->findChild<QWidget*>(button);
        // The bar's buttons can be reached by Tab only while the bar is open, so Escape opens it
        // and the clock moves on before the search.
        if (onTheBar) {
            Press(Qt::Key_Escape);
            game.Advance(0.25);
        }
        // Grabs the button alone, so cursor-coloured pixels elsewhere in the window cannot be
        // counted.
        auto focusPixels = [target] {
            QCoreApplication::processEvents();
            const QImage image = target->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return Count(image, image.rect(), IsCursorColour);
        };
        // The window itself focused: no control shows it. Then Tab to the button.
        form->setFocus();
        // The baseline: unfocused, the button has no pixel of this colour, so those counted later
        // come from the focus.
        QCOMPARE(focusPixels(), 0L);
        // The limit of eight Tabs makes an unreachable button fail in the next check instead of
        // looping forever.
        for (int step = 0; step < 8 && Focus() != target; ++step) Press(Qt::Key_Tab);
        QCOMPARE(Focus(), target);
        const long shown = focusPixels();
        QVERIFY2(shown > 100, qPrintable(QString::number(shown)));
    }

    void theBarByKeyboard_data() {
        QTest::addColumn<bool>("fromTheView");
        QTest::addColumn<Qt::Key>("closeKey");
        QTest::newRow("from Next, Escape") << false << Qt::Key_Escape;
        QTest::newRow("from the view, Escape") << true << Qt::Key_Escape;
        QTest::newRow("from Next, Enter on CloseMenu") << false << Qt::Key_Return;
        QTest::newRow("from the view, Space on CloseMenu") << true << Qt::Key_Space;
    }

    void theBarByKeyboard() {
        QFETCH(bool, fromTheView);
        QFETCH(Qt::Key, closeKey);
        QWidget* from = form->B_Next;
        // The view takes part in the tab order only while it has a grid, so a game is started
        // first.
        if (fromTheView) {
            PressStart();
            QVERIFY(form->IsGameGoing());
            from = form->Viewport3D1;
        }
        from->setFocus();
        // The cursor shows only while the view has the focus; the same rule hides it when Tab
        // enters the bar and brings it back at the end.
        QVERIFY(Cursor()->Shown() == fromTheView);
        Press(Qt::Key_Escape);
        game.Advance(0.25);
        QVERIFY(form->ToolbarPopup->IsOpen());
        QCOMPARE(Focus(), from);  // opening takes nothing
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), form->ToolbarApplyButton);
        QVERIFY(!Cursor()->Shown());
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), form->ToolbarCloseButton);
        Press(Qt::Key_Tab, 1, Qt::ShiftModifier);
        QCOMPARE(Focus(), form->ToolbarApplyButton);
        // The focus is on CloseMenu here. Enter and Space press that button, while Escape closes
        // the bar by itself; all must end in the same state.
        Press(closeKey);
        QVERIFY(!form->ToolbarPopup->IsOpen());
        QVERIFY(!form->ToolbarPopup->Bar()->isVisible());
        // Closing hands the focus back to the control that had it before the bar was entered, not
        // to the first in the tab order.
        QCOMPARE(Focus(), from);
        QCOMPARE(Cursor()->Shown(), fromTheView);
        QCOMPARE(form->IsGameGoing(), fromTheView);
    }

    void closeApplicationByKey() {
        PressStart();
        QVERIFY(form->IsGameGoing());
        Press(Qt::Key_Escape);
        Press(Qt::Key_Tab, 2);
        QCOMPARE(Focus(), form->ToolbarCloseButton);
        bool timedOut = false;
        // Queued so that the key arrives once exec() is running. Pressed earlier, it would ask the
        // application to quit with no event loop there to end.
        QTimer::singleShot(0, form, [this] { Press(Qt::Key_Return); });
        QTimer::singleShot(10000, qApp, [&timedOut] {
            timedOut = true;
            QApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    void aMousePlayerSeesNoCursorUntilAnArrow_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Right") << Qt::Key_Right;
        QTest::newRow("Down") << Qt::Key_Down;
        QTest::newRow("Left") << Qt::Key_Left;
        QTest::newRow("Up") << Qt::Key_Up;
    }

    void aMousePlayerSeesNoCursorUntilAnArrow() {
        QFETCH(Qt::Key, key);
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        QVERIFY(form->IsGameGoing());
        // Starting with the mouse leaves the focus on Start, while starting with a key moves it to
        // the view. That difference keeps the cursor hidden from a mouse player.
        QCOMPARE(Focus(), form->B_Start);
        QVERIFY(!Cursor()->Shown());
        QCOMPARE(Cursor()->Frame()->Parent(), nullptr);
        const QImage shown = Shown();
        QCOMPARE(Count(shown, shown.rect(), IsCursorColour), 0L);
        // A click on a character leaves the focus and the cursor as they were.
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {},
                          game.ViewportPointOf(game.Common()));
        QCOMPARE(Focus(), form->B_Start);
        QVERIFY(!Cursor()->Shown());
        // The first arrow, from Start, shows the cursor where it is and moves nothing.
        Press(key);
        QCOMPARE(Focus(), form->Viewport3D1);
        // The top-left cell is expected for all four arrows. For Right and Down this shows that
        // the first press only reveals the cursor, since a move would put it on another cell.
        VERIFY_CURSOR_AT(Grid()[0][0]);
        // A click elsewhere takes the focus, and the cursor goes.
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        QVERIFY(!form->IsGameGoing());
        QVERIFY(!Cursor()->Shown());
    }

    void aClickOrATapHidesTheCursor_data() {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QString>("target");
        for (const bool touch : {false, true}) {
            for (const char* target : {"the odd character", "a common character", "empty view"})
                QTest::addRow("%s on %s", touch ? "tap" : "click", target) << touch << QString::fromLatin1(target);
        }
    }

    // A keyboard player who takes the mouse or a finger loses the cursor's frame at once,
    // also where that press finds the odd character; the next arrow brings it back where
    // it was, moving nothing.
    void aClickOrATapHidesTheCursor() {
        QFETCH(bool, touch);
        QFETCH(QString, target);
        PressStart();
        QVERIFY(form->IsGameGoing());
        Press(Qt::Key_Right);
        const auto grid = Grid();
        VERIFY_CURSOR_AT(grid[0][1]);
        const QPoint at = target == u"the odd character"    ? game.WindowPointOf(game.Odd())
                          : target == u"a common character" ? game.WindowPointOf(game.Common())
                                                            : form->Viewport3D1->mapTo(form, QPoint(3, 3));
        QWindow* window = form->windowHandle();
        if (touch) {
            QTest::touchEvent(window, touchScreen.get()).press(0, at, window);
            QTest::touchEvent(window, touchScreen.get()).release(0, at, window);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
        QCoreApplication::processEvents();
        QCOMPARE(form->IsGameGoing(), target != u"the odd character");
        QVERIFY(!Cursor()->Shown());
        const QImage shown = Shown();
        QCOMPARE(Count(shown, shown.rect(), IsCursorColour), 0L);
        Press(Qt::Key_Down);
        VERIFY_CURSOR_AT(grid[0][1]);
    }

    void keysWithoutAGrid_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        // Two controls with four arrows each make eight rows.
        for (const char* focus : {"B_Start", "Viewport3D1"}) {
            for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
                QTest::addRow("%s, arrow %x", focus, key) << focus << key;
        }
        // On Start, Enter and Space start a game; on the view they have nothing to pick.
        QTest::newRow("Viewport3D1, Enter") << "Viewport3D1" << Qt::Key_Return;
        QTest::newRow("Viewport3D1, Space") << "Viewport3D1" << Qt::Key_Space;
    }

    void keysWithoutAGrid() {
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        // Before any grid, and after one was given up.
        for (const bool givenUp : {false, true}) {
            if (givenUp) {
                PressStart();
                QVERIFY(form->IsGameGoing());
                PressStart();
            }
            QWidget* target = form->findChild<QWidget*>(focus);
            // Tab skips the view while it has no grid, but setFocus() still reaches it, so its key
            // handling can be tried with nothing to move over.
            target->setFocus();
            Press(key, 3);
            QCOMPARE(Focus(), target);
            QVERIFY(!form->IsGameGoing());
            QCOMPARE(form->Stage()->Dum(), nullptr);
            QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage1"));
            QVERIFY(!Cursor()->Shown());
            QCOMPARE(Cursor()->Current(), nullptr);
            QCOMPARE(Cursor()->Frame()->Parent(), nullptr);
        }
    }

    void aNewGridStartsTheCursorAfresh() {
        PressStart();
        QVERIFY(form->IsGameGoing());
        // Moves away from the top-left cell first, so that a position carried over into the next
        // grid would be noticed.
        Press(Qt::Key_Right, 2);
        Press(Qt::Key_Down);
        QCOMPARE(Cursor()->Row(), 1);
        QCOMPARE(Cursor()->Column(), 2);
        // Shift+Tab to Start (Previous and Next are off), Space gives up...
        Press(Qt::Key_Tab, 1, Qt::ShiftModifier);
        QCOMPARE(Focus(), form->B_Start);
        Press(Qt::Key_Space);
        QVERIFY(!form->IsGameGoing());
        QCOMPARE(Cursor()->Current(), nullptr);
        // With the grid gone the view leaves the tab order, which is why a given-up game has only
        // the three buttons in it.
        QCOMPARE(form->Viewport3D1->focusPolicy(), Qt::NoFocus);
        // ...and again starts a new grid, the cursor on its top-left cell.
        Press(Qt::Key_Space);
        QVERIFY(form->IsGameGoing());
        QCOMPARE(Focus(), form->Viewport3D1);
        QCOMPARE(Cursor()->Row(), 0);
        QCOMPARE(Cursor()->Column(), 0);
        VERIFY_CURSOR_AT(Grid()[0][0]);
        // Solved, then started again: a new grid, the cursor back at the top left.
        Press(Qt::Key_Right);
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
        QVERIFY(!form->IsGameGoing());
        form->B_Start->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(Cursor()->Column(), 0);
        VERIFY_CURSOR_AT(Grid()[0][0]);
    }

    void enterOnACommonCharacterChangesNothing() {
        PressStart();
        QVERIFY(form->IsGameGoing());
        const std::vector<std::vector<TText3D*>> grid = Grid();
        // Only one character is odd, so if it is in the top-left cell its right neighbour must be
        // a common one.
        if (grid[0][0] == game.Odd()) Press(Qt::Key_Right);
        QCOMPARE(Cursor()->Current()->Tag(), 0);
        // Calls the timer's handler directly, which counts one second without waiting. The label
        // must still read one second after both wrong picks.
        form->Timer1->OnTimer(nullptr);
        Press(Qt::Key_Return);
        Press(Qt::Key_Space);
        QVERIFY(form->IsGameGoing());
        QCOMPARE(form->L_Timer->text(), QStringLiteral("1秒"));
        QCOMPARE(form->L_Attention->text(), QStringLiteral("一文字だけ違う文字をクリックします。"));
        QCOMPARE(game.Odd()->MaterialSource(), form->LightMS1);
    }

    // A key the window takes is accepted and one it leaves unused is not, as it comes
    // back from the window to whoever sent it: a web page lets an unused key do what
    // it does in the page (scroll, move the focus on).
    void keysAreTakenOnlyWhereTheyAct_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("taken");
        // Escape opens the bar; Enter and Space press Start; arrows have no grid.
        QTest::newRow("idle, Start, Escape") << "idle" << "B_Start" << Qt::Key_Escape << true;
        QTest::newRow("idle, Start, Enter") << "idle" << "B_Start" << Qt::Key_Return << true;
        QTest::newRow("idle, Start, Space") << "idle" << "B_Start" << Qt::Key_Space << true;
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
            QTest::addRow("idle, Start, arrow %x", key) << "idle" << "B_Start" << key << false;
        QTest::newRow("idle, Next, Up") << "idle" << "B_Next" << Qt::Key_Up << false;
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_F2})
            QTest::addRow("idle, Start, unused %x", key) << "idle" << "B_Start" << key << false;
        // A grid: arrows from anywhere show or move the cursor, Enter picks.
        QTest::newRow("playing, Start, Down") << "playing" << "B_Start" << Qt::Key_Down << true;
        QTest::newRow("playing, grid, Left") << "playing" << "Viewport3D1" << Qt::Key_Left << true;
        QTest::newRow("playing, grid, Enter")
            << "playing" << "Viewport3D1" << Qt::Key_Return << true;
        QTest::newRow("playing, grid, Space")
            << "playing" << "Viewport3D1" << Qt::Key_Space << true;
        QTest::newRow("playing, grid, unused A")
            << "playing" << "Viewport3D1" << Qt::Key_A << false;
        QTest::newRow("playing, grid, unused PageDown")
            << "playing" << "Viewport3D1" << Qt::Key_PageDown << false;
        // The bar open without a grid: its buttons leave the arrows too.
        QTest::newRow("bar, CloseMenu, Down")
            << "bar" << "ToolbarApplyButton" << Qt::Key_Down << false;
        QTest::newRow("bar, CloseMenu, Escape")
            << "bar" << "ToolbarApplyButton" << Qt::Key_Escape << true;
    }

    void keysAreTakenOnlyWhereTheyAct() {
        QFETCH(QString, state);
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        QFETCH(bool, taken);
        if (state == u"playing") PressStart();
        if (state == u"bar") {
            Press(Qt::Key_Escape);
            game.Advance(0.25);
            QVERIFY(form->ToolbarPopup->IsOpen());
        }
        QCOMPARE(form->IsGameGoing(), state == u"playing");
        form->findChild<QWidget*>(focus)->setFocus();
        // Sent to the window as a web page's bridge sends it, and read back from the event.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(form->windowHandle(), &press);
        QCOMPARE(press.isAccepted(), taken);
    }

    void screenReadersHearWhatEachIs_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Tells only whether a description must be present; its wording is not checked.
        QTest::addColumn<bool>("described");
        QTest::newRow("Start") << "B_Start" << QStringLiteral("Ｓｔａｒｔ！") << true;
        QTest::newRow("Previous") << "B_Previous"
                                  << "Previous stage" << false;
        QTest::newRow("Next") << "B_Next"
                              << "Next stage" << false;
        QTest::newRow("stage") << "L_Stage"
                               << "Stage1" << true;
        // Before the first game the seconds and message labels are empty, and so are their names.
        // Only the description then tells a listener what they are for.
        QTest::newRow("seconds") << "L_Timer"
                                 << "" << true;
        QTest::newRow("message") << "L_Attention"
                                 << "" << true;
        QTest::newRow("view") << "Viewport3D1"
                              << "Character grid" << true;
    }

    void screenReadersHearWhatEachIs() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(bool, described);
        // Qt keeps this interface in its own cache, so it must not be deleted here.
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(control));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(!accessible->text(QAccessible::Description).isEmpty(), described);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file must
// be complete before its generated code is compiled.
MOJI_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
