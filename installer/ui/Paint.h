// How the window layer's own controls look. Internal to the layer.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include "ui/Forms.h"

namespace ui {

// Brushes and fonts live as long as the program; these caches make each one
// once.
HBRUSH SolidBrush(COLORREF colour);
HFONT FontHandle(const Font& font);

void PaintPanel(HDC dc, RECT rect, DWORD settings, int bevelWidth, COLORREF back);
void PaintGroupBox(HDC dc, const RECT& rect, const char* caption, HFONT font, COLORREF text, COLORREF back);

// A picture from a raw-data resource holding a JPEG (or any format that OLE
// decodes); nullptr when there is none or it cannot be decoded.
IPicture* LoadPicture(WORD resource);
// The picture unscaled at the top-left corner; the rest in `back`.
void PaintPicture(HDC dc, const RECT& rect, IPicture* picture, COLORREF back);

// A push button with an optional picture left of its caption. `active`: the
// button that Enter presses now, drawn with a dark outline.
void DrawBitBtn(const DRAWITEMSTRUCT& item, const char* caption, HBITMAP glyph,
                HFONT font, COLORREF text, bool active);

}  // namespace ui
