// Starts a program as a player would, waits until it shows its main window, then asks it
// to close the way Windows does for Alt+F4 or the taskbar's "Close window" (WM_CLOSE to
// the window), and checks that it ends by itself with status 0.
//
// usage: launch_check PROGRAM.exe [TITLE]    (TITLE defaults to "BlankForm")
// Prints what it saw; exits 0 when all went as expected, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
constexpr DWORD kShowTimeoutMs = 60000;
constexpr DWORD kExitTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;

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
}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_check PROGRAM.exe [TITLE]\n");
        return 2;
    }
    // Started from its own folder, as a shortcut does, with the path quoted: the folder
    // may hold spaces and characters outside any code page.
    std::wstring program = argv[1];
    std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return Fail("could not start the program");
    CloseHandle(process.hThread);

    TSearch search{process.dwProcessId, argc > 2 ? argv[2] : L"BlankForm"};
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

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        return Fail("the program did not end when asked to close");
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    std::printf("closed, exit status %lu\n", status);
    return status == 0 ? 0 : 1;
}
