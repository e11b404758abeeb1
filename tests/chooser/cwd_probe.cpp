// Linked into a test build of setup (never shipped): a hidden window of the
// class "CwdProbe" whose text is the process's current directory at the
// moment it is asked. The installer's thread answers it whenever it waits
// for messages, also inside the chooser and message boxes, so a test driver
// reads the current directory from inside the program with WM_GETTEXT.
#include <windows.h>

namespace {

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    char folder[MAX_PATH];
    const int length = static_cast<int>(GetCurrentDirectoryA(MAX_PATH, folder));
    if (msg == WM_GETTEXTLENGTH) return length;
    if (msg == WM_GETTEXT) {
        lstrcpynA(reinterpret_cast<char*>(lp), folder, static_cast<int>(wp));
        return lstrlenA(reinterpret_cast<char*>(lp));
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Made before the installer's own start-up, on its thread.
struct Probe {
    Probe() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "CwdProbe";
        RegisterClassA(&wc);
        CreateWindowExA(0, "CwdProbe", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    }
} probe;

}  // namespace
