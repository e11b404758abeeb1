// A form's window and controls from its description, their layout, docking,
// and the layout again when the window's display scale changes.
#include "ui/FormsInternal.h"
#include "ui/Paint.h"

using namespace ui;

HWND ui::mainWindow;

namespace {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// How each kind of control is made: its window class and styles. A tab stop
// may be switched off by its row; a radio button is one only while checked.
// Those that hold controls clip them and are control parents for Tab.
struct KindTraits {
    const char* windowClass;
    DWORD style;
};
const KindTraits Traits[] = {
    /* Panel       */ {"TPanel",      WS_CLIPCHILDREN},
    /* GroupBox    */ {"TGroupBox",   WS_CLIPCHILDREN},
    /* RadioGroup  */ {"TRadioGroup", WS_CLIPCHILDREN},
    /* RadioItem   */ {"BUTTON",      BS_AUTORADIOBUTTON | WS_TABSTOP},
    /* RadioButton */ {"BUTTON",      BS_AUTORADIOBUTTON | WS_TABSTOP},
    /* CheckBox    */ {"BUTTON",      BS_AUTOCHECKBOX | WS_TABSTOP},
    /* Edit        */ {"EDIT",        ES_AUTOHSCROLL | WS_TABSTOP},
    /* Memo        */ {"EDIT",        ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP},
    /* Button      */ {"BUTTON",      BS_OWNERDRAW | WS_TABSTOP},
    /* BitBtn      */ {"BUTTON",      BS_OWNERDRAW | WS_TABSTOP},
    /* Image       */ {"TImage",      0},
    /* Gauge       */ {"TGauge",      0},
    /* Label       */ {"STATIC",      SS_NOPREFIX},
    /* ListBox     */ {"LISTBOX",     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP},
    /* ComboBox    */ {"COMBOBOX",    CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
};
// The window classes of the layer's own controls, in the order of Traits.
const Kind OwnClasses[] = {Panel, GroupBox, RadioGroup, Image, Gauge};

// A panel's docked controls stay inside its bevels.
int BevelInset(const Control& panel, int dpi) {
    const int width = BevelWidth(panel, dpi);
    int inset = 0;
    if (panel.settings & (OuterLowered | OuterRaised)) inset += width;
    if (panel.settings & (InnerLowered | InnerRaised)) inset += width;
    return inset;
}

}  // namespace

void TForm::Create() {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ControlProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    if (!mainWindow) {
        for (Kind kind : OwnClasses) {
            wc.lpszClassName = Traits[kind].windowClass;
            RegisterClassA(&wc);
        }
    }
    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = design_.className;
    wc.hIcon = design_.icon ? LoadIconA(Instance(), MAKEINTRESOURCEA(design_.icon)) : nullptr;
    RegisterClassA(&wc);

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = design_.border == ToolWindow ? WS_EX_TOOLWINDOW : 0;
    CreateWindowExA(exStyle, design_.className, design_.caption, style, 0, 0, 0, 0, mainWindow, nullptr, Instance(), this);
    if (!mainWindow) mainWindow = hwnd_;
    // Laid out for the dpi of the screen it opens on, the middle of the
    // main one, whose frame the system's metrics describe.
    dpi_ = DpiOf(hwnd_);
    RECT r = {0, 0, Scale(design_.width, dpi_), Scale(design_.height, dpi_)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                 width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    for (int i = 0; i < design_.count; ++i) CreateControl(i);
    SetTabOrder();
    DockAll();
    FormCreate();
}

void TForm::DockAll() {
    Realign(0);
    for (int i = 0; i < design_.count; ++i) {
        if (Row(i).kind == Panel) Realign(Row(i).id);
    }
}

void TForm::CreateControl(int index) {
    const Control& c = Row(index);
    const KindTraits& traits = Traits[c.kind];
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | traits.style;
    DWORD exStyle = traits.style & WS_CLIPCHILDREN ? WS_EX_CONTROLPARENT : 0;
    if (!(c.settings & Hidden)) style |= WS_VISIBLE;
    if (c.settings & Disabled) style |= WS_DISABLED;
    if (c.settings & ReadOnly) style |= ES_READONLY;
    if (c.settings & Centred) style |= ES_CENTER;
    if (c.settings & VScroll) style |= WS_VSCROLL;
    if (c.settings & Sorted) style |= LBS_SORT;
    if (c.settings & Sunken) exStyle |= WS_EX_CLIENTEDGE;
    const bool checked = c.settings & ui::Checked;
    if (IsRadio(c.kind) ? !checked : c.settings & NoTabStop) style &= ~WS_TABSTOP;

    HWND parent = c.parent ? Item(c.parent) : hwnd_;
    HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id));
    const RECT r = ScaledPlace(c, dpi_);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HWND hwnd;
    if (c.settings & Wide) {
        // Only system controls: their captions in the descriptions are ASCII.
        wchar_t windowClass[16], caption[64];
        MultiByteToWideChar(CP_ACP, 0, traits.windowClass, -1, windowClass, 16);
        MultiByteToWideChar(CP_ACP, 0, c.caption, -1, caption, 64);
        hwnd = CreateWindowExW(exStyle, windowClass, caption, style, r.left, r.top, width, height, parent, id,
                               Instance(), nullptr);
    } else {
        hwnd = CreateWindowExA(exStyle, traits.windowClass, c.caption, style, r.left, r.top, width, height, parent,
                               id, Instance(), nullptr);
    }
    Slot& slot = slots_[index];
    slot.hwnd = hwnd;
    Dress(index);
    if (checked) {
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 1);  // what RadioBecameChecked compares with
    }
    if (c.kind == Image) slot.object = LoadPicture(c.picture);
    if (c.kind == ui::Gauge) {
        TGauge* gauge = new TGauge;
        gauge->Attach(hwnd);
        slot.object = gauge;
    }
}

// A control's font, and a button's picture, for the form's dpi.
void TForm::Dress(int index) {
    Slot& slot = slots_[index];
    SendMessageA(slot.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(FontOf(index), dpi_)), FALSE);
    const Control& c = Row(index);
    if (c.kind == BitBtn && c.picture) {
        if (slot.object) DeleteObject(slot.object);
        slot.object = LoadButtonPicture(c.picture, dpi_);
    }
}

// The window moved to a screen of another scale: every control in its
// place, with its font and picture, for the new dpi; then one repaint.
void TForm::Rescale(int dpi) {
    dpi_ = dpi;
    for (int i = 0; i < design_.count; ++i) {
        const RECT r = ScaledPlace(Row(i), dpi_);
        SetWindowPos(slots_[i].hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Dress(i);
    }
    DockAll();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The tab order is the order of the siblings: each control goes to the end
// of its parent's list, in ascending tab places.
void TForm::SetTabOrder() {
    int last = 0;
    for (int i = 0; i < design_.count; ++i) last = Row(i).tab > last ? Row(i).tab : last;
    for (int tab = 0; tab <= last; ++tab) {
        for (int i = 0; i < design_.count; ++i) {
            if (Row(i).tab == tab) {
                SetWindowPos(slots_[i].hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    }
}

// Docking: controls docked to the bottom first, the lowest one outermost;
// then those docked left, the leftmost outermost; a filling control takes
// what is left. A hidden control takes no room.
void TForm::Realign(WORD parent) {
    RECT room;
    GetClientRect(parent ? Item(parent) : hwnd_, &room);
    if (parent) {
        const Control& holder = Row(IndexOf(parent));
        const int inset = holder.kind == Panel ? BevelInset(holder, dpi_) : 0;
        InflateRect(&room, -inset, -inset);
    }
    const Dock passes[] = {DockBottom, DockLeft, Fill};
    for (Dock dock : passes) {
        auto outermostFirst = [&](int i) { return dock == DockBottom ? -Row(i).top : Row(i).left; };
        int order[MaxControls];
        int count = 0;
        for (int i = 0; i < design_.count; ++i) {
            const Control& c = Row(i);
            if (c.parent != parent || c.dock != dock || !HasStyle(slots_[i].hwnd, WS_VISIBLE)) continue;
            int at = count++;
            for (; at > 0 && outermostFirst(order[at - 1]) > outermostFirst(i); --at) order[at] = order[at - 1];
            order[at] = i;
        }
        for (int k = 0; k < count; ++k) {
            const Control& c = Row(order[k]);
            RECT place = room;
            if (dock == DockBottom) room.bottom = place.top = place.bottom - Scale(c.height, dpi_);
            if (dock == DockLeft) room.left = place.right = place.left + Scale(c.width, dpi_);
            MoveWindow(slots_[order[k]].hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        }
    }
}

// Dragged onto a screen of another scale: the rectangle that the system
// suggests, and the layout for the new dpi.
void TForm::TakeDpi(int dpi, const RECT& suggested) {
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Rescale(dpi);
}
