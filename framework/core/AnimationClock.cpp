/*
 * Advances the running animations from one shared timer. Adding an animation starts the timer if
 * needed, each timeout calls Tick, and Tick passes the elapsed seconds to ProcessTick, which may
 * itself add or remove animations. The timer stops when none is left.
 */
#include "framework/core/AnimationClock.h"

#include "framework/core/FloatAnimation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

TAnimationClock& TAnimationClock::Instance() {
    static TAnimationClock clock;
    return clock;
}

void TAnimationClock::SetTimeSource(TimeSource source) {
    source_ = std::move(source);
    // The new source may count from another zero; a delta across both scales would be meaningless.
    lastTick_ = Now();
}

double TAnimationClock::Now() const {
    if (source_) return source_();
    static QElapsedTimer elapsed = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(elapsed.nsecsElapsed()) / 1e9;
}

int TAnimationClock::RunningCount() const {
    return int(std::count_if(running_.begin(), running_.end(), [](auto* a) { return a != nullptr; }));
}

void TAnimationClock::EnsureTimer() {
    // Without an application there is no timer, and time advances only through direct calls to
    // Tick.
    if (timer_ || QCoreApplication::instance() == nullptr) return;
    // Parented to the application so that it goes away with it, before static teardown.
    timer_ = new QTimer(QCoreApplication::instance());
    timer_->setInterval(IntervalMs);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
}

void TAnimationClock::Add(TFloatAnimation* animation) {
    // A restarted animation moves to the end of the list and is never listed twice.
    Remove(animation);
    // After an idle spell the last tick is long past; the first delta would otherwise include that
    // whole pause.
    if (RunningCount() == 0) lastTick_ = Now();
    running_.push_back(animation);
    EnsureTimer();
    if (timer_ && !timer_->isActive()) timer_->start();
}

void TAnimationClock::Remove(TFloatAnimation* animation) {
    auto it = std::find(running_.begin(), running_.end(), animation);
    if (it == running_.end()) return;
    // Mid-tick the list is being walked: leave a hole and compact afterwards.
    if (ticking_) {
        *it = nullptr;
    } else {
        running_.erase(it);
    }
    if (RunningCount() == 0 && timer_) timer_->stop();
}

void TAnimationClock::Tick() {
    const double now = Now();
    const double delta = std::max(0.0, now - lastTick_);
    lastTick_ = now;
    // A nested tick would compact the list under the outer loop's index.
    if (ticking_) return;
    ticking_ = true;
    // Last started first. Animations started during the tick wait for the next one.
    for (std::size_t i = running_.size(); i-- > 0;) {
        // Indexing stays valid when an animation added here makes the vector reallocate.
        if (TFloatAnimation* animation = running_[i]) animation->ProcessTick(delta);
    }
    ticking_ = false;
    std::erase(running_, nullptr);
    if (running_.empty() && timer_) timer_->stop();
}
