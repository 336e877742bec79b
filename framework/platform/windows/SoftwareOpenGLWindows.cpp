#include "framework/platform/windows/SoftwareOpenGLWindows.h"

#include <qopengl.h>
#include <windows.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <future>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcChoice, "moji.opengl", QtWarningMsg)

// WGL_ARB_create_context and WGL_ARB_create_context_profile.
constexpr int WglContextMajorVersion = 0x2091;
constexpr int WglContextMinorVersion = 0x2092;
constexpr int WglContextProfileMask = 0x9126;
constexpr int WglContextCoreProfileBit = 0x0001;

// Functions looked up by name: casting through the one function type that stands for
// any keeps the compiler from comparing the two signatures.
template <typename Function>
Function Resolve(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The system's opengl32.dll, by the name Qt loads it with, so the same file answers.
class TSystemWgl {
public:
    TSystemWgl() : dll_(LoadLibraryW(L"opengl32.dll")) {
        if (dll_ == nullptr) return;
        createContext = Resolve<decltype(createContext)>(GetProcAddress(dll_, "wglCreateContext"));
        deleteContext = Resolve<decltype(deleteContext)>(GetProcAddress(dll_, "wglDeleteContext"));
        makeCurrent = Resolve<decltype(makeCurrent)>(GetProcAddress(dll_, "wglMakeCurrent"));
        getProcAddress =
            Resolve<decltype(getProcAddress)>(GetProcAddress(dll_, "wglGetProcAddress"));
        getString = Resolve<decltype(getString)>(GetProcAddress(dll_, "glGetString"));
    }
    ~TSystemWgl() {
        if (dll_ != nullptr) FreeLibrary(dll_);
    }
    TSystemWgl(const TSystemWgl&) = delete;
    TSystemWgl& operator=(const TSystemWgl&) = delete;

    bool Loaded() const {
        return createContext && deleteContext && makeCurrent && getProcAddress && getString;
    }
    // An extension or post-1.1 function of the current context.
    template <typename Function>
    Function Extension(const char* name) const {
        return Resolve<Function>(getProcAddress(name));
    }
    // What the current context is: its version from GL_VERSION ("4.6.0 NVIDIA ...",
    // "3.3 (Core Profile) Mesa ...", "1.1.0") and its GL_RENDERER.
    std::optional<StartupCheck::TOpenGL> Current() const {
        const auto* version = reinterpret_cast<const char*>(getString(GL_VERSION));
        const auto* renderer = reinterpret_cast<const char*>(getString(GL_RENDERER));
        if (version == nullptr) return std::nullopt;
        const QStringList parts = QString::fromLatin1(version).section(u' ', 0, 0).split(u'.');
        if (parts.size() < 2) return std::nullopt;
        return StartupCheck::TOpenGL{{parts[0].toInt(), parts[1].toInt()},
                                     QString::fromLatin1(renderer != nullptr ? renderer : "")};
    }

    HGLRC(WINAPI* createContext)(HDC) = nullptr;
    BOOL(WINAPI* deleteContext)(HGLRC) = nullptr;
    BOOL(WINAPI* makeCurrent)(HDC, HGLRC) = nullptr;
    PROC(WINAPI* getProcAddress)(LPCSTR) = nullptr;
    const GLubyte*(WINAPI* getString)(GLenum) = nullptr;

private:
    HMODULE dll_;
};

// A window of its own that nobody sees, with an OpenGL pixel format like the one Qt
// gives its windows: the pixel format of a window cannot be changed once set, so Qt's
// windows must never be the ones tried.
class THiddenWindow {
public:
    THiddenWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        registered_ = RegisterClassExW(&windowClass) != 0;
        window_ = CreateWindowExW(0, ClassName, L"", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  0, 0, 16, 16, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window_ == nullptr) return;
        dc_ = GetDC(window_);
        PIXELFORMATDESCRIPTOR pixels{};
        pixels.nSize = sizeof pixels;
        pixels.nVersion = 1;
        pixels.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pixels.iPixelType = PFD_TYPE_RGBA;
        pixels.cColorBits = 32;
        pixels.cDepthBits = 24;
        pixels.cStencilBits = 8;
        pixels.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(dc_, &pixels);
        ready_ = format != 0 && SetPixelFormat(dc_, format, &pixels);
    }
    ~THiddenWindow() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
        if (window_ != nullptr) DestroyWindow(window_);
        if (registered_) UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
    }
    THiddenWindow(const THiddenWindow&) = delete;
    THiddenWindow& operator=(const THiddenWindow&) = delete;

    HDC Dc() const { return ready_ ? dc_ : nullptr; }

private:
    static constexpr const wchar_t* ClassName = L"MojiSagashiOpenGLProbe";
    bool registered_ = false;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    bool ready_ = false;
};

// A context made current on the window for as long as it lives.
class TCurrentContext {
public:
    TCurrentContext(const TSystemWgl& wgl, HDC dc, HGLRC context)
        : wgl_(wgl),
          context_(context),
          current_(context != nullptr && wgl.makeCurrent(dc, context)) {}
    ~TCurrentContext() {
        if (current_) wgl_.makeCurrent(nullptr, nullptr);
        if (context_ != nullptr) wgl_.deleteContext(context_);
    }
    TCurrentContext(const TCurrentContext&) = delete;
    TCurrentContext& operator=(const TCurrentContext&) = delete;

    bool Current() const { return current_; }

private:
    const TSystemWgl& wgl_;
    HGLRC context_;
    bool current_;
};

// Whether the current context gives a framebuffer object what the 3D view's renderer
// asks of it: colour and a packed 24-bit depth with stencil.
bool FramebufferComplete(const TSystemWgl& wgl) {
    const auto genFramebuffers = wgl.Extension<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    const auto bindFramebuffer = wgl.Extension<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    const auto deleteFramebuffers =
        wgl.Extension<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto genRenderbuffers = wgl.Extension<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    const auto bindRenderbuffer = wgl.Extension<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    const auto renderbufferStorage =
        wgl.Extension<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    const auto deleteRenderbuffers =
        wgl.Extension<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    const auto attach =
        wgl.Extension<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    const auto status = wgl.Extension<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers ||
        !bindRenderbuffer || !renderbufferStorage || !deleteRenderbuffers || !attach || !status)
        return false;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    genRenderbuffers(2, renderbuffers);
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH24_STENCIL8};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
    for (int i = 0; i < 2; ++i) {
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        renderbufferStorage(GL_RENDERBUFFER, formats[i], 16, 16);
        attach(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, renderbuffers[i]);
    }
    const bool complete = status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bindRenderbuffer(GL_RENDERBUFFER, 0);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteRenderbuffers(2, renderbuffers);
    deleteFramebuffers(1, &framebuffer);
    return complete;
}

QString ExecutableFolder() {
    // Paths may be longer than MAX_PATH; the buffer grows until the whole one fits.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            const QString file = QString::fromWCharArray(path.data(), int(length));
            return file.left(file.lastIndexOf(u'\\'));
        }
        path.resize(path.size() * 2);
    }
}

QString Described(const std::optional<StartupCheck::TOpenGL>& found) {
    if (!found) return QStringLiteral("none");
    return QStringLiteral("%1.%2 (%3)")
        .arg(found->version.first)
        .arg(found->version.second)
        .arg(found->renderer);
}

// What the probe found, and what it took on its thread.
struct TProbeTimed {
    SoftwareOpenGL::TProbe probe;
    double milliseconds = 0;
};
// The choice in the making: QT_OPENGL_DLL as found, and the probe running meanwhile.
bool choosingStarted = false;
QString userDll;
std::future<TProbeTimed> probing;

SoftwareOpenGL::TChoice chosen;
bool choiceMade = false;
}  // namespace

SoftwareOpenGL::TProbe SoftwareOpenGL::ProbeSystem() {
    TProbe probe;
    const TSystemWgl wgl;
    const THiddenWindow window;
    if (!wgl.Loaded() || window.Dc() == nullptr) return probe;
    // A context of the old kind first: only with one current is wglCreateContextAttribsARB
    // to be had, and it says what an old driver offers where a 3.3 one cannot be made.
    const TCurrentContext legacy(wgl, window.Dc(), wgl.createContext(window.Dc()));
    if (!legacy.Current()) return probe;
    probe.offered = wgl.Current();
    const auto createContextAttribs =
        wgl.Extension<HGLRC(WINAPI*)(HDC, HGLRC, const int*)>("wglCreateContextAttribsARB");
    if (!createContextAttribs) return probe;
    const int attributes[] = {WglContextMajorVersion,
                              StartupCheck::NeededOpenGL.first,
                              WglContextMinorVersion,
                              StartupCheck::NeededOpenGL.second,
                              WglContextProfileMask,
                              WglContextCoreProfileBit,
                              0};
    const TCurrentContext core(wgl, window.Dc(),
                               createContextAttribs(window.Dc(), nullptr, attributes));
    if (!core.Current()) return probe;
    const std::optional<StartupCheck::TOpenGL> found = wgl.Current();
    if (!found) return probe;
    probe.offered = found;
    probe.draws = StartupCheck::Enough(found) && FramebufferComplete(wgl);
    return probe;
}

QStringList SoftwareOpenGL::MissingIn(const QString& folder) {
    QStringList missing;
    for (const QString& dll : Dlls) {
        if (!QFileInfo::exists(folder + u'/' + dll)) missing << dll;
    }
    return missing;
}

SoftwareOpenGL::TChoice SoftwareOpenGL::Decide(const QString& userDll,
                                               const std::optional<TProbe>& probe,
                                               const QStringList& missing) {
    TChoice choice;
    choice.userDll = userDll;
    choice.probe = userDll.isEmpty() ? probe : std::nullopt;
    choice.missing = missing;
    choice.software = userDll.isEmpty() && probe && !probe->draws && missing.isEmpty();
    return choice;
}

void SoftwareOpenGL::StartChoosing() {
    if (choosingStarted) return;
    choosingStarted = true;
    // A player or a support person who names a DLL knows better than any probe.
    userDll = qEnvironmentVariable("QT_OPENGL_DLL");
    if (!userDll.isEmpty()) return;
    probing = std::async(std::launch::async, [] {
        QElapsedTimer clock;
        clock.start();
        TProbeTimed timed{ProbeSystem()};
        timed.milliseconds = double(clock.nsecsElapsed()) / 1e6;
        return timed;
    });
}

void SoftwareOpenGL::FinishChoosing() {
    if (choiceMade) return;
    StartChoosing();
    choiceMade = true;
    QElapsedTimer waited;
    waited.start();
    std::optional<TProbe> probe;
    double probeMilliseconds = 0;
    if (probing.valid()) {
        const TProbeTimed timed = probing.get();
        probe = timed.probe;
        probeMilliseconds = timed.milliseconds;
    }
    const double waitedMilliseconds = double(waited.nsecsElapsed()) / 1e6;
    chosen = Decide(userDll, probe, MissingIn(ExecutableFolder()));
    chosen.probeMilliseconds = probeMilliseconds;
    chosen.waitedMilliseconds = waitedMilliseconds;
    // Qt reads it when it loads OpenGL for the first context, and for the whole process.
    if (chosen.software) qputenv("QT_OPENGL_DLL", Dlls.first().toLatin1());
    qCDebug(lcChoice,
            "QT_OPENGL_DLL %s; system OpenGL %s, %s; %s (probed in %.1f ms, %.1f ms of it waited for)",
            userDll.isEmpty() ? "not set" : qPrintable(userDll),
            probe ? qPrintable(Described(probe->offered)) : "not tried",
            probe && probe->draws ? "draws" : "does not draw",
            chosen.software ? "drawing with the software renderer" : "drawing with the system's OpenGL",
            probeMilliseconds, waitedMilliseconds);
}

const SoftwareOpenGL::TChoice& SoftwareOpenGL::Chosen() { return chosen; }

bool SoftwareOpenGL::KnownToFallShort(const TChoice& choice) {
    return choice.userDll.isEmpty() && choice.probe && !StartupCheck::Enough(choice.probe->offered) &&
           !choice.software;
}
