#include "ui/Paint.h"
#include "ui/Dpi.h"
#include "ui/Forms.h"
#include "ui/Gdi.h"

namespace ui {

namespace {

struct CachedBrush { COLORREF colour; HBRUSH brush; };
struct CachedFont { const Font* font; int dpi; HFONT handle; };
CachedBrush brushes[12];
CachedFont fonts[24];  // the windows' fonts at two scales

// Where the transparent colour of a button picture is: its bottom-left pixel.
COLORREF TransparentColour(HDC image, const BITMAP& bm) { return GetPixel(image, 0, bm.bmHeight - 1); }

// Draws image `index` of a picture strip. The disabled look of a picture
// without its own disabled image is its shape embossed in the system's
// highlight and shadow colours.
void DrawGlyph(HDC dc, HBITMAP strip, int index, int width, int height, int x, int y, bool embossed) {
    BITMAP bm;
    GetObject(strip, sizeof bm, &bm);
    MemoryDC image(dc);
    Selected selectedImage(image, strip);
    GdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, nullptr));
    // Monochrome sources below stand for black and white, whatever colours
    // the button's owner left in the device context.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    {
        MemoryDC maskDC(dc);
        Selected selectedMask(maskDC, mask);
        // Colour to monochrome: the background colour becomes white, all else black.
        SetBkColor(image, TransparentColour(image, bm));
        BitBlt(maskDC, 0, 0, width, height, image, index * width, 0, SRCCOPY);
        if (!embossed) {
            BitBlt(dc, x, y, width, height, image, index * width, 0, SRCINVERT);
            BitBlt(dc, x, y, width, height, maskDC, 0, 0, SRCAND);
            BitBlt(dc, x, y, width, height, image, index * width, 0, SRCINVERT);
        }
    }
    // The mask's shape in the highlight and shadow colours; the system draws
    // from the bitmap itself, so it must be selected nowhere.
    if (embossed) {
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(mask)), 0, x, y, width, height,
                   DST_BITMAP | DSS_DISABLED);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

void DrawCaption(HDC dc, RECT rect, const char* caption, COLORREF text, bool disabled) {
    if (disabled) {
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption), 0, rect.left, rect.top,
                   rect.right - rect.left, rect.bottom - rect.top, DST_PREFIXTEXT | DSS_DISABLED);
        return;
    }
    SetTextColor(dc, text);
    DrawTextA(dc, caption, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

HBRUSH SolidBrush(COLORREF colour) {
    for (CachedBrush& b : brushes) {
        if (!b.brush) b = {colour, CreateSolidBrush(colour)};
        if (b.colour == colour) return b.brush;
    }
    return GetSysColorBrush(COLOR_BTNFACE);  // more colours than the windows use
}

HFONT FontHandle(const Font& font, int dpi) {
    for (CachedFont& f : fonts) {
        if (!f.handle) {
            f = {&font, dpi, CreateFontA(FontHeight(font, dpi), FontWidth(font, dpi), 0, 0, font.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                                    font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, font.pitchAndFamily, FontFace(font, dpi))};
        }
        if (f.font == &font && f.dpi == dpi) return f.handle;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Each bevel is `bevelWidth` rings of the shadow and highlight colours;
// the fill takes what they leave.
void PaintPanel(HDC dc, RECT rect, DWORD settings, int bevelWidth, COLORREF back) {
    for (DWORD bevel = OuterLowered; bevel <= InnerRaised; bevel <<= 1) {
        const UINT edge = bevel & (OuterLowered | InnerLowered) ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
        for (int ring = 0; ring < bevelWidth && (settings & bevel); ++ring) DrawEdge(dc, &rect, edge, BF_RECT | BF_ADJUST);
    }
    FillRect(dc, &rect, SolidBrush(back));
}

void PaintGroupBox(HDC dc, const RECT& rect, const char* caption, HFONT font, COLORREF text, COLORREF back, int indent) {
    FillRect(dc, &rect, SolidBrush(back));
    Selected selectedFont(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // An etched frame whose top runs through the middle of the caption.
    RECT frame = {rect.left + 1, rect.top + tm.tmHeight / 2, rect.right, rect.bottom};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    OffsetRect(&frame, -1, -1);
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!*caption) return;
    RECT label = {rect.left + indent, rect.top, rect.left + indent, rect.top + tm.tmHeight};
    DrawTextA(dc, caption, -1, &label, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SetBkMode(dc, OPAQUE);
    DrawTextA(dc, caption, -1, &label, DT_LEFT | DT_SINGLELINE);
}

IPicture* LoadPicture(WORD resource) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(resource), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return nullptr;
    const DWORD size = SizeofResource(nullptr, found);
    const void* data = LockResource(LoadResource(nullptr, found));
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!data || !copy) return nullptr;
    CopyMemory(GlobalLock(copy), data, size);
    GlobalUnlock(copy);
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.Out()))) {
        GlobalFree(copy);
        return nullptr;
    }
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.operator->(), size, FALSE, IID_IPicture, picture.OutVoid()))) return nullptr;
    return picture.Detach();
}

void PaintPicture(HDC dc, const RECT& rect, IPicture* picture, COLORREF back, int dpi) {
    OLE_HANDLE handle = 0;
    BITMAP bm = {};
    int width = 0, height = 0;
    if (picture && SUCCEEDED(picture->get_Handle(&handle))) {
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
        GetObject(bitmap, sizeof bm, &bm);
        width = Scale(bm.bmWidth, dpi);
        height = Scale(bm.bmHeight, dpi);
        MemoryDC image(dc);
        Selected selected(image, bitmap);
        // Larger than drawn: smoothed, not blocky.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, width, height, image, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
    const RECT right = {width, rect.top, rect.right, rect.bottom};
    const RECT below = {rect.left, height, width, rect.bottom};
    FillRect(dc, &right, SolidBrush(back));
    FillRect(dc, &below, SolidBrush(back));
}

void DrawBitBtn(const DRAWITEMSTRUCT& item, const char* caption, HBITMAP glyph,
                HFONT font, COLORREF text, bool active, int dpi) {
    HDC dc = item.hDC;
    const bool down = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    RECT r = item.rcItem;
    if (focused || active) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    InflateRect(&r, -2, -2);

    // Picture and caption side by side, 4 pixels (at 96 dpi) apart, centred together.
    Selected selectedFont(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT textSize = {0, 0, 0, 0};
    DrawTextA(dc, caption, -1, &textSize, DT_SINGLELINE | DT_CALCRECT);
    BITMAP bm = {};
    if (glyph) GetObject(glyph, sizeof bm, &bm);
    const int images = bm.bmWidth >= 2 * bm.bmHeight && bm.bmHeight ? 2 : 1;
    const int gw = bm.bmWidth / images, gh = bm.bmHeight;
    const int spacing = gw && *caption ? Scale(4, dpi) : 0;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int shift = down ? 1 : 0;
    const int gx = r.left + (width - gw - textSize.right - spacing + 1) / 2 + shift;
    if (glyph) {
        DrawGlyph(dc, glyph, disabled && images > 1 ? 1 : 0, gw, gh, gx,
                  r.top + (height - gh + 1) / 2 + shift, disabled && images == 1);
    }
    const int ty = r.top + (height - textSize.bottom + 1) / 2 + shift;
    const RECT textRect = {gx + gw + spacing, ty, gx + gw + spacing + textSize.right, ty + textSize.bottom};
    DrawCaption(dc, textRect, caption, text, disabled);

    if (focused) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -Scale(4, dpi), -Scale(4, dpi));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace ui
