#pragma once

#include <Qt>

#include <functional>

class QObject;
class TFmxObject;

// Handler taking the object that raised the event.
using TNotifyEvent = std::function<void(TFmxObject* sender)>;

// Mouse-up handler of a widget: sender, button, modifiers and the position in the
// sender's logical pixels.
using TMouseEvent = std::function<void(QObject* sender, Qt::MouseButton button,
                                       Qt::KeyboardModifiers shift, float x, float y)>;
