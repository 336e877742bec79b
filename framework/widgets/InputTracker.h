#pragma once

#include <QObject>

#include <functional>

class QEvent;

// What the player last played with, across the whole application: fingers on a touch
// screen, a pointer (mouse, touchpad, pen) or the keyboard. A laptop with a touch screen
// changes with the hand in use, so whatever speaks of the input follows the last one.
enum class TInputKind { Pointer, Touch, Keys };

class TInputTracker : public QObject {
    Q_OBJECT
public:
    // `assumed` stands until the first input: what the device's main pointer is.
    explicit TInputTracker(TInputKind assumed, QObject* parent = nullptr);
    ~TInputTracker() override;

    TInputKind LastInput() const { return last_; }
    // Whether a finger has touched the screen since start: then there is a touch screen,
    // even where the system did not list one.
    bool TouchSeen() const { return touchSeen_; }
    // Called when the kind of the last input changes, after LastInput() has.
    std::function<void()> OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Take(TInputKind kind);

    TInputKind last_ = TInputKind::Pointer;
    bool touchSeen_ = false;
};
