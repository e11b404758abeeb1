#include "Unit2.h"
#include "ControlIds.h"
#include "LicencjaTXnl.h"
#include "InstallLog.h"
#include "MyTools.h"
#include "Registration.h"
#include "Unit3.h"
#include "Unattended.h"
#include "ui/DirChooser.h"

using namespace ui;

TForm2* Form2;
Text PayloadVersion("_____");

namespace {

const Font WindowText8 = {"MS Sans Serif", -11, false, DEFAULT_CHARSET, System(COLOR_WINDOWTEXT)};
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
  {Form2_Edit1,     Edit,       Form2_GroupBox1,    7,  16, 243,  21, Fixed,      0, "c:\\Program Files\\Movra\\CALVORA",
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

struct StatusLine {
    InstallStatus status;
    const char* line;
};

const StatusLine FailureLines[] = {
    {CopyFailed,     "Errors encountered during copying."},
    {LanguageFailed, "Errors encountered during installing language version."},
    {RegistryFailed, "Errors encountered during creating registry keys."},
};

// Files that older generations, or an earlier installation of this one,
// leave in the folder. The last two stand where the renames put the
// language files: a rename never replaces a file.
const char* const LeftOvers[] = {
    "\\Tarvi64.dll",
    "\\Tovrel64.dll",
    "\\Tarvi64.cnt",
    "\\Tarvi64.hlp",
    "\\TarviX.dll",
    "\\TovrelX.dll",
};

// The names under which TarviX loads its Dutch resources and the event texts.
struct Rename {
    const char* from;
    const char* to;
};

const Rename LanguageFiles[] = {
    {"\\tarviX.nl",  "\\tarviX.dll"},
    {"\\TovrelX.nl", "\\TovrelX.dll"},
};

const char* const LocalesKey = "SOFTWARE\\Borland\\Locales";
const char* const InstalledProgram = "\\tarviX.exe";
// TarviX's run time loads "tarviX" + "." + this as its resource library.
const char* const ResourceExtension = "DLL";

bool IsFolder(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name under which a manifest entry stays in the folder.
Text InstalledName(const Text& entry) {
    for (const Rename& r : LanguageFiles)
        if (lstrcmpiA(entry.c_str(), r.from + 1) == 0) return Text(r.to + 1);
    return entry;
}

const char* FailureLine(InstallStatus status) {
    for (const StatusLine& s : FailureLines)
        if (s.status == status) return s.line;
    return "";
}

// Adds `name` unless the list holds it already, in any letter case.
void AddOnce(TextList& names, const Text& name) {
    for (unsigned i = 0; i < names.Count(); ++i)
        if (lstrcmpiA(names[i].c_str(), name.c_str()) == 0) return;
    names.Add(name);
}

}  // namespace

void FilesInUse(const Text& folder, TextList& inUse) {
    TextList names;  // every file that the installation writes, removes or renames
    TextList lines;
    Text error;
    if (LoadResourceLines("file_lst", lines, error))
        for (unsigned i = 0; i + 1 < lines.Count(); ++i) AddOnce(names, PathInFolder(folder, "\\") + lines[i]);
    for (const char* name : LeftOvers) AddOnce(names, PathInFolder(folder, name));
    for (const Rename& r : LanguageFiles) {
        AddOnce(names, PathInFolder(folder, r.from));
        AddOnce(names, PathInFolder(folder, r.to));
    }
    inUse.Clear();
    for (unsigned i = 0; i < names.Count(); ++i)
        if (IsFileInUse(names[i])) inUse.Add(names[i]);
}

TForm2::TForm2() : TForm(Form2Window) {}

void TForm2::FormCreate() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const Text title = FileBaseName(path);
    SetCaption(title.c_str());
    SetApplicationTitle(title.c_str());  // the caption of the error box below

    TextList lines;
    Text error;
    if (!LoadResourceLines("file_lst", lines, error)) {
        ManifestMissing(error.c_str());
    } else if (lines.Count() == 0) {
        ManifestMissing("List index out of bounds (-1)");
    } else {
        PayloadVersion = lines.Last();
        Log.Write("Read manifest", "file_lst", (Text("version ") + PayloadVersion).c_str());
    }
}

// Setup cannot install without its manifest: the window still comes up (it
// says so), an unattended run ends here.
void TForm2::ManifestMissing(const char* error) {
    Log.Write("Read manifest", "file_lst", error);
    SetupExitCode = ExitNotStarted;
    ReportError(error);
}

// The install without questions: the folder from the command line, the
// window on show only with /SILENT, then the same sequence as Next.
void TForm2::InstallUnattended() {
    if (SetupExitCode == ExitNotStarted) return;
    if (Mode.folderGiven) SetText(Form2_Edit1, Mode.folder);
    if (!Mode.verySilent) {
        Show();
        ProcessMessages();
    }
    BtnDalejClick();
}

void TForm2::FormShow() { RG1Click(); }

void TForm2::RG1Click() {
    ClearLines(Form2_M1);
    for (const char* line : Greeting) AddLine(Form2_M1, line);
    AddLine(Form2_M1, (Text("versie ") + PayloadVersion + " Dutch (NL)").c_str());

    for (const Caption& c : MainCaptions) SetText(c.control, c.text);
    Form3->SetCaption("Shorcut");
    for (const Caption& c : ShortcutCaptions) Form3->SetText(c.control, c.text);
}

void TForm2::BtnDalejClick() {
    SetupExitCode = ExitCancelled;
    if (!LicenceAccepted()) return;
    SetupExitCode = ExitFailed;
    if (!TargetFolderExists()) return;
    if (!FilesFree()) return;

    ShowProgress("Copy files to target folder...");
    SetVisible(Form2_G1, true);
    Repaint();

    InstallStatus status = InstallFiles();
    if (!WriteRegistryString(LocalesKey, InTarget(InstalledProgram), ResourceExtension))
        status = RegistryFailed;

    if (status == Installed) SetupExitCode = ExitInstalled;
    Log.Write("Result", GetText(Form2_Edit1), status == Installed ? "TARVIX installed successfully." : FailureLine(status));
    if (status == Installed) ReportInstalled();
    else ReportFailed(FailureLine(status));
}

// The extraction, the removal of left-overs and the renames, as one change
// of the folder: it takes effect only when every file is written and every
// rename can be made; otherwise every file of the folder stays as it was, and
// the status names the step that failed.
InstallStatus TForm2::InstallFiles() {
    FolderChanges changes;
    if (!ExtractAllFiles(GetText(Form2_Edit1), Gauge(Form2_G1), changes)) return CopyFailed;
    RemoveLeftOvers(changes);
    RenameLanguageFiles(changes);
    switch (changes.Commit()) {
    case FolderChanges::Done:           return Installed;
    case FolderChanges::PlacingFailed:  return CopyFailed;
    case FolderChanges::RenamingFailed: return LanguageFailed;
    }
    return CopyFailed;
}

// Nothing is written while a file that the installation replaces or removes
// is in use; the user may close the program that holds it and look again.
// False when the user gives up: nothing has changed then.
bool TForm2::FilesFree() {
    for (;;) {
        TextList inUse;
        FilesInUse(GetText(Form2_Edit1), inUse);
        if (inUse.Count() == 0) return true;
        Text message("These files are in use by another program:\r\n");
        for (unsigned i = 0; i < inUse.Count(); ++i) {
            message += Text("\r\n") + inUse[i];
            Log.Failed("File in use", inUse[i], ERROR_SHARING_VIOLATION);
        }
        message += "\r\n\r\nClose TarviX and its help, then press Retry.";
        // Unanswered (/SUPPRESSMSGBOXES), the box cancels: nothing is changed.
        if (Ask(message.c_str(), "Files in use", MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL) != IDRETRY) {
            SetupExitCode = ExitFilesInUse;
            return false;
        }
    }
}

// An unattended run accepts the agreement; otherwise the user is asked, on
// every press of Next.
bool TForm2::LicenceAccepted() {
    const bool accepted = Unattended() || ShowLicence();
    Log.Write("Licence agreement", Text(), Unattended() ? "accepted: unattended run" : accepted ? "accepted" : "declined");
    return accepted;
}

// The folder as the user gave it, created with every missing parent when it
// is not there yet. False, after telling the user, when it still is not.
bool TForm2::TargetFolderExists() {
    const Text folder = GetText(Form2_Edit1);
    if (IsFolder(folder)) {
        Log.Write("Target folder", folder, "exists");
        return true;
    }
    CreateFolderWithParents(folder);
    const DWORD code = GetLastError();
    if (IsFolder(folder)) {
        Log.Write("Create folder", folder);
        return true;
    }
    Log.Failed("Create folder", folder, code);
    const Text message = Text("Unable to create folder: ") + GetText(Form2_Edit1) + ". " "\r" "Chose another one.";
    Ask(message.c_str(), "Error", MB_OK | MB_ICONERROR, IDOK);
    return false;
}

// Four blank lines, then the line that says what is going on.
void TForm2::ShowProgress(const char* line) {
    ClearLines(Form2_M1);
    for (int i = 0; i < 4; ++i) AddLine(Form2_M1, " ");
    AddLine(Form2_M1, line);
}

// A path in the target folder: the folder text as shown, then `name`, which
// begins with a backslash.
Text TForm2::InTarget(const char* name) const { return PathInFolder(GetText(Form2_Edit1), name); }

void TForm2::RemoveLeftOvers(FolderChanges& changes) const {
    for (const char* name : LeftOvers) changes.Remove(InTarget(name));
}

void TForm2::RenameLanguageFiles(FolderChanges& changes) const {
    for (const Rename& r : LanguageFiles) changes.Rename(InTarget(r.from), InTarget(r.to));
}

void TForm2::ReportInstalled() {
    ShowProgress("TARVIX installed successfully.");
    // An unattended run makes the shortcuts that the dialog offers at first.
    if (!Unattended()) Form3->ShowModal();
    else if (!Mode.noIcons) Form3->BitBtn1Click(Form3_BitBtn1);
    RegisterInstallation(GetText(Form2_Edit1), {LocalesKey, InTarget(InstalledProgram)}, InstalledName);
    SetEnabled(Form2_BtnDalej, false);
    SetEnabled(Form2_Button1, false);
    SetVisible(Form2_BtnKoniec, false);
    SetVisible(Form2_BtnOK, true);
    FocusControl(Form2_BtnOK);  // Enter ends the program, as the one button left
}

void TForm2::ReportFailed(const char* line) {
    AddLine(Form2_M1, line);
    AddLine(Form2_M1, "Setup failed.");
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
    if (SelectDirectory(start.c_str(), chosen, AllowCreate | Prompt | PerformCreate, error)) SetText(Form2_Edit1, chosen);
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
