#include "ui/Dpi.h"
#include "ControlIds.h"
#include "ui/Gdi.h"

namespace ui {

namespace {

FARPROC User32(const char* name) { return GetProcAddress(GetModuleHandleA("user32.dll"), name); }

}  // namespace

int DpiOf(HWND hwnd) {
    UINT dpi = 0;
    if (hwnd) {
        if (FARPROC f = User32("GetDpiForWindow")) dpi = reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(f))(hwnd);
    } else if (FARPROC f = User32("GetDpiForSystem")) {
        dpi = reinterpret_cast<UINT(WINAPI*)()>(reinterpret_cast<void*>(f))();
    }
    if (!dpi) {
        WindowDC screen(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
    }
    return dpi ? dpi : BaseDpi;
}

RECT ScaledPlace(const Control& c, int dpi) {
    return {Scale(c.left, dpi), Scale(c.top, dpi), Scale(c.left + c.width, dpi), Scale(c.top + c.height, dpi)};
}

int FontHeight(const Font& font, int dpi) {
    if (dpi == BaseDpi) return font.height;
    return -MulDiv(MulDiv(-font.height, 72, BaseDpi), dpi, 72);
}

HBITMAP LoadButtonPicture(WORD picture, int dpi) {
    HBITMAP bitmap = nullptr;
    for (int step = dpi >= 2 * BaseDpi ? 2 : dpi >= 3 * BaseDpi / 2 ? 1 : 0; !bitmap && step >= 0; --step)
        bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(picture + step * IDB_LARGER));
    return bitmap;
}

RECT FrameAround(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    RECT r = {0, 0, width, height};
    if (FARPROC f = User32("AdjustWindowRectExForDpi"))
        reinterpret_cast<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(reinterpret_cast<void*>(f))(&r, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return r;
}

}  // namespace ui
