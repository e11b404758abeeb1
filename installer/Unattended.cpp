#include "Unattended.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "SetupVersion.h"
#include "Switches.h"
#include "engine/Install.h"
#include "engine/RunScope.h"

SetupOptions Options;

namespace {

enum SwitchRow {
    Silent, VerySilent, SuppressBoxes, Dir, NoIcons, LogFile, AllUsers, CurrentUser, Help, Question,
    // What the line templates of deployment tools add for installers of
    // another kind: accepted, so that such a line installs.
    NoRestart, NoCancel, SpMinus, CloseApps, NoCloseApps, ForceCloseApps, RestartApps, NoRestartApps, Lang,
    RestartExitCode, Rows
};

const Switch SetupSwitches[Rows] = {
    {"/SILENT",                 NoValue},
    {"/VERYSILENT",             NoValue},
    {"/SUPPRESSMSGBOXES",       NoValue},
    {"/DIR",                    NeedsValue},
    {"/NOICONS",                NoValue},
    {"/LOG",                    MayHaveValue},
    {"/ALLUSERS",               NoValue},
    {"/CURRENTUSER",            NoValue},
    {"/HELP",                   NoValue},
    {"/?",                      NoValue},
    // Setup never restarts Windows nor asks to (files in use stop it before
    // it writes), its Cancel is never offered while it writes, and it
    // speaks one language.
    {"/NORESTART",              NoValue,    true},
    {"/NOCANCEL",               NoValue,    true},
    {"/SP-",                    NoValue,    true},
    {"/CLOSEAPPLICATIONS",      NoValue,    true},
    {"/NOCLOSEAPPLICATIONS",    NoValue,    true},
    {"/FORCECLOSEAPPLICATIONS", NoValue,    true},
    {"/RESTARTAPPLICATIONS",    NoValue,    true},
    {"/NORESTARTAPPLICATIONS",  NoValue,    true},
    {"/LANG",                   NeedsValue, true},
    {"/RESTARTEXITCODE",        NeedsValue, true},
};

// Message boxes wrap long lines: every line here fits.
const char HelpText[] =
    "Usage: setup [switches]\r\n"
    "\r\n"
    "/SILENT  no questions, the progress shown\r\n"
    "/VERYSILENT  no window at all\r\n"
    "/SUPPRESSMSGBOXES  default answers\r\n"
    "/DIR=\"folder\"  the target folder\r\n"
    "/NOICONS  no shortcuts\r\n"
    "/LOG  a new log in %TEMP%\r\n"
    "/LOG=\"file\"  the log in that file\r\n"
    "/ALLUSERS  for every user (administrators)\r\n"
    "/CURRENTUSER  for yourself alone\r\n"
    "/HELP, /?  this text\r\n"
    "\r\n"
    "/DIR takes %NAME% and full paths only.\r\n"
    "/SILENT and /VERYSILENT accept\r\n"
    "the licence agreement.\r\n"
    "/NORESTART, /SP- and the like\r\n"
    "are accepted and change nothing.\r\n"
    "\r\n"
    "Exit codes:\r\n"
    "0  installed\r\n"
    "1  setup could not start\r\n"
    "2  cancelled, nothing installed\r\n"
    "4  the installation failed\r\n"
    "7  files in use, and Cancel\r\n"
    "1618  another setup is running";

const ExitMeaning SetupExits[] = {
    {ExitSucceeded,      "installed"},
    {ExitNotStarted,     "setup could not start"},
    {ExitCancelled,      "cancelled before anything was installed"},
    {ExitFailed,         "the installation failed"},
    {ExitFilesInUse,     "files in use, and the answer was Cancel"},
    {ExitAnotherRunning, AnotherRunAtWork},
};

// The help box, after a line saying what was wrong when something was. The
// log has the fault already, not the whole text. A fault in a run that
// nobody watches shows no box: it would wait for no one.
void ShowHelp(const Text& fault) {
    const Text text = fault.empty() ? Text(HelpText) : fault + "\r\n\r\n" + HelpText;
    const bool shown = !Mode.suppressBoxes && (fault.empty() || !Unattended());
    if (shown)
        MessageBoxA(nullptr, text.c_str(), ProgramTitle().c_str(), MB_OK | (fault.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
    Log.Write("Message box", "the switches and exit codes",
              shown ? "OK" : Mode.suppressBoxes ? "not shown (/SUPPRESSMSGBOXES)" : "not shown (unattended run)");
}

// /DIR's folder into Options.folder; false, with `fault` saying why, for one
// that setup does not take.
bool TakeDirFolder(const Text& value, Text& fault) {
    Text unset;
    const char* why = nullptr;
    switch (CommandLineFolder(value.c_str(), Options.folder, unset)) {
    case FolderTaken: return true;
    case VariableNotSet: why = " names a variable that is not set: %"; break;
    case NotFullPath: why = " is not a full path (a drive and a folder, or \\\\server\\share\\folder)"; break;
    case NoFolder: why = " is no folder that setup can take (too long, or outside the code page)"; break;
    }
    fault = Text("Malformed switch: /DIR=") + value + why;
    if (!unset.empty()) (fault += unset) += "%";
    return false;
}

ScopeSwitch ScopeAsked(const GivenSwitch* given) {
    return given[AllUsers].given ? AllUsersSwitch : given[CurrentUser].given ? CurrentUserSwitch : NoScopeSwitch;
}

bool OpenLog(const GivenSwitch& log, const ScopeLine& scope) {
    DWORD code;
    if (OpenRunLog(log, SetupProgram, scope, code)) return true;
    ShowHelp(Text("The log cannot be written: ") + (log.value.empty() ? "%TEMP%" : log.value.c_str()) + ": " +
             SystemMessage(code));
    return false;
}

// A run with no window shows nothing of the installation; it makes the
// shortcuts that the dialog offers at first.
class NoWindow : public InstallView {
public:
    explicit NoWindow(const Text& folder) : folder_(folder) {}

private:
    void OnCopying() override {}
    void OnProgress(int, int) override {}
    void OnInstalled() override {
        if (!Options.noIcons) CreateShortcuts(folder_, true, true);
    }
    void OnFinished() override {}
    void OnFailed(const char*) override {}

    const Text& folder_;
};

}  // namespace

const RunProgram SetupProgram = {"TarviX setup", SETUP_VERSION_TEXT, SetupExits, sizeof SetupExits / sizeof SetupExits[0]};

bool ReadCommandLine() {
    GivenSwitch given[Rows];
    Text fault;
    const char* arguments = ArgumentsOf(GetCommandLineA());
    const bool parsed = ParseSwitches(arguments, SetupSwitches, Rows, given, fault);
    Mode.silent = given[Silent].given;
    Mode.verySilent = given[VerySilent].given;
    Mode.suppressBoxes = given[SuppressBoxes].given;
    Options.noIcons = given[NoIcons].given;
    Options.folderGiven = given[Dir].given;
    Text dirFault;
    if (Options.folderGiven && !TakeDirFolder(given[Dir].value, dirFault) && fault.empty()) fault = dirFault;
    if (given[AllUsers].given && given[CurrentUser].given && fault.empty())
        fault = "Malformed switch: /ALLUSERS and /CURRENTUSER name two scopes";

    SetupExitCode = ExitNotStarted;
    const bool refused = !parsed || !fault.empty();
    const bool help = given[Help].given || given[Question].given;
    // Decided only for a run that goes on, and under the lock: another run
    // may be making the installation that decides it.
    ScopeLine scope = {Options.folder, PerUser, nullptr};
    if (!refused && !help && TakeRunLock()) {
        FindScopeFacts(ScopeAsked(given));
        if (!Options.folderGiven) lstrcpynA(Options.folder, OfferedFolderText().c_str(), MAX_PATH);
        scope = DecideRunScope(Options.folder);
    }
    if (!OpenLog(given[LogFile], scope)) return false;
    if (refused) {
        Log.Write("Command line", Text(arguments), fault.c_str());
        ShowHelp(fault);
        return false;
    }
    if (help) {
        ShowHelp(Text());
        return false;
    }
    if (!OneRunAtATime()) {
        SetupExitCode = ExitAnotherRunning;
        return false;
    }
    LogSwitchesNotUsed(SetupSwitches, Rows, given);
    SetupExitCode = ExitCancelled;
    return true;
}

void InstallWithoutWindow() {
    Text error;
    if (!ReadManifest(error)) {
        SetupExitCode = ExitNotStarted;
        ReportError(error.c_str());
        return;
    }
    const Text folder(Options.folder);
    if (!LicenceAccepted(nullptr)) return;
    NoWindow view(folder);
    RunInstallation(folder, view);
}
