// Starts a program as a player would, waits until it shows its main window, then asks it
// to close the way Windows does for Alt+F4 or the taskbar's "Close window" (WM_CLOSE to
// the window), and checks that it ends by itself with status 0.
//
// usage: launch_check [--grid | --refused] PROGRAM.exe [TITLE]
//   TITLE      as the taskbar shows it, the game's window by default: its caption and,
//              as Qt adds it, the game's name ("BlankForm - Moji Sagashi")
//   --grid     before closing, clicks Start in the side panel and waits until the 3D view
//              shows the grid, then names the OpenGL DLLs the program has loaded
//   --refused  the window of that title is the start-up check's message box: closed as
//              a player would dismiss it, the program must end with status 1
// The program's output goes where this one's does. Prints what it saw; exits 0 when all
// went as expected, 1 otherwise.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {
constexpr DWORD kShowTimeoutMs = 60000;
constexpr DWORD kExitTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;
constexpr DWORD kGridTimeoutMs = 60000;
// A click that came before the window could take it is tried again, this long after.
constexpr DWORD kClickAgainMs = 10000;
// The game's side panel on the right of its window, and Start's middle in it.
constexpr int kPanelWidth = 169;
constexpr POINT kStartInPanel{84, 40};
// Characters cover at least this share of the 3D view once the grid is there; the empty
// view is all one colour.
constexpr double kGridShare = 0.005;

struct TSearch {
    DWORD processId;
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
    TSearch& search = *reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    RECT rect{};
    GetWindowRect(window, &rect);
    if (search.title != title || rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
    search.found = window;
    return FALSE;
}

int Fail(const char* what) {
    std::fprintf(stderr, "launch_check: %s (error %lu)\n", what, GetLastError());
    return 1;
}

// The share of a part of the client area whose pixels differ from its top-left one, its
// background, as the window shows it now: the 3D view (left of the side panel) or the
// panel.
double CoveredShare(HWND window, bool panel) {
    RECT client{};
    GetClientRect(window, &client);
    const int left = panel ? client.right - kPanelWidth : 0;
    const int width = panel ? kPanelWidth : client.right - kPanelWidth;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return 0;
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    double share = 0;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        if (BitBlt(memoryDc, 0, 0, width, height, windowDc, left, 0, SRCCOPY)) {
            const auto* pixels = static_cast<const DWORD*>(bits);
            const DWORD background = pixels[0] & 0xFFFFFF;
            long covered = 0;
            for (long i = 0; i < long(width) * height; ++i)
                covered += (pixels[i] & 0xFFFFFF) != background;
            share = double(covered) / (double(width) * height);
        }
        SelectObject(memoryDc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return share;
}

// A left click at a point of the window's client area, through the input queue as the
// mouse's own would come.
void Click(HWND window, POINT point) {
    ClientToScreen(window, &point);
    SetForegroundWindow(window);
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// The DLLs of the process that are the system's OpenGL or a software one (opengl32*.dll,
// Mesa's *gallium*.dll).
std::wstring OpenGLDlls(HANDLE process) {
    std::vector<HMODULE> modules(512);
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules.data(), DWORD(modules.size() * sizeof(HMODULE)),
                            &needed))
        return L"(unknown)";
    modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::wstring names;
    for (HMODULE module : modules) {
        wchar_t name[MAX_PATH] = {};
        GetModuleBaseNameW(process, module, name, MAX_PATH);
        std::wstring lower = name;
        for (wchar_t& c : lower) c = wchar_t(towlower(c));
        if (lower.rfind(L"opengl32", 0) != 0 && lower.find(L"gallium") == std::wstring::npos)
            continue;
        if (!names.empty()) names += L", ";
        names += lower;
    }
    return names;
}
}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    int first = 1;
    const bool grid = argc > first && std::wcscmp(argv[first], L"--grid") == 0;
    const bool refused = argc > first && std::wcscmp(argv[first], L"--refused") == 0;
    if (grid || refused) ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: launch_check [--grid | --refused] PROGRAM.exe [TITLE]\n");
        return 2;
    }
    // Started from its own folder, as a shortcut does, with the path quoted: the folder
    // may hold spaces and characters outside any code page.
    std::wstring program = argv[first];
    std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return Fail("could not start the program");
    CloseHandle(process.hThread);

    TSearch search{process.dwProcessId, argc > first + 1 ? argv[first + 1] : L"BlankForm - Moji Sagashi"};
    for (DWORD waited = 0; !search.found && waited < kShowTimeoutMs; waited += kPollMs) {
        if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) {
            DWORD status = 0;
            GetExitCodeProcess(process.hProcess, &status);
            std::fprintf(stderr, "launch_check: the program ended with status %lu before showing its window\n",
                         status);
            return 1;
        }
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        TerminateProcess(process.hProcess, 1);
        return Fail("the program showed no window of that title");
    }
    RECT rect{};
    GetWindowRect(search.found, &rect);
    std::printf("window shown: %ldx%ld at (%ld, %ld)\n", rect.right - rect.left, rect.bottom - rect.top,
                rect.left, rect.top);

    if (grid) {
        // Start is there once the panel shows anything.
        for (DWORD waited = 0; CoveredShare(search.found, true) == 0 && waited < kShowTimeoutMs;
             waited += kPollMs)
            Sleep(kPollMs);
        RECT client{};
        GetClientRect(search.found, &client);
        const POINT start{client.right - kPanelWidth + kStartInPanel.x, kStartInPanel.y};
        double share = 0;
        for (DWORD waited = 0; share < kGridShare && waited < kGridTimeoutMs; waited += kPollMs) {
            if (waited % kClickAgainMs == 0) Click(search.found, start);
            Sleep(kPollMs);
            share = CoveredShare(search.found, false);
        }
        if (share < kGridShare) {
            TerminateProcess(process.hProcess, 1);
            return Fail("Start showed no grid in the 3D view");
        }
        std::printf("grid shown: %.1f %% of the 3D view\n", share * 100);
        std::printf("OpenGL DLLs loaded: %ls\n", OpenGLDlls(process.hProcess).c_str());
    }

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        return Fail("the program did not end when asked to close");
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    std::printf("closed, exit status %lu\n", status);
    // A refusal is dismissed like any window, and then the program gives up.
    return status == (refused ? 1u : 0u) ? 0 : 1;
}
