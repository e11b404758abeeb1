// Display scale for the window layer. Window descriptions are in pixels at
// 96 dpi; these functions turn them into pixels at a window's dpi. At 96 dpi
// every one of them gives back what it is given.
#pragma once
#include <windows.h>
#include "ui/Forms.h"

namespace ui {

constexpr int BaseDpi = 96;

// The window's dpi (the system's for nullptr). The per-window function
// exists from Windows 10 on and is looked up at run time; before that, and
// for the system's, the screen's logical pixels per inch.
int DpiOf(HWND hwnd);

inline int Scale(int value, int dpi) { return MulDiv(value, dpi, BaseDpi); }

// A row's rectangle at `dpi`, its edges scaled rather than its size, so that
// controls that meet at 96 dpi still meet.
RECT ScaledPlace(const Control& c, int dpi);

// A font's character height at `dpi`: the point size that its 96-dpi height
// stands for, at `dpi` (-11 is 8 points: -13 at 120 dpi, -16 at 144).
int FontHeight(const Font& font, int dpi);
// A font's face at `dpi`. MS Sans Serif is a bitmap face drawn in a few
// sizes only; at another scale than 96 dpi its scalable stand-in, the
// system's dialog face, takes its place.
const char* FontFace(const Font& font, int dpi);
// A fixed-pitch font's character width at `dpi`: its width at 96 dpi,
// scaled and rounded down, so that lines laid out for the 96-dpi width keep
// their proportion to the window (a face's own width at the larger height
// may round up and wrap them). 0, the face's own, for other fonts and at
// 96 dpi.
int FontWidth(const Font& font, int dpi);

// The button picture drawn for `dpi`: larger versions carry the identifier
// plus IDB_LARGER (one and a half times as large) or twice that (twice as
// large); a missing version falls back to the next smaller one.
HBITMAP LoadButtonPicture(WORD picture, int dpi);

}  // namespace ui
