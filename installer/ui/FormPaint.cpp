// A form's colours and fonts as its description gives them, and the painting
// of its owner-drawn buttons and of the layer's own controls (ui/Paint.h
// draws them).
#include "ui/FormsInternal.h"
#include "ui/Gdi.h"
#include "ui/Paint.h"

using namespace ui;

namespace {

COLORREF ToRgb(Colour colour) { return colour & 0x80000000u ? GetSysColor(colour & 0xFF) : colour; }

}  // namespace

void TForm::EraseBackground(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, SolidBrush(ToRgb(design_.colour)));
}

COLORREF TForm::BackColour(int index) const {
    Colour colour = Row(index).colour;
    while (colour == FromParent) {
        const WORD parent = Row(index).parent;
        if (!parent) return ToRgb(design_.colour);
        index = IndexOf(parent);
        colour = Row(index).colour;
    }
    return ToRgb(colour);
}

const Font& TForm::FontOf(int index) const {
    for (; index >= 0; index = Row(index).parent ? IndexOf(Row(index).parent) : -1) {
        if (Row(index).font) return *Row(index).font;
    }
    return *design_.font;
}

COLORREF TForm::TextColour(int index) const { return ToRgb(FontOf(index).colour); }

LRESULT TForm::ControlColours(HDC dc, HWND control) {
    const int i = IndexOf(control);
    if (i < 0) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    const COLORREF back = BackColour(i);
    SetTextColor(dc, TextColour(i));
    SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(SolidBrush(back));
}

void TForm::PaintControl(int index, HDC dc) {
    const Control& c = Row(index);
    HWND hwnd = slots_[index].hwnd;
    RECT r;
    GetClientRect(hwnd, &r);
    switch (c.kind) {
    case Panel:
        PaintPanel(dc, r, c.settings, BevelWidth(c, dpi_), BackColour(index));
        break;
    case GroupBox:
    case RadioGroup: {
        char caption[128];
        GetWindowTextA(hwnd, caption, sizeof caption);
        PaintGroupBox(dc, r, caption, FontHandle(FontOf(index), dpi_), TextColour(index), BackColour(index), Scale(8, dpi_));
        break;
    }
    case Image:
        PaintPicture(dc, r, static_cast<IPicture*>(slots_[index].object), BackColour(index), dpi_);
        break;
    case ui::Gauge:
        static_cast<TGauge*>(slots_[index].object)->Paint(dc, r, FontHandle(FontOf(index), dpi_), TextColour(index));
        break;
    default:
        break;
    }
}

void TForm::DrawButton(const DRAWITEMSTRUCT& item) {
    const int i = IndexOf(item.hwndItem);
    if (i < 0) return;
    char caption[64];
    GetWindowTextA(item.hwndItem, caption, sizeof caption);
    DrawBitBtn(item, caption, static_cast<HBITMAP>(slots_[i].object), FontHandle(FontOf(i), dpi_), TextColour(i),
               ButtonToPress(Default, GetFocus()) == i, dpi_);
}

// The layer's own controls: containers pass their children's notifications
// on to the form; each paints itself from its row of the description.
LRESULT CALLBACK TForm::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageA(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    case WM_ERASEBKGND:
        return 1;
    // The font that a control of the layer paints its caption in, for
    // whoever asks, as the system's controls answer.
    case WM_SETFONT:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wp));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    case WM_PAINT: {
        PaintDC dc(hwnd);
        TForm* form = FormOf(hwnd);
        const int i = form ? form->IndexOf(hwnd) : -1;
        if (i >= 0) form->PaintControl(i, dc);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}
