// What the two desktop ports, Linux and Windows, share: a window of their own on the
// desktop, frames drawn off screen, and a message box for start-up problems.
#include "framework/platform/Port.h"
#include "framework/render/OffscreenRenderer.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

std::unique_ptr<TOffscreenRenderer> Port::MakeViewRenderer(QWidget*) {
    return std::make_unique<TOffscreenRenderer>();
}

// Maximized on its screen. The window is first given the screen's available area itself:
// without a window manager nobody else would, and a Wayland compositor takes the size of
// the first frame it is shown as the window's size, so a first frame at the
// pre-maximized size could stick.
void Port::ShowMainWindow(QWidget* window) {
    if (const QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

// The title bar, the task bar and the window switcher.
bool Port::ShowsWindowIcons() { return true; }

// A touch screen the system lists: a tablet, or a laptop with one.
bool Port::PointerIsFinger() {
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

void Port::ShowProblems(const QStringList& problems) {
    // Nobody could see or dismiss a box on a screen that does not exist.
    if (QGuiApplication::platformName() == u"offscreen") return;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    problems.join(u"\n\n"), QMessageBox::Ok);
    // Where no font draws the box's text, its button's included, it would show a row of
    // empty squares and say nothing: the line on stderr is all that can be told then.
    const QString drawn = box.text() + box.button(QMessageBox::Ok)->text().remove(u'&');
    if (!StartupCheck::MissingCharacters(drawn, box.font()).isEmpty()) return;
    box.exec();
}
