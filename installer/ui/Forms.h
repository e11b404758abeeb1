// The installer's window layer: forms built from declarative descriptions.
//
// A form is described once, as data: the window itself (`ui::Window`) and one
// row per control (`ui::Control`), in pixels at 96 dpi, with the control's
// identifier (the program's own numbers), kind, parent, position, size, docking, caption
// and settings. `TForm` builds the window from that description, hidden,
// and gives the code of the form what it needs: texts, visibility, enabled
// and checked states, the gauge, modal showing, and one virtual function per
// event. Everything is ANSI. It carries exactly what the installer's three
// windows use and nothing more.
#pragma once
#include <windows.h>
#include <initializer_list>
#include "Text.h"
#include "ui/Gauge.h"

namespace ui {

// A colour as the descriptions write it: an RGB value, a system colour, or
// the parent's colour.
typedef DWORD Colour;
constexpr Colour Rgb(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (b << 16); }
constexpr Colour System(int index) { return 0x80000000u | index; }
constexpr Colour FromParent = 0x40000000u;
constexpr Colour SkyBlue = Rgb(166, 202, 240);
constexpr Colour BtnFace = System(COLOR_BTNFACE);

// A font: face, character height in pixels (negative, as in LOGFONT), bold,
// character set, text colour, and the pitch and family that pick a stand-in
// where the face is missing.
struct Font {
    const char* face;
    signed char height;
    bool bold;
    BYTE charset;
    Colour colour;
    BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
};

// The usual face of the windows' texts: MS Sans Serif at 8 points, in the
// window text's colour.
extern const Font WindowText8;

enum Kind : BYTE {
    Panel,        // bevelled container
    GroupBox,     // etched frame with a caption; container
    RadioGroup,   // group box whose RadioItem rows are its choices
    RadioItem,    // one choice of a RadioGroup; its click is the group's
    RadioButton,  // stand-alone radio button (its parent groups it)
    CheckBox,
    Edit,         // single-line text field
    Memo,         // multi-line text; word wrap unless it scrolls sideways
    Button,       // push button
    BitBtn,       // push button with a picture left of its caption
    Image,        // a JPEG from a raw-data resource, unscaled, at top-left
    Gauge,        // TGauge
    Label,        // a line of static text
    ListBox,      // list of texts; selection and double-click reach Changed
    ComboBox,     // drop-down list; a new selection reaches Changed
};

enum Dock : BYTE { Fixed, DockLeft, DockBottom, Fill };

// Settings of a control, or'ed together.
constexpr DWORD Hidden       = 0x0001;
constexpr DWORD Disabled     = 0x0002;
constexpr DWORD ReadOnly     = 0x0004;
constexpr DWORD NoTabStop    = 0x0008;
constexpr DWORD Default      = 0x0010;  // Enter presses it
constexpr DWORD Cancel       = 0x0020;  // Esc presses it
constexpr DWORD Checked      = 0x0040;
constexpr DWORD Centred      = 0x0080;  // every line centred
constexpr DWORD VScroll      = 0x0100;
constexpr DWORD Sunken       = 0x0200;  // the usual sunken border of a text field
constexpr DWORD OuterLowered = 0x0400;  // panel bevels
constexpr DWORD OuterRaised  = 0x0800;
constexpr DWORD InnerLowered = 0x1000;
constexpr DWORD InnerRaised  = 0x2000;
constexpr DWORD Sorted       = 0x4000;  // a list box keeps its items in order
constexpr DWORD Wide         = 0x8000;  // holds UTF-16 texts: names as the file system has them

enum ModalResult : BYTE { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO };

// One row of a window description.
struct Control {
    WORD id;              // the program's number for the control
    Kind kind;
    WORD parent;          // id of the parent control; 0: the window itself
    short left, top, width, height;  // in the parent's client area
    Dock dock;            // docked controls follow their parent; hidden ones take no room
    BYTE tab;             // place in the parent's tab order
    const char* caption;
    DWORD settings;
    Colour colour;        // background
    const Font* font;     // nullptr: the parent's
    WORD picture;         // BitBtn: bitmap; Image: JPEG; Memo: its text (raw data,
                          // compressed by tools/lznt1-compress); 0: none
    BYTE value;           // buttons: modal result; panels: bevel width
};

enum Border : BYTE {
    SingleBorder,  // fixed frame, caption with system menu and close box
    ToolWindow,    // fixed frame, small caption with a close box only
};

// The window itself. The form is centred on the screen.
struct Window {
    const char* className;   // the window class; tests find the window by it
    const char* caption;
    short width, height;     // client area
    Border border;
    Colour colour;
    const Font* font;
    WORD icon;               // 0: none
    const Control* controls;
    BYTE count;
};

// The modal result that the standard message box returns, and its buttons
// and icon as MessageBoxA takes them.
int MessageBoxText(const char* text, const char* caption, UINT flags);
// The box for an error that reaches the framework: the error's own text,
// the error icon, the application's title.
void ShowError(const char* text);
void SetApplicationTitle(const char* title);

}  // namespace ui

class TForm {
public:
    explicit TForm(const ui::Window& design) : design_(design) {}
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Builds the window and its controls, hidden, then runs FormCreate. The
    // first form created is the application's main form; later ones are
    // owned by it.
    void Create();
    HWND Handle() const { return hwnd_; }
    HWND Item(WORD id) const;

    void SetCaption(const char* text);  // the title bar
    Text GetText(WORD id) const;
    void SetText(WORD id, const char* text);
    // A memo's lines: each added line ends with CR LF. Lines added together
    // are one change of the memo's text, which lays out all its lines again
    // at each change.
    void ClearLines(WORD id);
    void AddLine(WORD id, const char* line) { AddLines(id, {line}); }
    void AddLines(WORD id, std::initializer_list<const char*> lines);
    bool Visible(WORD id) const;
    void SetVisible(WORD id, bool visible);  // docked siblings follow at once
    // A control that is hidden or disabled while it has the focus, or holds
    // the control that has it, passes the focus on to the next control that
    // can take it.
    bool Enabled(WORD id) const;
    void SetEnabled(WORD id, bool enabled);
    void FocusControl(WORD id);  // when it can take the focus
    bool Checked(WORD id) const;
    void SetChecked(WORD id, bool checked);
    TGauge& Gauge(WORD id);
    // Paints every invalid part of the window now, for work that runs
    // without the message loop.
    void Repaint();

    // Shows the form; FormShow runs just before it becomes visible.
    void Show();
    // Shows the form modally, the other windows of the program disabled,
    // until ModalResult is set; hides it again and returns ModalResult. The
    // controls keep their state from one showing to the next.
    int ShowModal();
    // A modal form ends with mrCancel; the main form ends the program.
    void Close();
    int ModalResult = ui::mrNone;

    // The message loop: shows the main form and runs until it is closed.
    static int Run(TForm& main);
    // Handles every message that is waiting, and returns: a form shown by
    // work that runs without the message loop is then drawn on the screen.
    static void ProcessMessages();

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    // A button, check box or radio button was clicked (a radio button only
    // when it becomes checked; a radio group's item reports the group). A
    // button's modal result is set before this runs.
    virtual void Clicked(WORD) {}
    // A list box or drop-down list notified its form: the control and the
    // notification code (LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE, ...).
    virtual void Changed(WORD, WORD) {}

private:
    struct Slot {
        HWND hwnd;
        void* object;  // BitBtn: glyph bitmap; Image: IPicture; Gauge: TGauge; Memo: filled
    };
    static const int MaxControls = 20;

    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM);
    static bool Pump(int& exitCode);
    void FillMemos();
    static TForm* FormOf(HWND hwnd);

    LRESULT Message(UINT msg, WPARAM wp, LPARAM lp);
    void CreateControl(int index);
    void SetTabOrder();
    void DockAll();
    void Realign(WORD parent);
    // Scaling to the display: the window's dpi, and the layout, fonts and
    // pictures that follow it.
    void Dress(int index);
    void Rescale(int dpi);
    void TakeDpi(int dpi, const RECT& suggested);
    void SetItemText(WORD id, const char* text);
    void Command(WORD id, WORD code, HWND control);
    void Press(int index);
    bool RadioBecameChecked(HWND radio);
    void RefreshDefaultButtons();
    bool Key(const MSG& msg);
    bool Accelerator(char c);
    bool CanFocus(HWND hwnd) const;
    void PassFocusOn(HWND control, HWND focus);
    int ButtonToPress(DWORD setting, HWND focus) const;
    void Activate(bool active);

    int IndexOf(WORD id) const;
    int IndexOf(HWND hwnd) const;
    const ui::Control& Row(int index) const { return design_.controls[index]; }
    COLORREF BackColour(int index) const;
    COLORREF TextColour(int index) const;
    const ui::Font& FontOf(int index) const;
    LRESULT ControlColours(HDC dc, HWND control);
    void EraseBackground(HDC dc);
    void PaintControl(int index, HDC dc);
    void DrawButton(const DRAWITEMSTRUCT& item);

    const ui::Window& design_;
    HWND hwnd_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the form was left
    int dpi_ = 96;          // what the window is laid out for
    bool modal_ = false;
    Slot slots_[MaxControls] = {};
};
