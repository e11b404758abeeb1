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
// Fonts are made for a dpi.
HFONT FontHandle(const Font& font, int dpi);

void PaintPanel(HDC dc, RECT rect, DWORD settings, int bevelWidth, COLORREF back);
// The caption starts `indent` pixels from the left.
void PaintGroupBox(HDC dc, const RECT& rect, const char* caption, HFONT font, COLORREF text, COLORREF back, int indent);

// A picture from a raw-data resource holding a JPEG (or any format that OLE
// decodes); nullptr when there is none or it cannot be decoded.
IPicture* LoadPicture(WORD resource);
// The picture at the top-left corner, at its size for 96 dpi scaled to
// `dpi`; the rest in `back`.
void PaintPicture(HDC dc, const RECT& rect, IPicture* picture, COLORREF back, int dpi);

// A push button with an optional picture left of its caption. `active`: the
// button that Enter presses now, drawn with a dark outline. The picture is
// drawn as it is: it comes in a size for the dpi.
void DrawBitBtn(const DRAWITEMSTRUCT& item, const char* caption, HBITMAP glyph,
                HFONT font, COLORREF text, bool active, int dpi);

}  // namespace ui
