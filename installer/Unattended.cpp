#include "Unattended.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "SetupVersion.h"
#include "Switches.h"
#include "engine/Install.h"

SetupOptions Options;

namespace {

enum SwitchRow { Silent, VerySilent, SuppressBoxes, Dir, NoIcons, LogFile, Help, Question, Rows };

const Switch SetupSwitches[Rows] = {
    {"/SILENT",           NoValue},
    {"/VERYSILENT",       NoValue},
    {"/SUPPRESSMSGBOXES", NoValue},
    {"/DIR",              NeedsValue},
    {"/NOICONS",          NoValue},
    {"/LOG",              MayHaveValue},
    {"/HELP",             NoValue},
    {"/?",                NoValue},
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
    "/HELP, /?  this text\r\n"
    "\r\n"
    "/SILENT and /VERYSILENT accept\r\n"
    "the licence agreement.\r\n"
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
    {ExitAnotherRunning, "another setup or uninstall of TarviX is running"},
};

// The help box, after a line saying what was wrong when something was. The
// log has the fault already, not the whole text.
void ShowHelp(const Text& fault) {
    const Text text = fault.empty() ? Text(HelpText) : fault + "\r\n\r\n" + HelpText;
    if (!Mode.suppressBoxes)
        MessageBoxA(nullptr, text.c_str(), ProgramTitle().c_str(), MB_OK | (fault.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
    Log.Write("Message box", "the switches and exit codes", Mode.suppressBoxes ? "not shown (/SUPPRESSMSGBOXES)" : "OK");
}

bool OpenLog(const GivenSwitch& log) {
    DWORD code;
    if (OpenRunLog(log, SetupProgram, code)) return true;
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
    // The folder as the chooser would take it typed into its name field.
    if (Options.folderGiven && !FullFolderName(given[Dir].value.c_str(), Options.folder) && fault.empty())
        fault = Text("Malformed switch: /DIR=") + given[Dir].value +
                " is no folder that setup can take (too long, or outside the code page)";

    SetupExitCode = ExitNotStarted;
    if (!OpenLog(given[LogFile])) return false;
    if (!parsed || !fault.empty()) {
        Log.Write("Command line", Text(arguments), fault.c_str());
        ShowHelp(fault);
        return false;
    }
    if (given[Help].given || given[Question].given) {
        ShowHelp(Text());
        return false;
    }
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
    const Text folder = Options.folderGiven ? Text(Options.folder) : Text(DefaultFolder);
    if (!LicenceAccepted(nullptr)) return;
    NoWindow view(folder);
    RunInstallation(folder, view);
}
