#include "framework/core/FloatAnimation.h"

#include "framework/core/AnimationClock.h"

#include <algorithm>
#include <cmath>

TFloatAnimation::TFloatAnimation(TFmxObject* owner) : TFmxObject(owner) {}

TFloatAnimation::~TFloatAnimation() {
    // The clock must never touch a destroyed animation.
    TAnimationClock::Instance().Remove(this);
}

void TFloatAnimation::SetPropertyName(const QString& name) {
    propertyName_ = name;
    property_.reset();
}

void TFloatAnimation::ParentChanged() {
    // The property belonged to the old parent; find it again on the new one, or stop.
    property_.reset();
    if (running_ && !ResolveProperty()) StopAtCurrent();
}

bool TFloatAnimation::ResolveProperty() {
    if (!property_ && Parent() != nullptr) property_ = Parent()->FindFloatProperty(propertyName_);
    return property_.has_value();
}

double TFloatAnimation::Ease(TInterpolationType interpolation, TAnimationType type, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (interpolation == TInterpolationType::Linear) return t;
    auto in = [](double x) { return x * x * x; };
    auto out = [](double x) { return 1.0 - std::pow(1.0 - x, 3); };
    switch (type) {
        case TAnimationType::In: return in(t);
        case TAnimationType::Out: return out(t);
        case TAnimationType::InOut: return t < 0.5 ? in(2 * t) / 2 : 0.5 + out(2 * t - 1) / 2;
    }
    return t;
}

void TFloatAnimation::Start() {
    if (!ResolveProperty()) return;
    TAnimationClock& clock = TAnimationClock::Instance();
    if (!IsRooted() || duration_ <= 0) {
        // Nothing would ever show the motion: jump to the end.
        if (running_) clock.Remove(this);
        running_ = false;
        property_->set(stopValue_);
        return;
    }
    running_ = true;
    inverse_ = false;
    time_ = 0;
    delayLeft_ = delay_;
    clock.Add(this);
    if (delayLeft_ <= 0) FirstFrame();
}

void TFloatAnimation::FirstFrame() {
    if (startFromCurrent_ && ResolveProperty()) startValue_ = property_->get();
    Apply();
}

void TFloatAnimation::Stop() {
    if (!running_) return;
    time_ = duration_;
    inverse_ = false;
    Apply();
    Finish();
}

void TFloatAnimation::StopAtCurrent() {
    if (!running_) return;
    Finish();
}

void TFloatAnimation::Finish() {
    running_ = false;
    TAnimationClock::Instance().Remove(this);
}

void TFloatAnimation::ProcessTick(double seconds) {
    if (!running_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0) return;
        // The clock advances by the real time elapsed, so the time past the delay is
        // motion already: the first frame (which may take the property's value as its
        // start) is followed by the rest of this tick.
        seconds = -delayLeft_;
        delayLeft_ = 0;
        FirstFrame();
        if (seconds <= 0 || !running_) return;
    }
    time_ += seconds;
    bool finished = false;
    if (time_ >= duration_) {
        if (autoReverse_ && !inverse_) {
            // Turn round at the end and run back; the overshoot is dropped.
            inverse_ = true;
            time_ = 0;
        } else if (loop_) {
            // Back to the start; the overshoot is dropped.
            inverse_ = false;
            time_ = 0;
        } else {
            time_ = duration_;
            finished = true;
        }
    }
    Apply();
    if (finished) Finish();
}

void TFloatAnimation::Apply() {
    if (!ResolveProperty()) return;
    double t = duration_ > 0 ? time_ / duration_ : 1.0;
    if (inverse_) t = 1.0 - t;
    const double eased = Ease(interpolation_, animationType_, t);
    property_->set(float(startValue_ + (double(stopValue_) - startValue_) * eased));
}
