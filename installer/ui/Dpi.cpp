/*
 * Turns 96-dpi window descriptions into pixels at a window's dpi. DpiOf finds the dpi, and the
 * other functions use it to scale places, font heights and widths and to pick the font face and
 * button picture.
 */
#include "ui/Dpi.h"
#include "ui/Resources.h"
#include "ui/Gdi.h"

namespace ui {

int DpiOf(HWND hwnd) {
    UINT dpi = 0;
    // Looked up by name so the program still loads where the function is absent.
    FARPROC f = GetProcAddress(GetModuleHandleA("user32"), "GetDpiForWindow");
    if (hwnd && f) dpi = reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(f))(hwnd);
    if (!dpi) {
        WindowDC screen(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
    }
    // A zero from both sources gives 96, so scaling never collapses to nothing.
    return dpi ? dpi : BaseDpi;
}

RECT ScaledPlace(const Control& c, int dpi) {
    return {Scale(c.left, dpi), Scale(c.top, dpi), Scale(c.left + c.width, dpi), Scale(c.top + c.height, dpi)};
}

int FontHeight(const Font& font, int dpi) {
    if (dpi == BaseDpi) return font.height;
    // Through whole points, each MulDiv rounded: -11 gives 8 points, then -MulDiv(8, 120, 72) =
    // -13.
    return -MulDiv(MulDiv(-font.height, 72, BaseDpi), dpi, 72);
}

const char* FontFace(const Font& font, int dpi) {
    return dpi != BaseDpi && !lstrcmpA(font.face, "MS Sans Serif") ? "MS Shell Dlg" : font.face;
}

int FontWidth(const Font& font, int dpi) {
    if (dpi == BaseDpi || (font.pitchAndFamily & 3) != FIXED_PITCH) return 0;
    GdiObject<HFONT> atBase(CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, font.charset, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, font.pitchAndFamily, font.face));
    WindowDC screen(nullptr);
    Selected selected(screen, atBase);
    TEXTMETRICA tm;
    GetTextMetricsA(screen, &tm);
    // Integer division rounds down: an average width of 7 at 144 dpi gives 10, not 10.5.
    return tm.tmAveCharWidth * dpi / BaseDpi;
}

HBITMAP LoadButtonPicture(WORD picture, int dpi) {
    HBITMAP bitmap = nullptr;
    // Starts at step 2 from 192 dpi and step 1 from 144 dpi. Each failed load tries one step
    // smaller, and the result is null only when the base picture is missing too.
    for (int step = dpi >= 2 * BaseDpi ? 2 : dpi >= 3 * BaseDpi / 2 ? 1 : 0; !bitmap && step >= 0; --step)
        bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(picture + step * IDB_LARGER));
    return bitmap;
}

}  // namespace ui
