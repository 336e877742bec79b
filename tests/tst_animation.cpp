// Float animations on a hand-driven animation clock.
#include "TestMain.h"

#include "framework/core/AnimationClock.h"
#include "framework/scene/Control3D.h"
#include "framework/core/FloatAnimation.h"

#include <QStringList>

#include <memory>

namespace {
class Root : public TFmxObject {
public:
    bool IsRooted() const override { return true; }
};

// An object whose float property "Value" logs every write.
class Probe : public TFmxObject {
public:
    using TFmxObject::TFmxObject;
    float value = 0;
    QString name;
    QStringList* log = nullptr;
    std::function<void()> onSet;
    std::optional<TFloatProperty> FindFloatProperty(const QString& property) override {
        if (property != u"Value") return std::nullopt;
        return TFloatProperty{[this] { return value; },
                              [this](float v) {
                                  value = v;
                                  if (log != nullptr) *log << name;
                                  if (onSet) onSet();
                              }};
    }
};
}  // namespace

class TestAnimation : public QObject {
    Q_OBJECT

    double now = 0;
    std::unique_ptr<Root> root;
    Probe* probe = nullptr;

    TFloatAnimation* Make(float start, float stop, double duration, double delay = 0, bool loop = false) {
        auto* animation = new TFloatAnimation(root.get());
        animation->SetParent(probe);
        animation->SetPropertyName(QStringLiteral("Value"));
        animation->SetStartValue(start);
        animation->SetStopValue(stop);
        animation->SetDuration(duration);
        animation->SetDelay(delay);
        animation->SetLoop(loop);
        return animation;
    }

    void Advance(double seconds) {
        now += seconds;
        TAnimationClock::Instance().Tick();
    }

private slots:
    void init() {
        now = 100;
        TAnimationClock::Instance().SetTimeSource([this] { return now; });
        root = std::make_unique<Root>();
        probe = new Probe(root.get());
        probe->SetParent(root.get());
        probe->value = 7;
    }

    void cleanup() {
        root.reset();
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        TAnimationClock::Instance().SetTimeSource({});
    }

    void interpolatesLinearly_data() {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<float>("expected");
        QTest::newRow("start") << 0.0 << 0.0f;
        QTest::newRow("quarter") << 0.5 << 25.0f;
        QTest::newRow("half") << 1.0 << 50.0f;
        QTest::newRow("almost") << 1.9 << 95.0f;
        QTest::newRow("end") << 2.0 << 100.0f;
        QTest::newRow("past the end") << 3.5 << 100.0f;
    }

    void interpolatesLinearly() {
        QFETCH(double, elapsed);
        QFETCH(float, expected);
        TFloatAnimation* animation = Make(0, 100, 2);
        animation->Start();
        if (elapsed > 0) Advance(elapsed);
        QVERIFY(qAbs(probe->value - expected) < 1e-3f);
        QCOMPARE(animation->Running(), elapsed < 2.0);
    }

    void firstFrameAtOnceWithoutDelay() {
        Make(40, 100, 2)->Start();
        QCOMPARE(probe->value, 40.0f);
    }

    void delayEndsInsideATick_data() {
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("fromCurrent");  // the property moves to 60 during the delay
        QTest::addColumn<QList<double>>("ticks");
        QTest::addColumn<float>("expected");  // 0 to 100 over 2 s, or over 1 s when looping
        QTest::addColumn<bool>("running");
        using Ticks = QList<double>;
        QTest::newRow("still waiting") << 1.0 << false << false << Ticks{0.5} << 7.f << true;
        QTest::newRow("ends on a tick") << 0.5 << false << false << Ticks{0.25, 0.25} << 0.f << true;
        // The time past the delay is motion: 0.1 s into it.
        QTest::newRow("ends inside a tick") << 0.5 << false << false << Ticks{0.3, 0.3} << 5.f << true;
        QTest::newRow("ends in the first tick") << 0.5 << false << false << Ticks{1.5} << 50.f << true;
        QTest::newRow("later ticks go on from there")
            << 1.0 << false << false << Ticks{0.5, 0.7, 0.5} << 35.f << true;
        QTest::newRow("overshoot past the whole motion")
            << 0.5 << false << false << Ticks{3.0} << 100.f << false;
        // The start value is still taken when the motion starts, not when it was asked to.
        QTest::newRow("from the value at the first frame")
            << 0.5 << false << true << Ticks{0.3, 0.3} << 62.f << true;
        // A loop's restart keeps dropping its own overshoot: 1.2 s into a 1 s loop is its
        // start again.
        QTest::newRow("overshoot past a loop's end")
            << 0.5 << true << false << Ticks{0.3, 1.4} << 0.f << true;
    }

    void delayEndsInsideATick() {
        QFETCH(double, delay);
        QFETCH(bool, loop);
        QFETCH(bool, fromCurrent);
        QFETCH(QList<double>, ticks);
        QFETCH(float, expected);
        QFETCH(bool, running);
        TFloatAnimation* animation = Make(0, 100, loop ? 1 : 2, delay, loop);
        animation->SetStartFromCurrent(fromCurrent);
        animation->Start();
        QCOMPARE(probe->value, 7.0f);  // untouched while waiting
        if (fromCurrent) probe->value = 60;
        for (const double tick : ticks) Advance(tick);
        QVERIFY2(qAbs(probe->value - expected) < 1e-3f, qPrintable(QString::number(probe->value)));
        QCOMPARE(animation->Running(), running);
    }

    void loopWrapsToTheStartDroppingTheExcess() {
        TFloatAnimation* animation = Make(0, 100, 1, 0, true);
        animation->Start();
        Advance(0.9);
        QVERIFY(qAbs(probe->value - 90) < 1e-3f);
        Advance(0.3);  // past the end: back to the start value, not to 20
        QCOMPARE(probe->value, 0.0f);
        Advance(0.5);
        QVERIFY(qAbs(probe->value - 50) < 1e-3f);
        QVERIFY(animation->Running());
    }

    void autoReverseRunsBack() {
        TFloatAnimation* animation = Make(0, 100, 1);
        animation->SetAutoReverse(true);
        animation->Start();
        Advance(1.0);
        QCOMPARE(probe->value, 100.0f);
        Advance(0.25);
        QVERIFY(qAbs(probe->value - 75) < 1e-3f);
        Advance(0.75);
        QCOMPARE(probe->value, 0.0f);
        QVERIFY(!animation->Running());
    }

    void startFromCurrentTakesThePropertysValue() {
        probe->value = 42;
        TFloatAnimation* animation = Make(0, 100, 1);
        animation->SetStartFromCurrent(true);
        animation->Start();
        QCOMPARE(animation->StartValue(), 42.0f);
        QCOMPARE(probe->value, 42.0f);
        // The game then switches it off and rewinds the start value: the next tick runs
        // from there.
        animation->SetStartFromCurrent(false);
        animation->SetStartValue(0);
        Advance(0.5);
        QVERIFY(qAbs(probe->value - 50) < 1e-3f);
    }

    void stopAtCurrentFreezesWhereItIs() {
        TFloatAnimation* animation = Make(0, 100, 1, 0, true);
        animation->Start();
        Advance(0.3);
        animation->StopAtCurrent();
        QVERIFY(!animation->Running());
        QVERIFY(qAbs(probe->value - 30) < 1e-3f);
        Advance(0.5);
        QVERIFY(qAbs(probe->value - 30) < 1e-3f);
    }

    void stopAtCurrentDuringTheDelayKeepsTheValue() {
        probe->value = -12;
        TFloatAnimation* animation = Make(-12, 348, 3, 0.8, true);
        animation->Start();
        Advance(0.4);
        animation->StopAtCurrent();
        Advance(1.0);
        QCOMPARE(probe->value, -12.0f);
    }

    void stopJumpsToTheEnd() {
        TFloatAnimation* animation = Make(0, 100, 1, 0, true);
        animation->Start();
        Advance(0.3);
        animation->Stop();
        QCOMPARE(probe->value, 100.0f);
        QVERIFY(!animation->Running());
    }

    void detachedStartJumpsToTheStopValue() {
        Probe loose(nullptr);  // hangs under no window
        auto* animation = new TFloatAnimation(root.get());
        animation->SetParent(&loose);
        animation->SetPropertyName(QStringLiteral("Value"));
        animation->SetStopValue(360);
        animation->SetDuration(3);
        animation->SetLoop(true);
        animation->Start();
        QCOMPARE(loose.value, 360.0f);
        QVERIFY(!animation->Running());
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        delete animation;
    }

    void lastStartedIsServedFirst() {
        QStringList log;
        auto* second = new Probe(root.get());
        second->SetParent(root.get());
        probe->name = QStringLiteral("first");
        second->name = QStringLiteral("second");
        probe->log = second->log = &log;
        TFloatAnimation* a = Make(0, 1, 10);
        auto* b = new TFloatAnimation(root.get());
        b->SetParent(second);
        b->SetPropertyName(QStringLiteral("Value"));
        b->SetStopValue(1);
        b->SetDuration(10);
        a->Start();
        b->Start();
        log.clear();
        Advance(0.1);
        QCOMPARE(log, QStringList({"second", "first"}));
        a->Start();  // restarting puts it last again
        log.clear();
        Advance(0.1);
        QCOMPARE(log, QStringList({"first", "second"}));
    }

    void advancesByTheTimeSinceTheLastTick() {
        Make(0, 100, 10)->Start();
        now += 0.25;
        TAnimationClock::Instance().Tick();
        now += 1.0;
        TAnimationClock::Instance().Tick();
        QVERIFY(qAbs(probe->value - 12.5f) < 1e-3f);
    }

    void timerRunsOnlyWhileSomethingMoves() {
        TAnimationClock& clock = TAnimationClock::Instance();
        QVERIFY(!clock.TimerActive());
        TFloatAnimation* animation = Make(0, 1, 1);
        animation->Start();
        QVERIFY(clock.TimerActive());
        animation->StopAtCurrent();
        QVERIFY(!clock.TimerActive());
        animation->Start();
        delete animation;
        QVERIFY(!clock.TimerActive());
    }

    void destroyedDuringATickIsNeverTouched() {
        TFloatAnimation* victim = Make(0, 1, 10);  // started first, so served last
        victim->Start();
        auto* killerProbe = new Probe(root.get());
        killerProbe->SetParent(root.get());
        auto* killer = new TFloatAnimation(root.get());
        killer->SetParent(killerProbe);
        killer->SetPropertyName(QStringLiteral("Value"));
        killer->SetDuration(10);
        killer->Start();
        killerProbe->onSet = [&] {
            delete victim;
            victim = nullptr;
        };
        Advance(0.1);  // the killer's write frees the victim before the clock reaches it
        QCOMPARE(victim, nullptr);
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 1);
        Advance(0.1);
        QVERIFY(killer->Running());
    }

    void cubicEaseOut_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("0.25") << 0.25 << 1 - 0.75 * 0.75 * 0.75;
        QTest::newRow("0.5") << 0.5 << 0.875;
        QTest::newRow("0.9") << 0.9 << 0.999;
        QTest::newRow("1") << 1.0 << 1.0;
    }

    void cubicEaseOut() {
        QFETCH(double, t);
        QFETCH(double, expected);
        QVERIFY(qAbs(TFloatAnimation::Ease(TInterpolationType::Cubic, TAnimationType::Out, t) - expected) <
                1e-9);
        QCOMPARE(TFloatAnimation::Ease(TInterpolationType::Linear, TAnimationType::Out, t), t);
    }
};

MOJI_TEST_MAIN(TestAnimation)
#include "tst_animation.moc"
