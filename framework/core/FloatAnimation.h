#pragma once

#include "framework/core/FmxObject.h"

#include <QString>

#include <optional>

enum class TInterpolationType { Linear, Cubic };
enum class TAnimationType { In, Out, InOut };

// Animates a float property of its parent, found by name, from StartValue to StopValue
// over Duration seconds after waiting Delay seconds, driven by the animation clock.
class TFloatAnimation : public TFmxObject {
public:
    explicit TFloatAnimation(TFmxObject* owner);
    ~TFloatAnimation() override;

    QString PropertyName() const { return propertyName_; }
    void SetPropertyName(const QString& name);
    float StartValue() const { return startValue_; }
    void SetStartValue(float value) { startValue_ = value; }
    float StopValue() const { return stopValue_; }
    void SetStopValue(float value) { stopValue_ = value; }
    double Duration() const { return duration_; }
    void SetDuration(double seconds) { duration_ = seconds; }
    double Delay() const { return delay_; }
    void SetDelay(double seconds) { delay_ = seconds; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool AutoReverse() const { return autoReverse_; }
    void SetAutoReverse(bool autoReverse) { autoReverse_ = autoReverse; }
    bool StartFromCurrent() const { return startFromCurrent_; }
    void SetStartFromCurrent(bool fromCurrent) { startFromCurrent_ = fromCurrent; }
    TInterpolationType Interpolation() const { return interpolation_; }
    void SetInterpolation(TInterpolationType type) { interpolation_ = type; }
    TAnimationType AnimationType() const { return animationType_; }
    void SetAnimationType(TAnimationType type) { animationType_ = type; }

    bool Running() const { return running_; }

    // Starts from the beginning, also when already running. With no delay the first
    // frame is evaluated at once. An animation that does not hang under a window is
    // not timed: its property is set to StopValue at once.
    void Start();
    // Stops and sets the property to StopValue.
    void Stop();
    // Stops and leaves the property where it is.
    void StopAtCurrent();

    // Advances by `seconds`; called by the animation clock.
    void ProcessTick(double seconds);

    // The eased fraction for elapsed fraction t in [0, 1].
    static double Ease(TInterpolationType interpolation, TAnimationType type, double t);

protected:
    void ParentChanged() override;

private:
    void FirstFrame();
    void Apply();
    void Finish();
    bool ResolveProperty();

    QString propertyName_;
    float startValue_ = 0;
    float stopValue_ = 0;
    double duration_ = 0.2;
    double delay_ = 0;
    bool loop_ = false;
    bool autoReverse_ = false;
    bool startFromCurrent_ = false;
    TInterpolationType interpolation_ = TInterpolationType::Linear;
    TAnimationType animationType_ = TAnimationType::In;

    bool running_ = false;
    bool inverse_ = false;
    double delayLeft_ = 0;
    double time_ = 0;
    std::optional<TFloatProperty> property_;
};
