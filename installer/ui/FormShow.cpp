// Showing and closing a form, modal or not, and the message loop that runs
// while forms show.
#include "ui/FormsInternal.h"

using namespace ui;

namespace {

HWND lastFocus;  // focus after the previous message, to notice changes

}  // namespace

// A memo's text from its resource, at the form's first showing: a memo lays
// out all its lines when it gets its text, and a form that is never shown
// need not pay for that before the first window appears.
void TForm::FillMemos() {
    for (int i = 0; i < design_.count; ++i) {
        const Control& c = Row(i);
        if (c.kind != Memo || !c.picture || slots_[i].object) continue;
        LoadMemoText(slots_[i].hwnd, c.picture);
        slots_[i].object = slots_[i].hwnd;  // filled
    }
}

void TForm::Show() {
    FillMemos();
    FormShow();
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
}

int TForm::ShowModal() {
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    if (owner) EnableWindow(owner, FALSE);
    modal_ = true;
    ModalResult = mrNone;
    Show();
    int exitCode;
    while (ModalResult == mrNone) {
        if (!Pump(exitCode)) {
            PostQuitMessage(exitCode);  // for the loop outside
            break;
        }
    }
    if (owner) EnableWindow(owner, TRUE);  // before hiding, so that the owner is activated
    ShowWindow(hwnd_, SW_HIDE);
    modal_ = false;
    return ModalResult;
}

void TForm::Close() {
    if (modal_) {
        ModalResult = mrCancel;
    } else if (hwnd_ == mainWindow) {
        DestroyWindow(hwnd_);
    } else {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

int TForm::Run(TForm& main) {
    main.Show();
    int exitCode = 0;
    while (Pump(exitCode)) {}
    return exitCode;
}

void TForm::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// One message of the thread: the keyboard interface of the forms first.
bool TForm::Pump(int& exitCode) {
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        exitCode = static_cast<int>(msg.wParam);
        return false;
    }
    TForm* form = nullptr;
    if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSCHAR) form = FormOf(msg.hwnd);
    if (!form || !form->Key(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    HWND focus = GetFocus();
    if (focus != lastFocus) {
        lastFocus = focus;
        if (TForm* focused = FormOf(focus)) focused->RefreshDefaultButtons();
    }
    return true;
}

TForm* TForm::FormOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root || reinterpret_cast<WNDPROC>(GetWindowLongPtrA(root, GWLP_WNDPROC)) != FormProc) return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}
