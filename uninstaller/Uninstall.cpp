// uninstall: removes the installation in its own folder, as the record beside
// it lists it. Started from the list of installed programs, it asks first
// and reports at the end; deployment tools start it with /VERYSILENT and
// /SUPPRESSMSGBOXES and read its exit code.
//
// Like setup.exe it carries no C run-time start-up (Startup.h).
#include <windows.h>
#include <objbase.h>
#include "DllSearch.h"
#include "Elevation.h"
#include "InstallLog.h"
#include "Removal.h"
#include "RunMode.h"
#include "Startup.h"
#include "Switches.h"

namespace {

const char Title[] = "TarviX uninstall";

enum { Silent, VerySilent, SuppressBoxes, LogFile, Help, QuestionMark, NoRestart, RestartExitCode, SwitchCount };
const Switch Switches[SwitchCount] = {
    {"/SILENT", NoValue},
    {"/VERYSILENT", NoValue},
    {"/SUPPRESSMSGBOXES", NoValue},
    {"/LOG", MayHaveValue},
    {"/HELP", NoValue},
    {"/?", NoValue},
    // What deployment tools add to an uninstaller's line: it never restarts
    // Windows, so these change nothing.
    {"/NORESTART", NoValue, true},
    {"/RESTARTEXITCODE", NeedsValue, true},
};

const char HelpText[] =
    "uninstall.exe [/SILENT | /VERYSILENT] [/SUPPRESSMSGBOXES] [/LOG[=\"file\"]]\r\n\r\n"
    "/SILENT, /VERYSILENT\tremove without asking first\r\n"
    "/SUPPRESSMSGBOXES\tno message boxes: each takes its default answer (files in use: Cancel)\r\n"
    "/LOG\ta log of the run, in the file given or a new file in %TEMP%\r\n"
    "/NORESTART, /RESTARTEXITCODE=n\taccepted; the uninstaller never restarts Windows\r\n\r\n"
    "Exit codes: 0 removed, 1 bad command line, 2 declined, 4 failed, 7 files in use and Cancel.";

GivenSwitch Given[SwitchCount];

// A message box of the uninstaller's, in front: it has no window of its own.
int Box(const Text& text, UINT type, int defaultAnswer) {
    return Ask(text.c_str(), Title, type | MB_SETFOREGROUND, defaultAnswer);
}

Text Lines(const TextList& lines) {
    Text text;
    for (unsigned i = 0; i < lines.Count(); ++i) (text += "\r\n") += lines[i];
    return text;
}

// Retry until no file of the installation is held open, or Cancel.
bool FilesFree(const Removal& removal) {
    TextList inUse;
    for (removal.FindFilesInUse(inUse); inUse.Count(); removal.FindFilesInUse(inUse)) {
        for (unsigned i = 0; i < inUse.Count(); ++i) Log.Write("file in use", inUse[i], "in use");
        const Text text = Text("TarviX seems to be running: these files are in use:") + Lines(inUse) +
                          "\r\n\r\nClose TarviX, then choose Retry. Cancel removes nothing.";
        if (Box(text, MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL) != IDRETRY) return false;
    }
    return true;
}

Text Count(unsigned n, const char* one, const char* many) {
    char text[64];
    wsprintfA(text, "%u %s", n, n == 1 ? one : many);
    return Text(text);
}

void Report(const InstallRecord& record, const Outcome& outcome) {
    Text text = Text("TarviX ") + record.First("version");
    if (outcome.failed.Count()) {
        text += " could not be removed completely from ";
        (text += record.First("folder")) += ".\r\n\r\nNot removed:";
        text += Lines(outcome.failed);
        text += "\r\n\r\nRun the uninstaller again once the cause is mended.";
    } else {
        ((text += " was removed from ") += record.First("folder")) += ".\r\n\r\nRemoved: ";
        text += Count(outcome.files, "file", "files") + ", " + Count(outcome.links, "shortcut", "shortcuts") + ", " +
                Count(outcome.folders, "folder", "folders") +
                ", the registry value and the entry in the list of installed programs.";
    }
    if (outcome.kept.Count()) (text += "\r\n\r\nKept:") += Lines(outcome.kept);
    if (!Unattended()) Box(text, MB_OK | (outcome.failed.Count() ? MB_ICONERROR : MB_ICONINFORMATION), IDOK);
    else Log.Write("report", text, "");
}

// The folder of the running program, without its last backslash.
Text OwnPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return Text(path, length < MAX_PATH ? length : 0);
}

Text FolderOf(const Text& path) {
    unsigned end = 0;
    for (unsigned i = 0; i < path.size(); ++i)
        if (path[i] == '\\') end = i;
    return path.Left(end);
}

bool OpenLog() {
    DWORD code;
    return OpenRunLog(Given[LogFile], "TarviX uninstall", code);
}

// The removal by a second process that has administrator rights; its exit
// code.
int RemoveWithRaisedRights(const Text& self, const Text& folder) {
    DWORD error;
    const int code = RunWithRaisedRights(self, error);
    if (!error) return code;
    OpenLog();
    Log.Failed("start with administrator rights", self, error);
    if (code == ExitFailed)
        Box(Text("Removing TarviX from ") + folder + " needs administrator rights, and the uninstaller could not "
            "get them.\r\n\r\n" + SystemMessage(error), MB_OK | MB_ICONERROR, IDOK);
    return code;
}

int Uninstall() {
    Text error;
    const bool parsed = ParseSwitches(ArgumentsOf(GetCommandLineA()), Switches, SwitchCount, Given, error);
    Mode.silent = Given[Silent].given;
    Mode.verySilent = Given[VerySilent].given;
    Mode.suppressBoxes = Given[SuppressBoxes].given;
    if (!parsed || Given[Help].given || Given[QuestionMark].given) {
        OpenLog();
        if (!error.empty()) Log.Write("command line", error, "unknown or malformed");
        // A fault in a run that nobody watches waits for no one's answer.
        if (error.empty() || !Unattended()) Box(HelpText, MB_OK | MB_ICONINFORMATION, IDOK);
        else Log.Write("help", "the switches and exit codes", "not shown (unattended run)");
        return ExitNotStarted;
    }
    const Text self = OwnPath();
    const Text recordFile = FolderOf(self) + RecordName;
    InstallRecord record;
    const bool found = record.Load(recordFile) && !record.First("folder").empty();
    const DWORD readError = GetLastError();
    // The process with the rights writes the log: this one must not hold it.
    if (found && NeedsRaisedRights(record)) return RemoveWithRaisedRights(self, record.First("folder"));
    if (!OpenLog()) {
        Box(Text("The log cannot be written: ") + Given[LogFile].value, MB_OK | MB_ICONERROR, IDOK);
        return ExitNotStarted;
    }
    LogSwitchesNotUsed(Switches, SwitchCount, Given);
    if (!found) {
        Log.Failed("read record", recordFile, readError);
        Box(Text("No installation of TarviX was found in ") + FolderOf(self) + ".", MB_OK | MB_ICONERROR, IDOK);
        return ExitFailed;
    }
    Log.Write("read record", recordFile);
    // Nothing of ours may hold the folder open while it goes.
    char temp[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temp)) SetCurrentDirectoryA(temp);

    const Text question = Text("Remove TarviX ") + record.First("version") + " from " + record.First("folder") + "?";
    if (!Unattended() && Box(question, MB_YESNO | MB_ICONQUESTION, IDYES) != IDYES) return ExitCancelled;

    Removal removal(record);
    if (!FilesFree(removal)) return ExitFilesInUse;
    Outcome outcome;
    removal.Run(self, outcome);
    Report(record, outcome);
    return outcome.failed.Count() ? ExitFailed : ExitSucceeded;
}

}  // namespace

extern "C" void __stdcall UninstallMain() {
    // Before anything can load a DLL: none may come from the install folder,
    // where the user (or anyone with rights to it) may have put files.
    dllsearch::LockDllSearch();
    RunGlobalConstructors();
    // The shell's link object reads the shortcuts.
    CoInitialize(nullptr);
    const int code = Uninstall();
    char number[16];
    wsprintfA(number, "%d", code);
    Log.Write("exit code", number);
    CoUninitialize();
    ExitProcess(static_cast<UINT>(code));
}
