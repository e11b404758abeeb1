#include "Unit2.h"
#include "ControlIds.h"
#include "LicencjaTXnl.h"
#include "MyTools.h"
#include "Unit3.h"
#include "Unattended.h"
#include "ui/DirChooser.h"

using namespace ui;

TForm2* Form2;

namespace {

const Font BlueBold10  = {"MS Sans Serif", -13, true, DEFAULT_CHARSET, Rgb(0, 0, 255)};
const Font WhiteBold8  = {"MS Sans Serif", -11, true, DEFAULT_CHARSET, Rgb(255, 255, 255)};
const Font Black8      = {"MS Sans Serif", -11, false, DEFAULT_CHARSET, Rgb(0, 0, 0)};

const Control Form2Controls[] = {
//  control          kind        parent           left  top width height dock       tab caption               settings                          colour      font          picture     value
  {Form2_Panel1,    Panel,      0,                  0,   0,   1, 316, DockLeft,   3, "",                   OuterLowered,                     BtnFace,    nullptr,      0,          2},
  {Form2_Image2,    Image,      0,                  1,   0, 214, 316, DockLeft,   6, "",                   0,                                FromParent, nullptr,      IDR_SIDE,   0},
  {Form2_Panel2,    Panel,      0,                219,   3, 334, 233, Fixed,      4, "",                   OuterLowered,                     BtnFace,    nullptr,      0,          1},
  {Form2_M1,        Memo,       Form2_Panel2,       1,   1, 332, 200, Fill,       0, "",                   ReadOnly | Centred | Sunken,      SkyBlue,    &BlueBold10,  0,          0},
  {Form2_G1,        Gauge,      Form2_Panel2,       1, 201, 332,  22, DockBottom, 2, "",                   Hidden,                           BtnFace,    &WhiteBold8,  0,          0},
  {Form2_Panel3,    Panel,      Form2_Panel2,       1, 223, 332,   9, DockBottom, 1, "",                   Hidden | InnerLowered,            BtnFace,    nullptr,      0,          1},
  {Form2_RG1,       RadioGroup, Form2_Panel3,       5,   2, 322,  42, Fixed,      0, "Language version:",  Disabled,                         FromParent, nullptr,      0,          0},
  // Two columns below the caption.
  {Form2_RG1Item1,  RadioItem,  Form2_RG1,          8,  14, 156,  24, Fixed,      0, "Polish",             Disabled,                         FromParent, nullptr,      0,          0},
  {Form2_RG1Item2,  RadioItem,  Form2_RG1,        164,  14, 156,  24, Fixed,      1, "English",            Disabled | Checked,               FromParent, nullptr,      0,          0},
  {Form2_GroupBox1, GroupBox,   0,                219, 238, 336,  44, Fixed,      2, "Target folder:",     0,                                FromParent, &WindowText8, 0,          0},
  {Form2_Edit1,     Edit,       Form2_GroupBox1,    7,  16, 243,  21, Fixed,      0, DefaultFolder,
                                                                                                         ReadOnly | NoTabStop | Sunken,    BtnFace,    nullptr,      0,          0},
  {Form2_Button1,   Button,     Form2_GroupBox1,  254,  13,  78,  25, Fixed,      1, "Find...",            0,                                BtnFace,    nullptr,      0,          0},
  {Form2_BtnDalej,  BitBtn,     0,                378, 288,  75,  24, Fixed,      0, "Next",               Default,                          BtnFace,    &Black8,      IDB_NEXT,   0},
  {Form2_BtnKoniec, BitBtn,     0,                477, 288,  75,  24, Fixed,      1, "Cancel",             Cancel,                           BtnFace,    &Black8,      IDB_CANCEL, 0},
  {Form2_BtnOK,     BitBtn,     0,                477, 288,  75,  24, Fixed,      5, "OK",                 Hidden | Default,                 BtnFace,    &Black8,      IDB_OK,     0},
};

const Window Form2Window = {
    "TForm2", "", 555, 316, SingleBorder, SkyBlue, &WindowText8, IDI_WINDOW,
    Form2Controls, sizeof Form2Controls / sizeof Form2Controls[0],
};

// The greeting in M1, before the version line.
const char* const Greeting[] = {
    " ",
    " ",
    "Dit programma installeert",
    "de Download Service Software",
    "Voor het CalVora beveiligingsysteem",
    " ",
    "Movra CALVORA",
    " ",
    "- TarviX -",
    " ",
};

struct Caption {
    WORD control;
    const char* text;
};

const Caption MainCaptions[] = {
    {Form2_RG1,       "Language version:"},
    {Form2_RG1Item1,  "Polish"},
    {Form2_RG1Item2,  "English"},
    {Form2_GroupBox1, "Target folder:"},
    {Form2_Button1,   "Browse..."},
    {Form2_BtnDalej,  "Next"},
    {Form2_BtnKoniec, "Cancel"},
};

const Caption ShortcutCaptions[] = {
    {Form3_GroupBox1, "Create shortcut:"},
    {Form3_CheckBox1, "on desktop"},
    {Form3_CheckBox2, "in Menu Start"},
    {Form3_BitBtn1,   "Yes"},
    {Form3_BitBtn2,   "No"},
};

void MakeTargetFolder(const char* folder) { CreateFolderWithParents(folder); }

}  // namespace

TForm2::TForm2() : TForm(Form2Window) {}

void TForm2::FormCreate() {
    const Text title = ProgramTitle();
    SetCaption(title.c_str());
    SetApplicationTitle(title.c_str());  // the caption of the error box below
    // /DIR's folder, an earlier installation's, or the default of the scope,
    // once the command line has been read.
    if (Options.folder[0]) SetText(Form2_Edit1, Options.folder);

    Text error;
    // Setup cannot install without its manifest: the window still comes up
    // and says so.
    if (!ReadManifest(error)) {
        SetupExitCode = ExitNotStarted;
        ReportError(error.c_str());
    }
}

// The install without questions: the window on show, then the same
// sequence as Next.
void TForm2::InstallUnattended() {
    if (SetupExitCode == ExitNotStarted) return;
    Show();
    ProcessMessages();
    BtnDalejClick();
}

void TForm2::FormShow() { RG1Click(); }

void TForm2::RG1Click() {
    // The greeting's lines in one text: the memo lays out all its lines
    // again at each change of its text.
    Text greeting;
    for (const char* line : Greeting) (greeting += line) += "\r\n";
    ((greeting += "versie ") += PayloadVersion) += " Dutch (NL)\r\n";
    SetText(Form2_M1, greeting.c_str());

    for (const Caption& c : MainCaptions) SetText(c.control, c.text);
    Form3->SetCaption("Shorcut");
    for (const Caption& c : ShortcutCaptions) Form3->SetText(c.control, c.text);
}

void TForm2::BtnDalejClick() {
    SetupExitCode = ExitCancelled;
    if (!LicenceAccepted(ShowLicence)) return;
    RunInstallation(GetText(Form2_Edit1), *this);
}

void TForm2::OnCopying() {
    ShowProgress("Copy files to target folder...");
    SetVisible(Form2_G1, true);
    Repaint();
}

// As the gauge counted before: from 0 on, then a file at a time.
void TForm2::OnProgress(int done, int total) {
    TGauge& gauge = Gauge(Form2_G1);
    if (done == 0) {
        gauge.SetProgress(0);
        gauge.SetMaxValue(total);
    } else {
        gauge.SetProgress(done);
    }
}

// Four blank lines, then the line that says what is going on.
void TForm2::ShowProgress(const char* line) {
    ClearLines(Form2_M1);
    AddLines(Form2_M1, {" ", " ", " ", " ", line});
}

void TForm2::OnInstalled() {
    ShowProgress("TARVIX installed successfully.");
    // An unattended run makes the shortcuts that the dialog offers at first.
    if (!Unattended()) Form3->ShowFor(GetText(Form2_Edit1));
    else if (!Options.noIcons) CreateShortcuts(GetText(Form2_Edit1), true, true);
}

void TForm2::OnFinished() {
    SetEnabled(Form2_BtnDalej, false);
    SetEnabled(Form2_Button1, false);
    SetVisible(Form2_BtnKoniec, false);
    SetVisible(Form2_BtnOK, true);
    FocusControl(Form2_BtnOK);  // Enter ends the program, as the one button left
}

void TForm2::OnFailed(const char* line) {
    AddLines(Form2_M1, {line, "Setup failed."});
    SetEnabled(Form2_BtnDalej, false);
    SetEnabled(Form2_Button1, false);
    SetText(Form2_BtnKoniec, "Exit");
}

// The chooser opens in the folder of the field when there is one, else at
// the root of the system drive. It changes the current directory as the
// user moves about, so the one from before comes back whatever the outcome,
// in UTF-16: its name may hold characters that the ANSI code page lacks.
void TForm2::Button1Click() {
    Text start = GetText(Form2_Edit1);
    if (!IsFolder(start)) start = GetSystemDir().Left(3);
    if (start.empty()) start = "c:\\";
    wchar_t saved[MAX_PATH];
    char chosen[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryA(start.c_str());
    const char* error = nullptr;
    if (SelectDirectory(start.c_str(), chosen, AllowCreate | Prompt | PerformCreate, MakeTargetFolder, error)) SetText(Form2_Edit1, chosen);
    SetCurrentDirectoryW(saved);
    if (error) ShowError(error);
}

void TForm2::BtnKoniecClick() { Close(); }

void TForm2::BtnOKClick() { Close(); }

void TForm2::Clicked(WORD control) {
    switch (control) {
    case Form2_RG1:       RG1Click(); break;
    case Form2_BtnDalej:  BtnDalejClick(); break;
    case Form2_Button1:   Button1Click(); break;
    case Form2_BtnKoniec: BtnKoniecClick(); break;
    case Form2_BtnOK:     BtnOKClick(); break;
    default: break;
    }
}
