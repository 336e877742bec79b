#include "framework/platform/Application.h"

#include "framework/scene/JapaneseFont.h"
#include "framework/platform/Port.h"
#include "framework/platform/StartupCheck.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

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
        const QString problem = Port::WindowSystemProblem(DisplayUnreachable(held), text);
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

// Runs `work` on a thread of its own where Qt was built with threads, and otherwise (a
// browser's single-threaded build) when its result is asked for.
template <typename Work>
auto Beside(Work work) {
#if QT_CONFIG(thread)
    return std::async(std::launch::async, std::move(work));
#else
    return std::async(std::launch::deferred, std::move(work));
#endif
}

// The family Japanese falls back to, found on a thread of its own from the moment the
// application object exists: registering the carried font, and Qt listing the system's
// fallback fonts, which it does the first time a font with a fallback family is asked
// for a character (a fifth of a second under Wine, where every installed family is
// read). Qt's font database is shared by every thread, so the font check and the
// window's first texts then find both done.
std::future<QString> fontsPrepared;

void PrepareFonts() {
    fontsPrepared = Beside([font = QGuiApplication::font()] {
        const QString family = JapaneseFont::BestFamily();
        QFontMetrics(JapaneseFont::FallingBackTo(font, family)).inFont(QChar(u'あ'));
        return family;
    });
    // Whoever does not wait for them still must before the application object goes,
    // and with it the font database the thread reads.
    qAddPostRoutine([] {
        if (fontsPrepared.valid()) fontsPrepared.wait();
    });
}

QString PreparedFontFamily() {
    return fontsPrepared.valid() ? fontsPrepared.get() : JapaneseFont::BestFamily();
}

// Once the application object is made: the fonts set going first, so that they overlap
// whatever the port's graphics set-up still has running (a probe of the driver), then
// that set-up settled, before anything can draw.
struct TAfterMaking {
    TAfterMaking() = default;
    ~TAfterMaking() {
        PrepareFonts();
        Port::SettleGraphics();
    }
    TAfterMaking(const TAfterMaking&) = delete;
    TAfterMaking& operator=(const TAfterMaking&) = delete;
};
}  // namespace

void Application::PrepareGraphics() { Port::PrepareGraphics(); }

QApplication Application::Create(int& argc, char* argv[]) {
    Port::TuneAllocator();
    // Locals go after the object returned is made.
    const TAfterMaking after;
    // Qt alone decides which window system to open, from its environment variables,
    // the session type and its plugins; only its failure is caught here.
    const THoldMessages hold;
    return QApplication(argc, argv);
}

bool Application::CheckMachine(const QString& texts) {
    // The fonts were set going as the application object was made; the OpenGL check,
    // which waits on loading the driver, runs meanwhile.
    const QString openGLProblem = StartupCheck::OpenGLProblem();
    JapaneseFont::InstallFallback(PreparedFontFamily());
    QStringList problems;
    for (const QString& problem : {StartupCheck::FontProblem(texts), openGLProblem}) {
        if (!problem.isEmpty()) problems << problem;
    }
    if (problems.isEmpty()) return true;
    StartupCheck::Report(problems);
    return false;
}
