// A form's controls as its code sees them: found by identifier, their texts,
// visibility, enabled and checked states, and the gauge.
#include "Compressed.h"
#include "ui/FormsInternal.h"

using namespace ui;

namespace ui {

// Height -11 asks for characters 11 pixels high at 96 dpi: 11 × 72 / 96 ≈ 8.25, the 8 points the
// header promises.
const Font WindowText8 = {"MS Sans Serif", -11, false, DEFAULT_CHARSET, System(COLOR_WINDOWTEXT)};

void LoadMemoText(HWND memo, WORD resource) {
    Text text;
    // When the load fails, SetWindowTextA is never called, so the memo keeps the text it already
    // had.
    if (LoadCompressedResource(MAKEINTRESOURCEA(resource), text)) SetWindowTextA(memo, text.c_str());
}

}  // namespace ui

// Searches the design rows in order, so when an id appears twice only its first row is found; -1
// when there is none.
int TForm::IndexOf(WORD id) const {
    for (int i = 0; i < design_.count; ++i) {
        if (Row(i).id == id) return i;
    }
    return -1;
}

// Searches by handle; any window this form did not build gives -1, which SetChecked and
// RadioBecameChecked use to skip it.
int TForm::IndexOf(HWND hwnd) const {
    for (int i = 0; i < design_.count; ++i) {
        if (slots_[i].hwnd == hwnd) return i;
    }
    return -1;
}

HWND TForm::Item(WORD id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : slots_[i].hwnd;
}

void TForm::SetCaption(const char* text) {
    SetWindowTextA(hwnd_, text);
}

Text TForm::GetText(WORD id) const {
    HWND hwnd = Item(id);
    Text text;
    // The buffer gets length characters and GetWindowTextA gets room for one more, the terminator.
    // Resize then keeps only what was actually copied.
    const int length = GetWindowTextLengthA(hwnd);
    text.Resize(GetWindowTextA(hwnd, text.Buffer(length), length + 1));
    return text;
}

void TForm::SetText(WORD id, const char* text) {
    SetItemText(id, text);
    // The layer's own controls paint their captions.
    InvalidateRect(Item(id), nullptr, TRUE);
}

void TForm::SetItemText(WORD id, const char* text) {
    SetWindowTextA(Item(id), text);
}

void TForm::ClearLines(WORD id) { SetItemText(id, ""); }

void TForm::AddLines(WORD id, std::initializer_list<const char*> lines) {
    Text text = GetText(id);
    // Appends each line with CR LF: "a\r\n" plus {"b", "c"} becomes "a\r\nb\r\nc\r\n", set in one
    // call.
    for (const char* line : lines) (text += line) += "\r\n";
    SetItemText(id, text.c_str());
}

bool TForm::Visible(WORD id) const { return HasStyle(Item(id), WS_VISIBLE); }

void TForm::SetVisible(WORD id, bool visible) {
    // The focus is read before hiding, since hiding can move it.
    HWND hwnd = Item(id), focus = GetFocus();
    ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
    const Control& c = Row(IndexOf(id));
    // Only docked controls make their parent lay out again, so a hidden docked control gives up
    // its room.
    if (c.dock != Fixed) Realign(c.parent);
    if (!visible) PassFocusOn(hwnd, focus);
}

bool TForm::Enabled(WORD id) const { return IsWindowEnabled(Item(id)); }

void TForm::SetEnabled(WORD id, bool enabled) {
    HWND hwnd = Item(id), focus = GetFocus();
    EnableWindow(hwnd, enabled);
    if (!enabled) PassFocusOn(hwnd, focus);
}

void TForm::FocusControl(WORD id) {
    if (CanFocus(Item(id))) SetFocus(Item(id));
}

bool TForm::Checked(WORD id) const {
    return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm::SetChecked(WORD id, bool checked) {
    HWND hwnd = Item(id);
    if (checked && IsRadio(Row(IndexOf(id)).kind)) {
        // As a click would: the other radio buttons of the parent clear.
        for (HWND sibling = GetWindow(GetParent(hwnd), GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
            const int i = IndexOf(sibling);
            if (sibling != hwnd && i >= 0 && IsRadio(Row(i).kind)) SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    // For a radio button, this runs after its siblings are cleared, so RadioBecameChecked sees
    // exactly one checked.
    SendMessageA(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Refreshes the remembered states and tab stops of the parent's radio buttons; its result is
    // not used here.
    RadioBecameChecked(hwnd);
}

// The slot's object is read as the TGauge a Gauge row keeps there.
TGauge& TForm::Gauge(WORD id) { return *static_cast<TGauge*>(slots_[IndexOf(id)].object); }

void TForm::Repaint() {
    // RDW_UPDATENOW without RDW_INVALIDATE paints only what is already invalid, in children too.
    if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// A radio button reports a click only when it becomes checked. Its parent's
// radio buttons remember their state for the next click, and only the
// checked one is a tab stop.
bool TForm::RadioBecameChecked(HWND radio) {
    // The state remembered from before this refresh.
    const bool was = GetWindowLongPtrA(radio, GWLP_USERDATA) != 0;
    for (HWND sibling = GetWindow(GetParent(radio), GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        const int i = IndexOf(sibling);
        if (i < 0 || !IsRadio(Row(i).kind)) continue;
        const bool checked = SendMessageA(sibling, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetWindowLongPtrA(sibling, GWLP_USERDATA, checked);
        const LONG style = GetWindowLongA(sibling, GWL_STYLE);
        SetWindowLongA(sibling, GWL_STYLE, checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
    // True only when the radio goes from unchecked to checked. A click on an already checked radio
    // finds was set and returns false.
    return !was && GetWindowLongPtrA(radio, GWLP_USERDATA);
}
