// A form's messages, the commands of its controls, and its keyboard
// interface: Tab, arrows, Enter, Esc, accelerator letters, and where the
// focus goes.
#include "ui/FormsInternal.h"

using namespace ui;

namespace {

bool IsPushButton(Kind kind) { return kind == Button || kind == BitBtn; }

// The accelerator letter of a caption ("&Next" gives N), or 0.
char AcceleratorOf(const char* caption) {
    for (const char* p = caption; *p; ++p) {
        if (*p != '&') continue;
        if (*++p != '&') return *p;
    }
    return 0;
}

char Upper(char c) { return static_cast<char>(reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<BYTE>(c)))))); }

}  // namespace

// ---- messages and events ----------------------------------------------------

LRESULT CALLBACK TForm::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        TForm* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    TForm* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return form ? form->Message(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT TForm::Message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wp));
        return 1;
    case WM_COMMAND:
        Command(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
        return 0;
    case WM_DRAWITEM:
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return ControlColours(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_ACTIVATE:
        Activate(LOWORD(wp) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DPICHANGED:
        TakeDpi(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_DESTROY:
        if (hwnd_ == mainWindow) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd_, msg, wp, lp);
    }
}

void TForm::Press(int index) {
    if (Row(index).value) ModalResult = Row(index).value;
    Clicked(Row(index).id);
}

void TForm::Command(WORD id, WORD code, HWND control) {
    const int i = IndexOf(id);
    if (i < 0) return;
    const Kind kind = Row(i).kind;
    if (IsPushButton(kind) && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) Press(i);
    if (kind == CheckBox && code == BN_CLICKED) Clicked(id);
    if (IsRadio(kind) && code == BN_CLICKED && RadioBecameChecked(control)) {
        Clicked(kind == RadioItem ? Row(i).parent : id);
    }
    if (kind == ListBox || kind == ComboBox) Changed(id, code);
}

// Only the button that Enter would press wears the dark outline: it moves
// with the focus.
void TForm::RefreshDefaultButtons() {
    for (int i = 0; i < design_.count; ++i) {
        if (Row(i).settings & Default) InvalidateRect(slots_[i].hwnd, nullptr, FALSE);
    }
}

void TForm::Activate(bool active) {
    HWND focus = GetFocus();
    if (!active) {
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
        return;
    }
    if (!focus_ || !IsChild(hwnd_, focus_) || !CanFocus(focus_)) focus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    SetFocus(focus_ ? focus_ : hwnd_);
}

// ---- keyboard ---------------------------------------------------------------

bool TForm::CanFocus(HWND hwnd) const {
    if (!hwnd || !IsWindowVisible(hwnd)) return false;
    for (HWND h = hwnd;; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) return false;
        if (h == hwnd_) return true;
    }
}

// The system leaves a disabled control without the focus, or gives the
// focus of a hidden one to its parent: either way the window would get no
// more keys. `focus` is the control that had it before `control` changed.
void TForm::PassFocusOn(HWND control, HWND focus) {
    if (!focus || (focus != control && !IsChild(control, focus)) || CanFocus(focus)) return;
    HWND next = focus;
    for (int i = 0; i < MaxControls; ++i) {
        next = GetNextDlgTabItem(hwnd_, next, FALSE);
        if (!next || next == focus || CanFocus(next)) break;
    }
    SetFocus(next && CanFocus(next) ? next : hwnd_);
}

// The button that Enter (setting Default) or Esc (Cancel) presses: for
// Enter a focused push button itself, otherwise the first visible and
// enabled button with that setting; -1 when there is none.
int TForm::ButtonToPress(DWORD setting, HWND focus) const {
    const int focused = IndexOf(focus);
    if (setting == Default && focused >= 0 && IsPushButton(Row(focused).kind)) return focused;
    for (int i = 0; i < design_.count; ++i) {
        if ((Row(i).settings & setting) && CanFocus(slots_[i].hwnd)) return i;
    }
    return -1;
}

// Tab and Shift+Tab move through the tab stops, arrows through a group of
// radio buttons, Enter and Esc press the default and the cancel button, an
// accelerator letter clicks its control. A control that asks for a key
// (a memo takes Enter and Esc) gets it.
bool TForm::Key(const MSG& msg) {
    HWND focus = msg.hwnd;
    const UINT code = focus != hwnd_ ? static_cast<UINT>(SendMessageA(focus, WM_GETDLGCODE, 0, 0)) : 0;
    if (msg.message == WM_SYSCHAR) return Accelerator(static_cast<char>(msg.wParam));
    if (msg.message == WM_CHAR) return !(code & DLGC_WANTCHARS) && Accelerator(static_cast<char>(msg.wParam));
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB || GetKeyState(VK_CONTROL) < 0) return false;
        HWND next = GetNextDlgTabItem(hwnd_, focus == hwnd_ ? nullptr : focus, GetKeyState(VK_SHIFT) < 0);
        if (next) SetFocus(next);
        return true;
    }
    case VK_RETURN:
    case VK_ESCAPE: {
        // An open drop-down list takes them to close itself.
        const int i = IndexOf(focus);
        if (code & DLGC_WANTALLKEYS || (i >= 0 && Row(i).kind == ComboBox && SendMessageA(focus, CB_GETDROPPEDSTATE, 0, 0)))
            return false;
        const int button = ButtonToPress(msg.wParam == VK_RETURN ? Default : Cancel, focus);
        if (button >= 0) Press(button);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS || !(code & DLGC_RADIOBUTTON)) return false;
        HWND next = GetNextDlgGroupItem(hwnd_, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        if (next && next != focus) {
            SetFocus(next);
            SendMessageA(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TForm::Accelerator(char c) {
    const char wanted = Upper(c);
    for (int i = 0; i < design_.count; ++i) {
        const Kind kind = Row(i).kind;
        HWND hwnd = slots_[i].hwnd;
        if (!(IsPushButton(kind) || kind == CheckBox || IsRadio(kind)) || !CanFocus(hwnd)) continue;
        char caption[64];
        GetWindowTextA(hwnd, caption, sizeof caption);
        const char letter = AcceleratorOf(caption);
        if (!letter || Upper(letter) != wanted) continue;
        if (IsPushButton(kind)) {
            Press(i);
        } else {
            SetFocus(hwnd);
            SendMessageA(hwnd, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}
