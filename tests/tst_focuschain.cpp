// A window's Tab order as FocusChain reads it: where Tab and Shift+Tab go from each
// control, and whether the step goes round the order's end, for windows of plain
// controls in every kind that Tab passes by or stops at, for orders that begin at a
// control of their own, and for the game's window in each of its states. Each step found
// is then taken with a real key press, so where it goes must be where Qt goes.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/widgets/Controls.h"
#include "framework/widgets/FocusChain.h"
#include "framework/widgets/Popup.h"
#include "ui/Form1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Its object name, or "window" for the window itself and "" for none.
QString NameOf(const QWidget* widget, const QWidget* window) {
    if (widget == nullptr) return {};
    return widget == window ? QStringLiteral("window") : widget->objectName();
}
}  // namespace

class TestFocusChain : public QObject {
    Q_OBJECT

    // Presses Tab or Shift+Tab in `window`, as the window system delivers it.
    static void PressTab(QWidget* window, bool forward) {
        QTest::keyClick(window->windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }

    // Checks the step read from `window`, in the order that begins at `first`, against
    // `to` and `wraps`, then takes it with a key: the focus must go where the step said,
    // or stay where none was found.
    static void VerifyStep(QWidget* window, bool forward, const QWidget* first, const QString& to,
                           bool wraps) {
        const FocusChain::TStep step = FocusChain::Step(window, forward, first);
        QCOMPARE(NameOf(step.to, window), to);
        QCOMPARE(step.wraps, wraps);
        QCOMPARE(FocusChain::AtEnd(window, forward, first), to.isEmpty() || wraps);
        QWidget* before = window->focusWidget();
        PressTab(window, forward);
        QCOMPARE(NameOf(window->focusWidget(), window), to.isEmpty() ? NameOf(before, window) : to);
    }

private slots:
    // A column of controls, one per item of `controls`: a name, and after a colon what it
    // is unlike a plain button: "hidden", "disabled", "click" (focus from the mouse
    // only), "none" (never focused), "strong" (Tab and the mouse), "compound" (a box
    // whose focus goes to an edit inside it, named NAME.edit). The order begins at the
    // control named `first`, or at the window where that is empty, as Qt's walk does.
    void plainWindow_data() {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("wraps");
        const QStringList three{"A", "B", "C"};
        QTest::newRow("first, Tab") << three << "" << "A" << true << "B" << false;
        QTest::newRow("middle, Tab") << three << "" << "B" << true << "C" << false;
        QTest::newRow("last, Tab: round to the first") << three << "" << "C" << true << "A" << true;
        QTest::newRow("first, Shift+Tab: round to the last")
            << three << "" << "A" << false << "C" << true;
        QTest::newRow("last, Shift+Tab") << three << "" << "C" << false << "B" << false;
        QTest::newRow("the window itself, Tab") << three << "" << "" << true << "A" << false;
        QTest::newRow("the window itself, Shift+Tab: before the first")
            << three << "" << "" << false << "C" << true;

        const QStringList tail{"A", "B", "C:hidden", "D:disabled", "E:click", "F:none"};
        QTest::newRow("before what Tab passes by, Tab: round")
            << tail << "" << "B" << true << "A" << true;
        QTest::newRow("first, Shift+Tab past what Tab passes by")
            << tail << "" << "A" << false << "B" << true;
        const QStringList head{"A:none", "B:hidden", "C:click", "D", "E:strong"};
        QTest::newRow("after what Tab passes by, Shift+Tab: round")
            << head << "" << "D" << false << "E" << true;
        QTest::newRow("a control for Tab and the mouse, Tab: round")
            << head << "" << "E" << true << "D" << true;

        const QStringList alone{"A", "B:disabled"};
        QTest::newRow("the only control, Tab: nowhere")
            << alone << "" << "A" << true << "" << false;
        QTest::newRow("the only control, Shift+Tab: nowhere")
            << alone << "" << "A" << false << "" << false;
        QTest::newRow("no control, Tab: nowhere")
            << QStringList{"A:none"} << "" << "" << true << "" << false;

        const QStringList compound{"A", "P:compound", "C"};
        QTest::newRow("into a compound control, Tab")
            << compound << "" << "A" << true << "P.edit" << false;
        QTest::newRow("out of a compound control, Tab")
            << compound << "" << "P.edit" << true << "C" << false;
        QTest::newRow("back into a compound control, Shift+Tab")
            << compound << "" << "C" << false << "P.edit" << false;
        QTest::newRow("back out of a compound control, Shift+Tab")
            << compound << "" << "P.edit" << false << "A" << false;
        const QStringList compoundLast{"A", "P:compound"};
        QTest::newRow("a compound control last, Tab: round")
            << compoundLast << "" << "P.edit" << true << "A" << true;

        // Made first, put last: the order begins at A, after X in the ring.
        const QStringList late{"X", "A", "B"};
        QTest::newRow("from A, the window passed, Tab")
            << late << "A" << "B" << true << "X" << false;
        QTest::newRow("from A, last, Tab: round to the first")
            << late << "A" << "X" << true << "A" << true;
        QTest::newRow("from A, first, Shift+Tab: round to the last")
            << late << "A" << "A" << false << "X" << true;
        QTest::newRow("from A, last, Shift+Tab, the window passed")
            << late << "A" << "X" << false << "B" << false;
        // The first hidden: the order still begins at its place.
        const QStringList hiddenFirst{"X", "A:hidden", "B"};
        QTest::newRow("from a hidden A, last, Tab: round")
            << hiddenFirst << "A" << "X" << true << "B" << true;
        QTest::newRow("from a hidden A, first shown, Shift+Tab: round")
            << hiddenFirst << "A" << "B" << false << "X" << true;
    }

    void plainWindow() {
        QFETCH(QStringList, controls);
        QFETCH(QString, first);
        QFETCH(QString, focus);
        QFETCH(bool, forward);
        QFETCH(QString, to);
        QFETCH(bool, wraps);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("window"));
        auto* column = new QVBoxLayout(window.get());
        for (const QString& control : controls) {
            const QString name = control.section(u':', 0, 0);
            const QString kind = control.section(u':', 1);
            QWidget* widget = nullptr;
            if (kind == u"compound") {
                widget = new QWidget(window.get());
                auto* edit = new QLineEdit(widget);
                edit->setObjectName(name + QStringLiteral(".edit"));
                (new QVBoxLayout(widget))->addWidget(edit);
                widget->setFocusProxy(edit);
            } else {
                widget = new QPushButton(name, window.get());
                widget->setFocusPolicy(kind == u"click"    ? Qt::ClickFocus
                                       : kind == u"none"   ? Qt::NoFocus
                                       : kind == u"strong" ? Qt::StrongFocus
                                                           : Qt::TabFocus);
            }
            widget->setObjectName(name);
            column->addWidget(widget);
            widget->setVisible(kind != u"hidden");
            widget->setEnabled(kind != u"disabled");
        }
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        if (focus.isEmpty()) {
            window->setFocus();
        } else {
            window->findChild<QWidget*>(focus)->setFocus();
        }
        QCOMPARE(NameOf(window->focusWidget(), window.get()), focus.isEmpty() ? "window" : focus);
        const QWidget* head = first.isEmpty() ? nullptr : window->findChild<QWidget*>(first);
        VerifyStep(window.get(), forward, head, to, wraps);
    }

    // The game's window: its order as its states make it, from the control it starts
    // with, the bar's buttons last while the bar is open. (Qt's ring holds them first,
    // as the bar is made before the panel.)
    void gameWindow_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("barOpen");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("idle, Start, Tab")
            << false << false << "B_Start" << true << "B_Previous" << false;
        QTest::newRow("idle, Next, Tab: round")
            << false << false << "B_Next" << true << "B_Start" << true;
        QTest::newRow("idle, Start, Shift+Tab: round")
            << false << false << "B_Start" << false << "B_Next" << true;
        QTest::newRow("idle, Previous, Shift+Tab")
            << false << false << "B_Previous" << false << "B_Start" << false;
        QTest::newRow("playing, Start, Tab")
            << true << false << "B_Start" << true << "Viewport3D1" << false;
        QTest::newRow("playing, the grid, Tab: round")
            << true << false << "Viewport3D1" << true << "B_Start" << true;
        QTest::newRow("playing, Start, Shift+Tab: round")
            << true << false << "B_Start" << false << "Viewport3D1" << true;
        QTest::newRow("bar open, Next, Tab: onto the bar")
            << false << true << "B_Next" << true << "ToolbarApplyButton" << false;
        QTest::newRow("bar open, its last button, Tab: round")
            << false << true << "ToolbarCloseButton" << true << "B_Start" << true;
        QTest::newRow("bar open, Start, Shift+Tab: round")
            << false << true << "B_Start" << false << "ToolbarCloseButton" << true;
        QTest::newRow("bar open, its first button, Shift+Tab")
            << false << true << "ToolbarApplyButton" << false << "B_Next" << false;
        QTest::newRow("bar open while playing, the grid, Tab")
            << true << true << "Viewport3D1" << true << "ToolbarApplyButton" << false;
        QTest::newRow("bar open while playing, its last button, Tab: round")
            << true << true << "ToolbarCloseButton" << true << "B_Start" << true;
    }

    void gameWindow() {
        QFETCH(bool, playing);
        QFETCH(bool, barOpen);
        QFETCH(QString, focus);
        QFETCH(bool, forward);
        QFETCH(QString, to);
        QFETCH(bool, wraps);
        GameFixture game;
        QVERIFY(game.Open(QSize(1000, 700)));
        TForm1* form = game.form.get();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QWidget* first = FocusChain::First(form);
        QCOMPARE(first, form->B_Start);
        form->B_Start->setFocus();
        if (playing) {
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            QVERIFY(form->IsGameGoing());
        }
        if (barOpen) {
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
            game.Advance(0.25);
            QVERIFY(form->ToolbarPopup->IsOpen());
        }
        form->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
        QCOMPARE(NameOf(form->focusWidget(), form), focus);
        VerifyStep(form, forward, first, to, wraps);
        game.Close();
    }
};

MOJI_TEST_MAIN(TestFocusChain)
#include "tst_focuschain.moc"
