#pragma once

#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class TFloatAnimation;

// The one animation clock of the process. It ticks on the UI thread about every 30 ms
// while any animation runs (and not at all otherwise), and advances every running
// animation by the real time elapsed since the previous tick, the one started last
// first. Tests replace the time source and call Tick() themselves.
class TAnimationClock {
public:
    static TAnimationClock& Instance();

    static constexpr int IntervalMs = 30;

    // Seconds on any monotonic scale.
    using TimeSource = std::function<double()>;
    void SetTimeSource(TimeSource source);  // an empty source restores the real clock
    double Now() const;

    void Tick();
    int RunningCount() const;
    bool TimerActive() const { return timer_ && timer_->isActive(); }

private:
    friend class TFloatAnimation;
    TAnimationClock() = default;
    void Add(TFloatAnimation* animation);
    void Remove(TFloatAnimation* animation);
    void EnsureTimer();

    TimeSource source_;
    std::vector<TFloatAnimation*> running_;  // in start order; null where one left mid-tick
    double lastTick_ = 0;
    bool ticking_ = false;
    QPointer<QTimer> timer_;
};
