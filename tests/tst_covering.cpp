// What other widgets and windows draw over a widget, which is where a view shown beside
// the window system's drawing must stand back.
#include "framework/widgets/CoveringWidgets.h"

#include <QApplication>
#include <QTest>

#include <memory>

class TestCovering : public QObject {
    Q_OBJECT

private slots:
    void stackedWidgets_data() {
        QTest::addColumn<QString>("other");
        // What covers the view, in the coordinates of the window (or of the other window
        // where there is one), before it is cut to the view's own rectangle.
        QTest::addColumn<QRegion>("covered");
        // The view fills (10, 10, 200, 150) of a holder at (20, 30) of the window: it
        // lies at (30, 40) to (230, 190).
        QTest::newRow("nothing else") << "" << QRegion();
        QTest::newRow("sibling above") << "sibling above" << QRegion(100, 80, 40, 30);
        QTest::newRow("sibling above, beside the view") << "sibling beside" << QRegion();
        QTest::newRow("sibling beneath") << "sibling beneath" << QRegion();
        QTest::newRow("hidden sibling above") << "hidden sibling above" << QRegion();
        QTest::newRow("masked sibling above: only its mask")
            << "masked sibling above" << QRegion(100, 100, 40, 10);
        QTest::newRow("above the holder, partly over the view")
            << "above the holder" << QRegion(10, 10, 100, 50);
        QTest::newRow("the view's own child") << "child" << QRegion();
        QTest::newRow("another window") << "window" << QRegion(0, 0, 80, 60);
        QTest::newRow("another window, hidden") << "hidden window" << QRegion();
    }

    void stackedWidgets() {
        QFETCH(QString, other);
        QFETCH(QRegion, covered);
        QWidget window;
        window.setGeometry(50, 60, 400, 300);
        auto* holder = new QWidget(&window);
        holder->setGeometry(20, 30, 300, 200);
        auto* view = new QWidget(holder);
        view->setGeometry(10, 10, 200, 150);
        std::unique_ptr<QWidget> otherWindow;
        QWidget* made = nullptr;
        if (other == u"sibling above" || other == u"masked sibling above") {
            made = new QWidget(holder);  // made after the view: above it
            made->setGeometry(80, 50, 40, 30);
            if (other.startsWith(u"masked")) made->setMask(QRegion(0, 20, 40, 10));
        } else if (other == u"sibling beside") {
            made = new QWidget(holder);
            made->setGeometry(240, 0, 50, 50);
        } else if (other == u"sibling beneath" || other == u"hidden sibling above") {
            made = new QWidget(holder);
            made->setGeometry(80, 50, 40, 30);
            if (other == u"sibling beneath") made->lower();
        } else if (other == u"above the holder") {
            made = new QWidget(&window);
            made->setGeometry(10, 10, 100, 50);
        } else if (other == u"child") {
            made = new QWidget(view);
            made->setGeometry(5, 5, 50, 50);
        } else if (other.endsWith(u"window")) {
            otherWindow = std::make_unique<QWidget>();
            otherWindow->setGeometry(window.x() + 180, window.y() + 120, 80, 60);
            made = otherWindow.get();
        }
        window.show();
        if (made != nullptr && !other.startsWith(u"hidden")) made->show();
        if (made != nullptr && other.startsWith(u"hidden")) made->hide();
        // Wherever the window system put the windows.
        const QWidget* origin = otherWindow ? otherWindow.get() : &window;
        const QRect viewOnScreen(view->mapToGlobal(QPoint(0, 0)), view->size());
        QCOMPARE(CoveringRegion(*view), covered.translated(origin->mapToGlobal(QPoint(0, 0))) & viewOnScreen);
    }
};

QTEST_MAIN(TestCovering)
#include "tst_covering.moc"
