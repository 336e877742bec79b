#pragma once

// The title a window carries where the player sees it: in the window system, after Qt
// has added the application's display name to the window's own title.

#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QWidget>

#include <optional>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace MojiTest {
// What the window system holds as the title of `window`'s native window: on X11 its
// _NET_WM_NAME, read back from the X server (xprop, of x11-utils), on Windows its
// window text; none where the window system cannot be asked (Wayland, offscreen).
inline std::optional<QString> ShownTitle(const QWidget* window) {
#ifdef _WIN32
    if (QGuiApplication::platformName() != u"windows") return std::nullopt;
    wchar_t text[256] = {};
    GetWindowTextW(reinterpret_cast<HWND>(window->winId()), text, 256);
    return QString::fromWCharArray(text);
#else
    if (QGuiApplication::platformName() != u"xcb") return std::nullopt;
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // the title as it is
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("-notype"),
                 QStringLiteral("_NET_WM_NAME")});
    // A title no window has, saying what went wrong, for the comparison to show.
    if (!xprop.waitForFinished(30000) || xprop.exitCode() != 0)
        return QStringLiteral("(xprop failed: %1)").arg(xprop.errorString());
    // _NET_WM_NAME = "the title"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = line.indexOf(u'"');
    if (open < 0 || !line.endsWith(u'"')) return QStringLiteral("(xprop said: %1)").arg(line);
    return line.mid(open + 1, line.size() - open - 2);
#endif
}
}  // namespace MojiTest
