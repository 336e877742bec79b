// The game played with the keyboard alone, through real key presses on a real X server:
// Tab and Shift+Tab through the panel, Enter and Space on its buttons, the cursor over
// the grid with the arrow keys, and the menu bar.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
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
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {
bool IsCursorColour(QRgb p) {
    const QColor focus = TStyleBook::FocusColor();
    return qAbs(qRed(p) - focus.red()) <= 12 && qAbs(qGreen(p) - focus.green()) <= 12 &&
           qAbs(qBlue(p) - focus.blue()) <= 12;
}

bool IsRed(QRgb p) { return qRed(p) > 60 && qGreen(p) < 20 && qBlue(p) < 20; }

long Count(const QImage& image, const QRect& within, bool (*kind)(QRgb)) {
    long count = 0;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += kind(image.pixel(x, y));
    }
    return count;
}
}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;

    TGridCursor* Cursor() const { return form->KeyboardCursor; }
    QWidget* Focus() const { return form->focusWidget(); }

    // A key as the window system delivers it: to the window's focused control, and from
    // there to whatever lets it pass.
    void Press(Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < times; ++i) QTest::keyClick(form->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // Steps to a stage with the keyboard: Tab to Previous or Next, Enter on it, Shift+Tab
    // back to Start.
    void SelectStageByKeys(int index) {
        form->B_Start->setFocus();
        const int forward = index;
        const int backward = (form->Stage()->StageLen() - index) % form->Stage()->StageLen();
        const bool next = forward <= backward;
        Press(Qt::Key_Tab, next ? 2 : 1);
        QCOMPARE(Focus(), next ? form->B_Next : form->B_Previous);
        Press(Qt::Key_Return, next ? forward : backward);
        QCOMPARE(form->SelectedStage(), index);
        Press(Qt::Key_Tab, next ? 2 : 1, Qt::ShiftModifier);
        QCOMPARE(Focus(), form->B_Start);
    }

    void StartByKey(Qt::Key key = Qt::Key_Return) {
        form->B_Start->setFocus();
        Press(key);
        QVERIFY(form->IsGameGoing());
    }

    // The grid's characters by where they show: rows from the top, columns from the left.
    std::vector<std::vector<TText3D*>> Grid() const {
        std::set<float> ys, xs;
        for (TText3D* text : game.Characters()) {
            const QVector3D at = text->AbsoluteMatrix().map(QVector3D());
            ys.insert(at.y());
            xs.insert(at.x());
        }
        std::vector<std::vector<TText3D*>> grid(ys.size(), std::vector<TText3D*>(xs.size()));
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
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D local((corner & 1 ? 0.5f : -0.5f) * frame->Width(),
                                  (corner & 2 ? 0.5f : -0.5f) * frame->Height(),
                                  (corner & 4 ? 0.5f : -0.5f) * frame->Depth());
            corners << form->Viewport3D1->Project(matrix.map(local));
        }
        return corners.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    }

    // What the view shows on screen now, drawn as it draws changes: only what changed.
    QImage Shown() const {
        QCoreApplication::processEvents();
        return form->Viewport3D1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The cursor shows round `text` and nowhere else.
    void VerifyCursorAt(TText3D* text) {
        QVERIFY(Cursor()->Shown());
        QCOMPARE(Cursor()->Current(), text);
        QCOMPARE(Cursor()->Frame()->Parent(), text);
        const QImage shown = Shown();
        const QRect area = FrameArea(text);
        const long inside = Count(shown, area, IsCursorColour);
        const long everywhere = Count(shown, shown.rect(), IsCursorColour);
        QVERIFY2(inside > 100, qPrintable(QStringLiteral("%1 cursor pixels round the cell").arg(inside)));
        QCOMPARE(everywhere, inside);
    }

private slots:
    void init() {
        QVERIFY(game.Open(QSize(1000, 700)));
        form = game.form.get();
        Random::Seed(27);
    }

    void cleanup() { game.Close(); }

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
        const std::vector<std::vector<TText3D*>> grid = Grid();
        VerifyCursorAt(grid[0][0]);
        QCOMPARE(Cursor()->Row(), 0);
        QCOMPARE(Cursor()->Column(), 0);

        for (int k = 0; k < 30; ++k) game.Advance(0.03);
        size_t oddRow = 0, oddColumn = 0;
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t c = 0; c < grid[r].size(); ++c) {
                if (grid[r][c] == game.Odd()) oddRow = r, oddColumn = c;
            }
        }
        for (size_t r = 0; r < oddRow; ++r) {
            Press(Qt::Key_Down);
            QCOMPARE(Cursor()->Current(), grid[r + 1][0]);
        }
        for (size_t c = 0; c < oddColumn; ++c) {
            Press(Qt::Key_Right);
            QCOMPARE(Cursor()->Current(), grid[oddRow][c + 1]);
        }
        VerifyCursorAt(game.Odd());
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
        VerifyCursorAt(game.Odd());
    }
};

MOJI_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
