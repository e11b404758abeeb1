// Linked into a test build of setup (never shipped): a hidden window of the
// class "FitProbe" whose text, read with WM_GETTEXT, measures every control
// of the program's windows at the moment it is asked, in the control's own
// font. The installer's thread answers it whenever it waits for messages,
// also inside modal windows. A posted WM_APP shows the shortcut dialog, as
// a finished installation would.
//
// The text: a first line "dpi DPI", then one line per control:
//   WINDOWCLASS ID CLASS STYLE VISIBLE X Y W H TW TH WX WY WW WH
// X Y W H: the control's client area in its window's client area (a text
// field's: the rectangle that its text is laid out in), WX WY WW
// WH its whole rectangle (with borders) there; VISIBLE:
// the control and its parents up to the window are; TW TH: the extent of its
// text as drawn on one line, or for a multi-line field the widest line and
// all lines' height. Fields are separated by TABs.
#include <windows.h>
#include "ProbeWindow.h"
#include "Unit3.h"
#include "ui/Dpi.h"

namespace {

char report[32768];
int used;

void Add(const char* line) {
    const int length = lstrlenA(line);
    if (used + length + 1 >= static_cast<int>(sizeof report)) return;
    CopyMemory(report + used, line, length);
    used += length;
    report[used++] = '\n';
    report[used] = '\0';
}

bool VisibleUpTo(HWND control, HWND top) {
    for (HWND h = control; h && h != top; h = GetParent(h)) {
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) return false;
    }
    return true;
}

// The extent of a control's text in its font.
SIZE Extent(HWND control, const char* text, bool multiLine, bool prefix) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size = {0, 0};
    const UINT format = DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | (prefix ? 0 : DT_NOPREFIX);
    for (const char* line = text; *line || line == text;) {
        const char* end = line;
        while (*end && *end != '\r' && *end != '\n') ++end;
        RECT r = {0, 0, 0, 0};
        DrawTextA(dc, line, static_cast<int>(end - line), &r, format);
        if (r.right > size.cx) size.cx = r.right;
        size.cy += r.bottom;
        if (!multiLine || !*end) break;
        line = end + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

BOOL CALLBACK MeasureControl(HWND control, LPARAM top) {
    HWND window = reinterpret_cast<HWND>(top);
    static char text[16384];
    GetWindowTextA(control, text, sizeof text);
    char windowClass[64], controlClass[64];
    GetClassNameA(window, windowClass, sizeof windowClass);
    GetClassNameA(control, controlClass, sizeof controlClass);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const bool edit = lstrcmpiA(controlClass, "Edit") == 0;
    const bool label = lstrcmpiA(controlClass, "Static") == 0;
    const SIZE size = *text ? Extent(control, text, edit && (style & ES_MULTILINE), !edit && !label) : SIZE{0, 0};
    RECT r, w;
    GetClientRect(control, &r);
    if (edit) SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(control, window, reinterpret_cast<POINT*>(&r), 2);
    GetWindowRect(control, &w);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&w), 2);
    char line[256];
    wsprintfA(line, "%s\t%d\t%s\t%lu\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", windowClass, GetDlgCtrlID(control),
              controlClass, static_cast<unsigned long>(style), VisibleUpTo(control, window) ? 1 : 0, r.left, r.top,
              r.right - r.left, r.bottom - r.top, size.cx, size.cy, w.left, w.top, w.right - w.left, w.bottom - w.top);
    Add(line);
    return TRUE;
}

BOOL CALLBACK MeasureWindow(HWND window, LPARAM) {
    char name[64];
    GetClassNameA(window, name, sizeof name);
    if (name[0] == 'T') EnumChildWindows(window, MeasureControl, reinterpret_cast<LPARAM>(window));
    return TRUE;
}

void Measure(HWND probe) {
    used = 0;
    report[0] = '\0';
    char line[32];
    wsprintfA(line, "dpi\t%d", ui::DpiOf(nullptr));
    Add(line);
    EnumThreadWindows(GetWindowThreadProcessId(probe, nullptr), MeasureWindow, 0);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETTEXTLENGTH) {
        Measure(hwnd);
        return used;
    }
    if (msg == WM_GETTEXT) {  // the report is ASCII, the window's text UTF-16
        const int length = MultiByteToWideChar(CP_ACP, 0, report, -1, reinterpret_cast<wchar_t*>(lp), static_cast<int>(wp));
        return length ? length - 1 : 0;
    }
    if (msg == WM_APP) {
        Form3->ShowModal();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

struct Probe {
    Probe() { MakeProbeWindow(L"FitProbe", ProbeProc); }
} probe;

}  // namespace
