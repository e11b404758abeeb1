// Linked into a test build of setup (never shipped): a hidden window of the
// class "CwdProbe" whose text is the process's current directory at the
// moment it is asked, whole (UTF-16). The installer's thread answers it
// whenever it waits for messages, also inside the chooser and message boxes,
// so a test driver reads the current directory from inside the program with
// WM_GETTEXT.
#include <windows.h>
#include "ProbeWindow.h"

namespace {

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    wchar_t folder[MAX_PATH];
    const int length = static_cast<int>(GetCurrentDirectoryW(MAX_PATH, folder));
    if (msg == WM_GETTEXTLENGTH) return length;
    if (msg == WM_GETTEXT) {
        lstrcpynW(reinterpret_cast<wchar_t*>(lp), folder, static_cast<int>(wp));
        return lstrlenW(reinterpret_cast<wchar_t*>(lp));
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

struct Probe {
    Probe() { MakeProbeWindow(L"CwdProbe", ProbeProc); }
} probe;

}  // namespace
