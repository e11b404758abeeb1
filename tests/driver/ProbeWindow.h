// Test builds of setup carry a probe: a hidden window that a test driver
// asks with messages. It is made before the installer's own start-up, on the
// installer's thread, which answers it whenever it waits for messages, also
// inside the chooser, message boxes and modal windows. A UTF-16 window, so
// that its text may hold any name.
#pragma once
#include <windows.h>

inline HWND MakeProbeWindow(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}
