// The slide-up menu bar, driven by real keys, clicks, touches and touchpad swipes, on
// a real X server and on a real Wayland compositor.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/CoveringWidgets.h"
#include "framework/core/FloatAnimation.h"
#include "framework/widgets/Popup.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>

#include <memory>

// Sends keys, clicks, touches and swipes to the main window and checks whether the bar is open,
// where it lies and whether the game beneath carries on. Each test starts in init with a new 1000
// by 700 window and a closed bar. The usual path is input first, then Settle to let the window
// system answer, then Advance to move the animation clock by hand, and then a look at BarShown or
// PositionY. As real waiting does not move the slide, its positions can be compared exactly. The
// two touch devices are shared by all tests.
class TestMenu : public QObject {
    Q_OBJECT

    GameFixture game;
    // Borrowed from the fixture, which owns the form; set anew in init for each test.
    TForm1* form = nullptr;
    // Both devices are made once in initTestCase and outlive the windows of the single tests.
    QPointingDevice* touchScreen = nullptr;
    QPointingDevice* touchpad = nullptr;

    TPopup* Bar() const { return form->ToolbarPopup; }
    // Both halves are needed: the popup's own state says open, and its widget must really be
    // visible.
    bool BarShown() const { return Bar()->IsOpen() && Bar()->Bar()->isVisible(); }

    // A compositor answers asynchronously (activation, configure): let it have its say
    // before anything is checked, as a player's next look would.
    static void Settle() { QTest::qWait(QGuiApplication::platformName() == u"wayland" ? 300 : 30); }

    void Advance(double seconds) { game.Advance(seconds); }

    // A click delivered as the window system would: to whatever lies under the point.
    void ClickWindow(Qt::MouseButton button, QPoint at) {
        // Sent to the native window and not to a widget, so Qt finds the receiver itself and a bar
        // lying over the point gets the click first.
        QTest::mouseClick(form->windowHandle(), button, {}, at);
        QCoreApplication::processEvents();
    }

    // The form is the top-level widget, so the result can be used as a window position by
    // ClickWindow, Swipe and the mouse calls.
    QPoint Centre(QWidget* widget) const { return widget->mapTo(form, widget->rect().center()); }

    void Swipe(QWindow* window, QPoint from, QPoint to) {
        // Each temporary sends its event when its statement ends, so the four statements make four
        // separate events. Chained into one, they would not arrive as a travelling finger.
        QTest::touchEvent(window, touchScreen).press(0, from, window);
        // A stop halfway makes the travel come in two steps: from (400, 650) to (410, 450) it
        // passes (405, 550).
        QTest::touchEvent(window, touchScreen).move(0, (from + to) / 2, window);
        QTest::touchEvent(window, touchScreen).move(0, to, window);
        QTest::touchEvent(window, touchScreen).release(0, to, window);
        QCoreApplication::processEvents();
    }

    void OpenSettled() {
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        // The slide lasts 0.2 s, so 0.25 s carries it past its end and the bar is at rest.
        Advance(0.25);
        // A failed check here leaves only this helper. The failure is recorded, but the calling
        // test goes on.
        QVERIFY(BarShown());
        QCOMPARE(Bar()->PositionY(), 0.0f);
    }

private slots:
    void initTestCase() {
        touchScreen = QTest::createTouchDevice();
        touchpad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    }

    void cleanupTestCase() {
        // Made for the test, they are the test's to free.
        delete touchpad;
        delete touchScreen;
    }

    void init() {
        QVERIFY(game.Open(QSize(1000, 700), false));
        form = game.form.get();
        // Not at the screen's origin: the bar must still sit on the window's own edge.
        form->move(120, 90);
        // Shown after the move, so the window's first appearance is already away from the origin.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!BarShown());
    }

    void cleanup() { game.Close(); }

    void escapeOpensWithASlideAndClosesAtOnce() {
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        QVERIFY(BarShown());
        QVERIFY(form->ToolbarPopupAnimation->Running());
        // Settle has waited in real time, yet the content is still at its start, 75 down: only
        // Advance moves it.
        QCOMPARE(Bar()->PositionY(), 75.0f);  // just below sight
        Advance(0.1);
        // Halfway in time. Just the range is checked here; slideEasesOut checks the curve itself.
        QVERIFY(Bar()->PositionY() > 0 && Bar()->PositionY() < 75);
        Advance(0.1);
        QCOMPARE(Bar()->PositionY(), 0.0f);
        QCOMPARE(Bar()->Content()->y(), 0);
        // Closing has no slide and is complete when the key call returns, so neither Settle nor
        // Advance follows.
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!Bar()->IsOpen());
        QVERIFY(!Bar()->Bar()->isVisible());
    }

    void escapeReachesTheWindowWhateverHasFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("B_Start") << "B_Start";
        QTest::newRow("B_Next") << "B_Next";
        QTest::newRow("B_Previous") << "B_Previous";
        // An empty name leaves the focus alone and sends the key to the form itself.
        QTest::newRow("nothing") << "";
    }

    void escapeReachesTheWindowWhateverHasFocus() {
        QFETCH(QString, focus);
        QWidget* target = form;
        if (!focus.isEmpty()) {
            target = form->findChild<QWidget*>(focus);
            target->setFocus();
        }
        // The key goes to the focused button, so the test passes only if the button lets Escape
        // through to the window.
        QTest::keyClick(target, Qt::Key_Escape);
        Settle();
        QVERIFY(BarShown());
        QTest::keyClick(target, Qt::Key_Escape);
        Settle();
        QVERIFY(!BarShown());
    }

    // A button held down by the mouse or by Space has the focus; Escape still reaches
    // the window, and the press goes on: its release clicks as usual.
    void escapeWhileAButtonIsHeld_data() {
        QTest::addColumn<bool>("bySpace");
        QTest::addColumn<bool>("barOpen");
        QTest::newRow("mouse, bar closed") << false << false;
        QTest::newRow("mouse, bar open") << false << true;
        QTest::newRow("Space, bar closed") << true << false;
        QTest::newRow("Space, bar open") << true << true;
    }

    void escapeWhileAButtonIsHeld() {
        QFETCH(bool, bySpace);
        QFETCH(bool, barOpen);
        if (barOpen) OpenSettled();
        QWindow* window = form->windowHandle();
        if (bySpace) {
            form->B_Start->setFocus();
            // Sent to the window, which hands it to the focused button; the button stays down
            // until the key is released.
            QTest::keyPress(window, Qt::Key_Space);
        } else {
            // The press itself closes an open bar, as any left press in the window does.
            QTest::mousePress(window, Qt::LeftButton, {}, Centre(form->B_Start));
        }
        Settle();
        QVERIFY(form->B_Start->isDown());
        QCOMPARE(form->focusWidget(), form->B_Start);
        // Read here and not taken from barOpen: in the row with the mouse and an open bar, the
        // press has already closed it. Only the row with Space and an open bar starts out shown.
        const bool shownBefore = BarShown();
        QTest::keyClick(window, Qt::Key_Escape);
        Settle();
        QCOMPARE(BarShown(), !shownBefore);
        // The second Escape must bring back the state from before the first, with the button still
        // held.
        QTest::keyClick(window, Qt::Key_Escape);
        Settle();
        QCOMPARE(BarShown(), shownBefore);
        QVERIFY(form->B_Start->isDown());
        // The button acts on release, so no game may have started yet, however often Escape was
        // pressed.
        QVERIFY(!form->IsGameGoing());
        if (bySpace) {
            QTest::keyRelease(window, Qt::Key_Space);
        } else {
            QTest::mouseRelease(window, Qt::LeftButton, {}, Centre(form->B_Start));
        }
        QCoreApplication::processEvents();
        QVERIFY(form->IsGameGoing());
    }

    void heldEscapeTogglesOnEveryRepeat() {
        for (int repeat = 0; repeat < 5; ++repeat) {
            // The first press is a fresh one and the four after it carry the auto-repeat flag; all
            // of them must toggle alike.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), repeat > 0);
            QApplication::sendEvent(form, &press);
            // Presses 0, 2 and 4 open the bar, 1 and 3 close it. sendEvent returns after the event
            // has been handled, so the result can be read at once.
            QCOMPARE(BarShown(), repeat % 2 == 0);
        }
    }

    void otherKeysDoNothing() {
        QTest::keyClick(form, Qt::Key_Space);
        QTest::keyClick(form, Qt::Key_M);
        QVERIFY(!BarShown());
    }

    void rightClickWhereItLands_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("opens");
        QTest::newRow("panel's free area") << "panel" << true;
        QTest::newRow("L_Stage") << "L_Stage" << true;
        QTest::newRow("L_Timer") << "L_Timer" << true;
        QTest::newRow("empty viewport") << "viewport" << true;
        // From here on the rows name things that keep a right click from opening the bar: buttons,
        // two of the labels and a character of the grid.
        QTest::newRow("B_Start") << "B_Start" << false;
        QTest::newRow("B_Next") << "B_Next" << false;
        QTest::newRow("Label2") << "Label2" << false;
        QTest::newRow("L_Attention") << "L_Attention" << false;
        QTest::newRow("a character") << "character" << false;
    }

    void rightClickWhereItLands() {
        QFETCH(QString, where);
        QFETCH(bool, opens);
        QPoint at;
        if (where == u"panel") {
            // With the window 700 high, row 600 of the panel lies below its controls, so the panel
            // itself gets the click.
            at = form->Panel1->mapTo(form, QPoint(80, 600));
        } else if (where == u"viewport") {
            at = QPoint(5, 5);
        } else if (where == u"character") {
            // Characters exist only in a running game, so one is started before the position is
            // asked for.
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
            at = game.WindowPointOf(game.Odd());
        } else {
            // The remaining rows give object names, and the click goes to the middle of that
            // widget.
            at = Centre(form->findChild<QWidget*>(where));
        }
        ClickWindow(Qt::RightButton, at);
        Settle();
        QCOMPARE(BarShown(), opens);
    }

    void rightClickNeverClosesTheOpenBar() {
        OpenSettled();
        const QPoint at = form->Panel1->mapTo(form, QPoint(80, 600));
        // The press closes it before anything else sees the press...
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, at);
        QVERIFY(!Bar()->IsOpen());
        // ...and the release opens it again, sliding up.
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at);
        QVERIFY(BarShown());
        // Back at the start of the slide, since the clock has not been advanced after the
        // reopening.
        QCOMPARE(Bar()->PositionY(), 75.0f);
        QVERIFY(form->ToolbarPopupAnimation->Running());
    }

    void pressesOnTheBarLeaveItOpen() {
        OpenSettled();
        // Row 40 is near the middle of the bar's height of 75, and half the width falls on the
        // toolbar, not on a margin.
        const QPoint toolbarMiddle = Bar()->Bar()->mapTo(form, QPoint(Bar()->Bar()->width() / 2, 40));
        // The three buttons are tried in turn on the same open bar. The right one matters most, as
        // a right press elsewhere in the window closes the bar.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            ClickWindow(button, toolbarMiddle);
            Settle();
            QVERIFY(BarShown());
        }
    }

    void theBarsMarginsBelongToTheGame() {
        // Beside the toolbar the game shows through, and a right click there reaches
        // the viewport beneath: closed on the press, opened again on the release.
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        OpenSettled();
        // The toolbar starts 50 pixels in from the bar's left side, so column 20 is in the empty
        // margin.
        const QPoint margin = Bar()->Bar()->mapTo(form, QPoint(20, 40));
        // Qt's own hit test must look through the margin and find the viewport; the presses below
        // depend on that.
        QCOMPARE(form->childAt(margin), form->Viewport3D1);
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, margin);
        QVERIFY(!Bar()->IsOpen());
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, margin);
        QVERIFY(BarShown());
        // The clicks that fell through to the viewport must not have ended the game.
        QVERIFY(form->IsGameGoing());
    }

    void whatCoversTheViewIsTheShownToolbar() {
        // Where a view drawn beside the window must stand back: the toolbar as it slides
        // and stays, never the bar's empty margins, nothing once it is closed.
        TViewport3D* view = form->Viewport3D1;
        // The region is empty while the bar is closed, both before its first opening and after it.
        QCOMPARE(CoveringRegion(*view), QRegion());
        auto toolbarShown = [this, view] {
            auto onScreen = [](const QWidget* widget) {
                return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            };
            // The expected area is the overlap of three rectangles in screen coordinates. The bar
            // cuts off the part of the toolbar that has not slid up yet, and the view cuts off
            // what lies over the side panel.
            return QRegion(onScreen(form->ToolBar1) & onScreen(Bar()->Bar()) & onScreen(view));
        };
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        // Half the slide: the content is still about 9 pixels low, so the covered area is smaller
        // than at rest.
        Advance(0.1);
        QVERIFY(Bar()->PositionY() > 0);
        QCOMPARE(CoveringRegion(*view), toolbarShown());
        Advance(0.1);
        QCOMPARE(Bar()->PositionY(), 0.0f);
        QCOMPARE(CoveringRegion(*view), toolbarShown());
        // The left margin of the bar must stay outside the region even though the bar's widget
        // spans it.
        QVERIFY(!CoveringRegion(*view).contains(Bar()->Bar()->mapToGlobal(QPoint(20, 40))));
        QTest::keyClick(form, Qt::Key_Escape);
        QCOMPARE(CoveringRegion(*view), QRegion());
    }

    void theBarNeverTakesTheFocus() {
        // The window's own focus widget: a compositor may not have activated the window.
        form->B_Next->setFocus();
        OpenSettled();
        QCOMPARE(form->focusWidget(), form->B_Next);
        const QPoint closeMenu = Centre(form->ToolbarApplyButton);
        // Press and release are sent apart so that the focus can be checked while the button is
        // held, the moment at which a click would normally take it.
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, closeMenu);
        QCOMPARE(form->focusWidget(), form->B_Next);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, closeMenu);
        Settle();
        QVERIFY(!BarShown());
        QCOMPARE(form->focusWidget(), form->B_Next);
    }

    void pressesInTheWindowCloseIt_data() {
        // There is no row for the right button: its release opens the bar again, which
        // rightClickNeverClosesTheOpenBar covers.
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void pressesInTheWindowCloseIt() {
        QFETCH(Qt::MouseButton, button);
        OpenSettled();
        // A point in the top left corner, far from the bar and over the empty viewport.
        ClickWindow(button, QPoint(5, 5));
        QVERIFY(!BarShown());
    }

    void leftClickOnACharacterActsAndCloses() {
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        OpenSettled();
        ClickWindow(Qt::LeftButton, game.WindowPointOf(game.Odd()));
        // The text shows that the click which closed the bar also reached the character; it was
        // not used up by the closing.
        QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));
        QVERIFY(!BarShown());
    }

    void leftClickOnStartActsAndCloses() {
        OpenSettled();
        ClickWindow(Qt::LeftButton, Centre(form->B_Start));
        // As with a character, the one click does both: it starts the game and closes the bar.
        QVERIFY(form->IsGameGoing());
        QVERIFY(!BarShown());
    }

    void movingResizingOrLeavingTheWindowCloses_data() {
        QTest::addColumn<int>("what");
        QTest::newRow("moved") << 0;
        QTest::newRow("resized") << 1;
        QTest::newRow("deactivated") << 2;
    }

    void movingResizingOrLeavingTheWindowCloses() {
        QFETCH(int, what);
        OpenSettled();
        if (what == 0) form->move(form->pos() + QPoint(30, 20));
        if (what == 1) form->resize(form->size() - QSize(50, 40));
        // The event is sent by hand, so the test needs no second window to take the activation
        // away.
        if (what == 2) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(form, &deactivate);
        }
        // A move or resize may be reported back by the window system later, so the closing is
        // waited for.
        QTRY_VERIFY(!BarShown());
    }

    void swipeFromTheBottomEdge_data() {
        QTest::addColumn<int>("aboveBottom");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("opens");
        // The start decides first: 50 pixels above the bottom counts as the edge, 100 does not.
        // The direction comes next: 200 sideways with 40 up is no upward swipe.
        QTest::newRow("from 50 px, up") << 50 << QPoint(10, -200) << true;
        QTest::newRow("from 100 px, up") << 100 << QPoint(10, -200) << false;
        QTest::newRow("from 50 px, sideways") << 50 << QPoint(-200, -40) << false;
        QTest::newRow("from 50 px, down") << 50 << QPoint(0, 40) << false;
    }

    void swipeFromTheBottomEdge() {
        QFETCH(int, aboveBottom);
        QFETCH(QPoint, move);
        QFETCH(bool, opens);
        // In a window 700 high, 50 above the bottom is row 650, and the first row's swipe ends at
        // (410, 450).
        const QPoint from(400, form->height() - aboveBottom);
        Swipe(form->windowHandle(), from, from + move);
        Settle();
        QCOMPARE(BarShown(), opens);
    }

    void aTapIsNoSwipe() {
        // A tap still presses what it lands on.
        const QPoint at = Centre(form->B_Next);
        // There is no move between press and release, so the touch must come through as a plain
        // click on the button.
        QTest::touchEvent(form->windowHandle(), touchScreen).press(0, at, form->windowHandle());
        QTest::touchEvent(form->windowHandle(), touchScreen).release(0, at, form->windowHandle());
        QCoreApplication::processEvents();
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage2"));
        QVERIFY(!BarShown());
    }

    void swipesOnTheOpenBar() {
        OpenSettled();
        QWidget* bar = Bar()->Bar();
        // Kept to show that replaying the slide moves the content only, while the bar's widget
        // stays where it is.
        const QRect placed = bar->geometry();
        auto onBar = [bar, this](QPoint p) { return bar->mapTo(form, p); };
        // Up, starting anywhere on the bar: the slide plays again where the bar is.
        Swipe(form->windowHandle(), onBar(QPoint(300, 50)), onBar(QPoint(310, 5)));
        QVERIFY(BarShown());
        QCOMPARE(bar->geometry(), placed);
        QVERIFY(form->ToolbarPopupAnimation->Running());
        // The content is back at its starting offset, which shows that the slide began anew and
        // did not just carry on.
        QCOMPARE(Bar()->PositionY(), 75.0f);
        // Ends the replay, so the downward swipe meets a bar at rest.
        Advance(0.25);
        // Down: closed.
        Swipe(form->windowHandle(), onBar(QPoint(300, 10)), onBar(QPoint(290, 70)));
        QVERIFY(!BarShown());
    }

    // Three fingers on a touchpad: the pointer stays put while the fingers travel.
    void TouchpadSwipe(QPoint pointer, QPointF travel) {
        // The gesture goes to the deepest child under the pointer, as the window system would
        // deliver it, or to the form where there is no child.
        QWidget* receiver = form->childAt(pointer);
        if (receiver == nullptr) receiver = form;
        const QPointF local = receiver->mapFrom(form, QPointF(pointer));
        const QPointF global = receiver->mapToGlobal(local);
        auto send = [&](Qt::NativeGestureType type, QPointF delta) {
            // The three positions are the same in every event; the travel is carried by the delta
            // alone. A handler that compared positions would see no movement.
            QNativeGestureEvent event(type, touchpad, 3, local, local, global, 0, delta);
            QApplication::sendEvent(receiver, &event);
        };
        send(Qt::BeginNativeGesture, {});
        // The travel arrives in four equal parts: (20, -150) comes as four steps of (5, -37.5),
        // which the receiver has to add up.
        for (int step = 0; step < 4; ++step) send(Qt::PanNativeGesture, travel / 4);
        send(Qt::EndNativeGesture, {});
        QCoreApplication::processEvents();
    }

    void touchpadSwipes_data() {
        QTest::addColumn<bool>("barOpen");
        QTest::addColumn<int>("aboveBottom");
        QTest::addColumn<QPointF>("travel");
        QTest::addColumn<bool>("opens");
        QTest::newRow("closed, from 50 px, up") << false << 50 << QPointF(20, -150) << true;
        QTest::newRow("closed, from 100 px, up") << false << 100 << QPointF(20, -150) << false;
        QTest::newRow("closed, from 50 px, sideways") << false << 50 << QPointF(-150, -60) << false;
        // At 30 pixels above the bottom the pointer is on the open bar, which is 75 high. The last
        // column says whether the bar is shown at the end, not whether it was opened.
        QTest::newRow("open, on the bar, down") << true << 30 << QPointF(10, 80) << false;
        QTest::newRow("open, on the bar, up") << true << 30 << QPointF(10, -80) << true;
    }

    void touchpadSwipes() {
        QFETCH(bool, barOpen);
        QFETCH(int, aboveBottom);
        QFETCH(QPointF, travel);
        QFETCH(bool, opens);
        if (barOpen) OpenSettled();
        // Over the toolbar's middle, where the bar (when open) takes input.
        TouchpadSwipe(QPoint(form->width() / 2, form->height() - aboveBottom), travel);
        Settle();
        QCOMPARE(BarShown(), opens);
    }

    void barSitsOnTheWindowsBottomEdge_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as opened") << QSize(1000, 700);
        QTest::newRow("after a resize") << QSize(760, 520);
    }

    void barSitsOnTheWindowsBottomEdge() {
        QFETCH(QSize, size);
        form->resize(size);
        // A compositor may answer later, and may keep a size of its own choosing: the bar
        // goes on the edge the window has.
        QTRY_COMPARE(form->size(), size);
        Settle();
        // Taken from the window after settling and not from the row, so the edge is the one the
        // window really has.
        const QSize client = form->size();
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        QVERIFY(BarShown());
        // Full width and 75 high at the bottom: for 1000 by 700 this is (0, 625, 1000, 75).
        QCOMPARE(Bar()->Bar()->geometry(), QRect(0, client.height() - 75, client.width(), 75));
        // The window was moved off the screen's origin in init, so a mix-up of window and screen
        // coordinates would show here.
        QCOMPARE(Bar()->Bar()->mapToGlobal(QPoint(0, 0)),
                 form->mapToGlobal(QPoint(0, client.height() - 75)));
        QCOMPARE(Bar()->Width(), float(client.width()));
    }

    void toolbarButtonsSitInTheirPlaces_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("640 wide") << 640;
        QTest::newRow("1000 wide") << 1000;
    }

    void toolbarButtonsSitInTheirPlaces() {
        // In the bar's coordinates: the toolbar lies 50 in from either side and 5 down,
        // and holds its buttons 5 in from its own outer edge, outline or not.
        QFETCH(int, width);
        form->resize(width, 600);
        QTRY_COMPARE(form->width(), width);
        Settle();  // a compositor may keep a width of its own choosing
        OpenSettled();
        QWidget* bar = Bar()->Bar();
        auto placed = [bar](QWidget* button) { return QRect(button->mapTo(bar, QPoint(0, 0)), button->size()); };
        // The toolbar's inset and the button's add up: 50 + 5 = 55 across and 5 + 5 = 10 down.
        QCOMPARE(placed(form->ToolbarApplyButton), QRect(55, 10, 80, 60));
        // Measured from the right side, so it follows the width: at 1000 wide the button starts at
        // 1000 - 55 - 113 = 832, at 640 wide at 472.
        QCOMPARE(placed(form->ToolbarCloseButton), QRect(form->width() - 55 - 113, 10, 113, 60));
    }

    void slideEasesOut_data() {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("expected");
        for (const double t : {0.0, 0.03, 0.06, 0.1, 0.15, 0.2}) {
            const double f = t / 0.2;
            // A cubic ease-out from 75 to 0 over 0.2 s. At 0.1 s, f is 0.5 and the curve has
            // covered 1 - 0.125 = 0.875 of the way, which leaves 75 - 65.625 = 9.375.
            QTest::addRow("%.2f s", t) << t << 75 + (0 - 75) * (1 - std::pow(1 - f, 3));
        }
    }

    void slideEasesOut() {
        QFETCH(double, elapsed);
        QFETCH(double, expected);
        QTest::keyClick(form, Qt::Key_Escape);
        // The row for 0 s checks the starting position, so the clock is not touched at all.
        if (elapsed > 0) Advance(elapsed);
        QVERIFY2(qAbs(Bar()->PositionY() - expected) < 1e-3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(Bar()->PositionY()).arg(expected)));
        // The widget can sit on whole pixels only, so the position is rounded: 9.375 puts the
        // content at 9.
        QCOMPARE(Bar()->Content()->y(), int(std::lround(expected)));
    }

    void theSlideAndASpinningGridShareTheClock() {
        while (form->SelectedStage() != 13) QTest::mouseClick(form->B_Next, Qt::LeftButton);
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        // Past every character's start delay: the whole grid is turning.
        Advance(1.0);
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        TText3D* character = game.Common();
        // Counted before the ticks, to show at the end that the viewport really redrew while the
        // bar was sliding.
        const long framesBefore = form->Viewport3D1->FramesDrawn();
        float lastY = Bar()->PositionY();
        // Six ticks of 0.03 s make 0.18 s, just short of the slide's 0.2 s. The bar is thus still
        // moving at the last tick, and each position can be required to be smaller than the one
        // before.
        for (int tick = 0; tick < 6; ++tick) {
            const float angle = character->RotationAngle.Z();
            Advance(0.03);
            QCoreApplication::processEvents();
            QVERIFY(Bar()->PositionY() < lastY);
            // The same Advance that moved the bar must also have turned the character.
            QVERIFY(character->RotationAngle.Z() != angle);
            lastY = Bar()->PositionY();
        }
        QVERIFY(BarShown());
        QVERIFY(form->Viewport3D1->FramesDrawn() > framesBefore);
    }

    void closeMenuCloses() {
        OpenSettled();
        // Like Escape, this button closes the bar at once, with no waiting before the check.
        QTest::mouseClick(form->ToolbarApplyButton, Qt::LeftButton);
        QVERIFY(!BarShown());
    }

    void theBarLeavesTheGameAlone() {
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        OpenSettled();
        QTest::mouseClick(form->ToolbarApplyButton, Qt::LeftButton);
        // One more opening and closing by key, after the one by button, before the game's state is
        // looked at.
        QTest::keyClick(form, Qt::Key_Escape);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(form->IsGameGoing());
        QVERIFY(form->Timer1->Enabled());
        QVERIFY(form->Stage()->Dum() != nullptr);
    }

    void closeApplicationEndsTheLoopMidGame() {
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        OpenSettled();
        bool timedOut = false;
        // A timer of 0 ms fires once the event loop below is running, so the click ends a loop
        // that has really started.
        QTimer::singleShot(0, form, [this] { QTest::mouseClick(form->ToolbarCloseButton, Qt::LeftButton); });
        // If the click does not end the loop, this does after 10 seconds, and the exit code 1
        // makes the test fail where it would otherwise hang.
        QTimer::singleShot(10000, qApp, [&timedOut] {
            timedOut = true;
            QApplication::exit(1);
        });
        // An exit code of 0 means the close button ended the loop, with a game still going on.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }
};

MOJI_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
