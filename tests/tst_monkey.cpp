// A seeded stream of random real input into the running game: clicks of every button
// anywhere (the open bar included), Escape and its repeats, other keys, touch swipes
// from anywhere, resizes down to a few pixels, timer and animation-clock ticks. After
// every event the game must still make sense. A failure prints the seed and the
// shortest prefix of the stream that fails, which replays it:
//
//   MOJI_MONKEY_SEED=<seed> MOJI_MONKEY_EVENTS=<count> tst_monkey
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/Popup.h"
#include "framework/core/Random.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QKeyEvent>
#include <QPointingDevice>
#include <QRegularExpression>

#include <memory>
#include <random>

namespace {
enum class Kind { Click, DoubleClick, ClickOnCharacter, Escape, EscapeRepeat, OtherKey, Swipe, Resize, TimerTick, ClockTick };

struct Event {
    Kind kind = Kind::Click;
    Qt::MouseButton button = Qt::LeftButton;
    bool onBar = false;  // aimed at the bar window, when it is open
    QPointF from, to;    // fractions of the target window's size
    QSize size;
    Qt::Key key = Qt::Key_A;
    double seconds = 0;
};

QString Describe(const Event& e) {
    static const char* const names[] = {"click", "double click", "click a character", "Escape", "Escape repeat",
                                        "other key", "swipe", "resize", "timer tick", "clock tick"};
    QString text = QString::fromLatin1(names[int(e.kind)]);
    if (e.kind == Kind::Click || e.kind == Kind::DoubleClick || e.kind == Kind::ClickOnCharacter) {
        text += QStringLiteral(" button %1").arg(int(e.button));
    }
    if (e.onBar) text += QStringLiteral(" on the bar");
    if (e.kind == Kind::Click || e.kind == Kind::DoubleClick || e.kind == Kind::Swipe) {
        text += QStringLiteral(" at (%1, %2)").arg(e.from.x(), 0, 'f', 2).arg(e.from.y(), 0, 'f', 2);
    }
    if (e.kind == Kind::Swipe) text += QStringLiteral(" to (%1, %2)").arg(e.to.x(), 0, 'f', 2).arg(e.to.y(), 0, 'f', 2);
    if (e.kind == Kind::Resize) text += QStringLiteral(" %1x%2").arg(e.size.width()).arg(e.size.height());
    return text;
}

// The stream: the same seed always gives the same events.
class Stream {
public:
    explicit Stream(quint32 seed) : rng_(seed) {}

    Event Next() {
        Event e;
        const int pick = Uniform(0, 99);
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        e.button = buttons[Uniform(0, 3)];
        e.onBar = Uniform(0, 3) == 0;
        e.from = {Real(), Real()};
        if (pick < 30) {
            e.kind = Kind::Click;
        } else if (pick < 34) {
            e.kind = Kind::DoubleClick;
        } else if (pick < 44) {
            e.kind = Kind::ClickOnCharacter;
        } else if (pick < 52) {
            e.kind = Kind::Escape;
        } else if (pick < 55) {
            e.kind = Kind::EscapeRepeat;
        } else if (pick < 58) {
            e.kind = Kind::OtherKey;
            const Qt::Key keys[] = {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Left, Qt::Key_F4};
            e.key = keys[Uniform(0, 5)];
        } else if (pick < 68) {
            e.kind = Kind::Swipe;
            // Often from the bottom edge, where swipes mean something.
            if (Uniform(0, 1) == 0) e.from.setY(1.0 - Real() * 0.15);
            e.to = {Real(), Real()};
        } else if (pick < 71) {
            e.kind = Kind::Resize;
            const bool tiny = Uniform(0, 3) == 0;
            e.size = tiny ? QSize(Uniform(1, 12), Uniform(1, 12)) : QSize(Uniform(180, 900), Uniform(120, 640));
        } else if (pick < 80) {
            e.kind = Kind::TimerTick;
        } else {
            e.kind = Kind::ClockTick;
            e.seconds = 0.01 + Real() * 0.5;
        }
        return e;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    double Real() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    std::mt19937 rng_;
};
}  // namespace

class TestMonkey : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;
    QPointingDevice* touchScreen = nullptr;

    void Start(quint32 seed) {
        QVERIFY(game.Open(QSize(640, 420)));
        form = game.form.get();
        Random::Seed(seed);  // the grids too come out the same on a replay
    }

    void Stop() {
        game.Close();
        form = nullptr;
    }

    void Play(const Event& e) {
        TPopup* bar = form->ToolbarPopup;
        // The bar lies inside the window: its events go to the window at the bar's place.
        QWidget* target = e.onBar && bar->IsOpen() ? bar->Bar() : form;
        QWindow* window = form->windowHandle();
        const QSize size = target->size();
        auto at = [&](QPointF fraction) {
            return target->mapTo(form, QPoint(int(fraction.x() * std::max(1, size.width() - 1)),
                                              int(fraction.y() * std::max(1, size.height() - 1))));
        };
        switch (e.kind) {
            case Kind::Click:
                QTest::mouseClick(window, e.button, {}, at(e.from));
                break;
            case Kind::DoubleClick:
                QTest::mouseDClick(window, e.button, {}, at(e.from));
                break;
            case Kind::ClickOnCharacter: {
                const std::vector<TText3D*> characters = game.Characters();
                if (characters.empty()) break;
                TText3D* text = characters[std::size_t(e.from.x() * double(characters.size())) % characters.size()];
                if (!form->Viewport3D1->rect().contains(game.ViewportPointOf(text))) break;
                QTest::mouseClick(form->windowHandle(), e.button, {}, game.WindowPointOf(text));
                break;
            }
            case Kind::Escape:
                QTest::keyClick(form, Qt::Key_Escape);
                break;
            case Kind::EscapeRepeat: {
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(form, &repeat);
                break;
            }
            case Kind::OtherKey:
                QTest::keyClick(form, e.key);
                break;
            case Kind::Swipe:
                QTest::touchEvent(window, touchScreen).press(0, at(e.from), window);
                QTest::touchEvent(window, touchScreen).move(0, at((e.from + e.to) / 2), window);
                QTest::touchEvent(window, touchScreen).release(0, at(e.to), window);
                break;
            case Kind::Resize:
                form->resize(e.size);
                break;
            case Kind::TimerTick:
                // A tick comes only from a running timer.
                if (form->Timer1->Enabled()) form->Timer1->OnTimer(nullptr);
                break;
            case Kind::ClockTick:
                game.Advance(e.seconds);
                break;
        }
        QCoreApplication::processEvents();
    }

    // What must hold after every event; the first broken rule, or an empty string.
    QString Broken() const {
        int grids = 0;
        for (int i = 0; i < form->Viewport3D1->ChildrenCount(); ++i) {
            grids += dynamic_cast<TDummy*>(form->Viewport3D1->Children(i)) != nullptr;
        }
        if (grids > 1) return QStringLiteral("%1 grids under the viewport").arg(grids);
        const bool playing = form->IsGameGoing();
        const bool grid = form->Stage()->Dum() != nullptr;
        if (grid != (grids == 1)) return QStringLiteral("Dum does not match the viewport");
        if (playing && !grid) return QStringLiteral("playing without a grid");
        const QString startText = playing ? QStringLiteral("Ｇｉｖｅ　Ｕｐ！") : QStringLiteral("Ｓｔａｒｔ！");
        if (form->B_Start->text() != startText) return QStringLiteral("Start reads %1").arg(form->B_Start->text());
        if (form->B_Previous->isEnabled() == playing || form->B_Next->isEnabled() == playing) {
            return QStringLiteral("stepping buttons do not match the game");
        }
        if (form->Timer1->Enabled() != playing) return QStringLiteral("timer does not match the game");
        const int selected = form->SelectedStage();
        if (selected < 0 || selected > 64) return QStringLiteral("stage %1 selected").arg(selected);
        if (form->L_Stage->text() != QStringLiteral("Stage%1").arg(selected + 1)) {
            return QStringLiteral("L_Stage reads %1 for stage %2").arg(form->L_Stage->text()).arg(selected);
        }
        static const QRegularExpression seconds(QStringLiteral("^(\\d+秒)?$"));
        if (!seconds.match(form->L_Timer->text()).hasMatch()) {
            return QStringLiteral("L_Timer reads %1").arg(form->L_Timer->text());
        }
        if (form->ToolbarPopup->IsOpen() != form->ToolbarPopup->Bar()->isVisible()) {
            return QStringLiteral("the bar's IsOpen does not match its window");
        }
        return {};
    }

    // Plays `count` events of the stream; the index of the first event after which a
    // rule broke (with the rule), or -1.
    std::pair<int, QString> Run(quint32 seed, int count) {
        Start(seed);
        Stream stream(seed);
        int playing = 0, solved = 0, barOpen = 0;
        for (int i = 0; i < count; ++i) {
            Play(stream.Next());
            playing += form->IsGameGoing();
            solved += form->L_Attention->text() == u"正解！";
            barOpen += form->ToolbarPopup->IsOpen();
            const QString broken = Broken();
            if (!broken.isEmpty()) {
                Stop();
                return {i, broken};
            }
        }
        // How much of the game the stream reached, to see that it is not all idle.
        qInfo("%d events: %d while playing, %d showing a find, %d with the bar open", count, playing, solved,
              barOpen);
        Stop();
        return {-1, {}};
    }

private slots:
    void initTestCase() { touchScreen = QTest::createTouchDevice(); }

    void randomInputKeepsTheGameSound() {
        const quint32 seed = qEnvironmentVariableIsSet("MOJI_MONKEY_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("MOJI_MONKEY_SEED"))
                                 : 20261215u;
        const int count = qEnvironmentVariableIsSet("MOJI_MONKEY_EVENTS")
                              ? qEnvironmentVariableIntValue("MOJI_MONKEY_EVENTS")
                              : 20000;
        const auto [failed, rule] = Run(seed, count);
        if (failed < 0) return;
        // Every check runs after every event, so the first failure is the shortest
        // failing prefix; show its tail to read.
        Stream stream(seed);
        QStringList tail;
        for (int i = 0; i <= failed; ++i) {
            const QString line = QStringLiteral("  %1: %2").arg(i).arg(Describe(stream.Next()));
            if (i > failed - 15) tail << line;
        }
        QFAIL(qPrintable(QStringLiteral("%1 after event %2 of seed %3; replay with MOJI_MONKEY_SEED=%3 "
                                        "MOJI_MONKEY_EVENTS=%4\nlast events:\n%5")
                             .arg(rule)
                             .arg(failed)
                             .arg(seed)
                             .arg(failed + 1)
                             .arg(tail.join(u'\n'))));
    }
};

MOJI_TEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
