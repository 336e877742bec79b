#include "framework/platform/Application.h"

#include "framework/scene/JapaneseFont.h"
#include "framework/platform/StartupCheck.h"

#include <QByteArray>
#include <QStringList>
#include <QSurfaceFormat>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include "framework/platform/windows/SoftwareOpenGLWindows.h"
#endif

namespace {
// What Qt says while the application object is being made is held back until it is
// known whether a window system could be opened. Where one could, it goes out as usual;
// where none could, one line of our own says what happened instead of Qt's chatter.
struct THeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::mutex heldLock;
std::vector<THeldMessage> held;
QtMessageHandler passOn = nullptr;

// Qt's X11 and Wayland plugins say so when they were found but no display answered;
// Qt's own advice, to reinstall the program, would then only mislead.
bool DisplayUnreachable(const std::vector<THeldMessage>& messages) {
    return std::any_of(messages.cbegin(), messages.cend(), [](const THeldMessage& m) {
        return m.text.contains(u"could not connect to display") ||
               m.text.contains(u"Failed to create wl_display");
    });
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(heldLock);
    if (type == QtFatalMsg) {
        // The one fatal message Qt raises while making the application object is that no
        // window system could be opened, and it aborts right after, leaving a core
        // dump. Exit instead, without running the destructors of a half-made
        // application.
        const QString problem = StartupCheck::WindowSystemProblem(DisplayUnreachable(held), text);
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

// Holds Qt's messages for as long as it lives, then passes them on.
class THoldMessages {
public:
    THoldMessages() { passOn = qInstallMessageHandler(Hold); }
    ~THoldMessages() {
        qInstallMessageHandler(passOn);
        const std::lock_guard lock(heldLock);
        // Absent parts of the context stay absent, as the handler expects.
        auto raw = [](const QByteArray& part) {
            return part.isNull() ? nullptr : part.constData();
        };
        for (const THeldMessage& m : held) {
            passOn(m.type,
                   QMessageLogContext(raw(m.file), m.line, raw(m.function), raw(m.category)),
                   m.text);
        }
        held.clear();
    }
    THoldMessages(const THoldMessages&) = delete;
    THoldMessages& operator=(const THoldMessages&) = delete;
};
}  // namespace

void Application::PrepareGraphics() {
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is OpenGL ES 3.0, and Qt makes the page's one
    // WebGL context from this format: a canvas never holds a second kind. With an alpha
    // channel, so that the window can leave a hole where the 3D view is drawn in a
    // canvas of its own over Qt's: wherever that canvas does not reach (clipped away,
    // or placed a frame late), the page beneath shows the view's own colour.
    QSurfaceFormat format = StartupCheck::GraphicsFormat(true);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
#else
#ifdef _WIN32
    // Where the system's OpenGL cannot draw the 3D view, the software renderer the game
    // carries does; Qt must be told before it loads OpenGL for its first context.
    SoftwareOpenGL::Choose();
#endif
    QSurfaceFormat::setDefaultFormat(StartupCheck::GraphicsFormat(false));
#endif
}

QApplication Application::Create(int& argc, char* argv[]) {
#ifdef __GLIBC__
    // glibc raises the size from which it maps blocks of their own to the largest block
    // freed so far. Once the 3D view's canvas has grown, its frame-sized buffers would
    // then come from the heap and, freed, stay there as holes (6 to 12 MB at full
    // screen); a fixed size hands them back to the system when they go.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fixed mapping size also fixes the size from which the heap's free top goes back
    // to the system, at 128 KiB. Every frame the software renderer takes about 1 MB of
    // scratch in small blocks and frees it (1.3 MB for a tumbling grid at 3840 x 2160):
    // with that trim size the heap would shrink and grow again 33 times a second, each
    // time faulting its pages in anew. A frame's scratch stays below this one.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
    // Qt alone decides which window system to open, from its environment variables,
    // the session type and its plugins; only its failure is caught here.
    const THoldMessages hold;
    return QApplication(argc, argv);
}

bool Application::CheckMachine(const QString& texts) {
    JapaneseFont::InstallFallback();
    const QStringList problems = StartupCheck::Problems(texts);
    if (problems.isEmpty()) return true;
    StartupCheck::Report(problems);
    return false;
}
