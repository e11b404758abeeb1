// A small program on the installer's window layer, for the tests of what
// the layer does beyond the main window: modal showing with modal results,
// the disabled owner, default and cancel buttons, accelerators, radio
// buttons that report becoming checked, state kept between showings, a
// gauge that paints itself while no message loop runs, and a button that
// hides itself while it has the focus.
//
// Every event is appended to the read-only field Log as "name;".
#include "ControlIds.h"
#include "ui/Forms.h"

using namespace ui;

namespace {

enum ProbeControl : WORD {
    Probe_Show = 1, Probe_Log, Probe_GaugeRun, Probe_Gauge, Probe_Hide, Probe_Dpi,
    Dialog_Next = 11, Dialog_Cancel, Dialog_Ok, Dialog_Check, Dialog_Group, Dialog_Accept, Dialog_Refuse,
};

const Font Sans8 = {"MS Sans Serif", -11, false, DEFAULT_CHARSET, System(COLOR_WINDOWTEXT)};
const Font WhiteBold8 = {"MS Sans Serif", -11, true, DEFAULT_CHARSET, Rgb(255, 255, 255)};

const Control MainControls[] = {
//  control         kind    parent left top width height dock  tab caption   settings                   colour   font         picture value
  {Probe_Show,     Button, 0,      10, 10,  75, 25,    Fixed, 0, "Show",    Default,                   BtnFace, nullptr,     0,      0},
  {Probe_GaugeRun, Button, 0,     100, 10,  75, 25,    Fixed, 1, "Gauge",   0,                         BtnFace, nullptr,     0,      0},
  {Probe_Log,      Edit,   0,      10, 45, 380, 21,    Fixed, 2, "",        ReadOnly | Sunken,         BtnFace, nullptr,     0,      0},
  {Probe_Gauge,    Gauge,  0,      10, 80, 200, 22,    Fixed, 3, "",        Hidden,                    BtnFace, &WhiteBold8, 0,      0},
  {Probe_Hide,     Button, 0,     190, 10,  75, 25,    Fixed, 1, "Hide",    0,                         BtnFace, nullptr,     0,      0},
  {Probe_Dpi,      Button, 0,     280, 10,  75, 25,    Fixed, 4, "192 dpi", 0,                         BtnFace, nullptr,     0,      0},
};
const Window MainWindow = {"TProbeMain", "probe", 400, 120, SingleBorder, SkyBlue, &Sans8, 0, MainControls, 6};

const Control DialogControls[] = {
//  control         kind         parent        left top width height dock  tab caption    settings             colour      font     picture     value
  {Dialog_Next,    BitBtn,      0,            130, 85,  75, 25,    Fixed, 0, "&Next",    Default | Disabled,  BtnFace,    nullptr, IDB_NEXT,   mrYes},
  {Dialog_Cancel,  BitBtn,      0,            215, 85,  75, 25,    Fixed, 1, "C&ancel",  Cancel,              BtnFace,    nullptr, IDB_CANCEL, mrCancel},
  {Dialog_Ok,      BitBtn,      0,             10, 85,  75, 25,    Fixed, 2, "OK",       0,                   BtnFace,    nullptr, IDB_OK,     mrOk},
  {Dialog_Check,   CheckBox,    0,             10,  5, 120, 17,    Fixed, 3, "check",    Checked,             FromParent, nullptr, 0,          0},
  {Dialog_Group,   GroupBox,    0,             10, 30, 280, 45,    Fixed, 4, "",         0,                   FromParent, nullptr, 0,          0},
  {Dialog_Accept,  RadioButton, Dialog_Group,  12, 15, 113, 17,    Fixed, 0, "Accept",   0,                   FromParent, nullptr, 0,          0},
  {Dialog_Refuse,  RadioButton, Dialog_Group, 143, 15, 113, 17,    Fixed, 1, "Refuse",   Checked,             FromParent, nullptr, 0,          0},
};
const Window DialogWindow = {"TProbeDialog", "dialog", 300, 120, ToolWindow, SkyBlue, &Sans8, 0, DialogControls, 7};

class TProbeMain : public TForm {
public:
    TProbeMain() : TForm(MainWindow) {}
    void Log(const char* event) {
        Text text = GetText(Probe_Log);
        text += event;
        text += ";";
        SetText(Probe_Log, text.c_str());
    }

protected:
    void Clicked(WORD control) override;

private:
    void RunGauge();
    void MoveToLargerScreen();
};

class TProbeDialog : public TForm {
public:
    TProbeDialog() : TForm(DialogWindow) {}

protected:
    void Clicked(WORD control) override;
};

TProbeMain* Main;
TProbeDialog* Dialog;

void TProbeMain::Clicked(WORD control) {
    if (control == Probe_Show) {
        char event[32];
        wsprintfA(event, "result=%d", Dialog->ShowModal());
        Log(event);
    }
    if (control == Probe_GaugeRun) RunGauge();
    if (control == Probe_Hide) SetVisible(Probe_Hide, false);  // with the focus, as a user presses it
    if (control == Probe_Dpi) MoveToLargerScreen();
}

// What the system sends when the window is dragged onto a screen at 192 dpi:
// the new dpi, and a suggested rectangle twice as large at the same place.
// The log then gets the height of the field's new font.
void TProbeMain::MoveToLargerScreen() {
    RECT r;
    GetWindowRect(Handle(), &r);
    r.right += r.right - r.left;
    r.bottom += r.bottom - r.top;
    SendMessageA(Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&r));
    LOGFONTA font;
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Item(Probe_Log), WM_GETFONT, 0, 0)), sizeof font, &font);
    char event[32];
    wsprintfA(event, "font=%ld", font.lfHeight);
    Log(event);
}

bool Near(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) < 24 && abs(GetGValue(a) - GetGValue(b)) < 24 &&
           abs(GetBValue(a) - GetBValue(b)) < 24;
}

// As the extraction does: progress without the message loop. At 30% the
// screen must already show the bar over 30% of the gauge's width. It stops
// at 50%, where the bar's edge runs through the middle of the percentage.
void TProbeMain::RunGauge() {
    SetVisible(Probe_Gauge, true);
    TGauge& gauge = Gauge(Probe_Gauge);
    gauge.SetProgress(0);
    gauge.SetMaxValue(10);
    bool painted = false;
    for (int file = 1; file <= 10; ++file) {
        gauge.AddProgress(1);
        if (file == 3) {
            HWND hwnd = Item(Probe_Gauge);
            HDC dc = GetDC(hwnd);
            RECT r;
            GetClientRect(hwnd, &r);
            painted = Near(GetPixel(dc, r.right / 4, 2), GetSysColor(COLOR_ACTIVECAPTION)) &&
                      Near(GetPixel(dc, r.right * 2 / 5, 2), GetSysColor(COLOR_BTNFACE));
            ReleaseDC(hwnd, dc);
        }
        Sleep(20);
    }
    gauge.SetMaxValue(100);
    gauge.SetProgress(50);
    Log(painted ? "gauge=painted" : "gauge=stale");
}

void TProbeDialog::Clicked(WORD control) {
    if (control == Dialog_Accept || control == Dialog_Refuse) {
        Main->Log(control == Dialog_Accept ? "accept" : "refuse");
        SetEnabled(Dialog_Next, Checked(Dialog_Accept));
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Main = new TProbeMain;
    Main->Create();
    Dialog = new TProbeDialog;
    Dialog->Create();
    return TForm::Run(*Main);
}
