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
#include "MyTools.h"
#include "RecordCheck.h"
#include "Removal.h"
#include "RunMode.h"
#include "SelfRemoval.h"
#include "SetupVersion.h"
#include "Startup.h"
#include "Switches.h"

namespace {

const char Title[] = "TarviX uninstall";

// The last switch is the copy's (SelfRemoval.h): no one else gives it.
enum {
    Silent, VerySilent, SuppressBoxes, LogFile, Help, QuestionMark, NoRestart, RestartExitCode, HandOver,
    SwitchCount
};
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
    {HandOverSwitch, NeedsValue},
};

const char HelpText[] =
    "TarviX-NL-uninstall.exe [/SILENT | /VERYSILENT] [/SUPPRESSMSGBOXES] [/LOG[=\"file\"]]\r\n\r\n"
    "/SILENT, /VERYSILENT\tno question first\r\n"
    "/SUPPRESSMSGBOXES\teach box takes its default answer (files in use: Cancel)\r\n"
    "/LOG\ta log, in the file given or a new one in %TEMP%\r\n"
    "/NORESTART, /RESTARTEXITCODE\taccepted, not used\r\n\r\n"
    "Exit codes: 0 removed, 1 bad command line, 2 declined, 3 all but the uninstaller removed (no usable "
    "%TEMP%), 4 failed, 7 files in use and Cancel, 1618 another setup or uninstall running.";

const ExitMeaning UninstallExits[] = {
    {ExitSucceeded,       "removed"},
    {ExitNotStarted,      "bad command line"},
    {ExitCancelled,       "declined: nothing was removed"},
    {ExitUninstallerLeft, "removed, all but the uninstaller's own file: no usable %TEMP%"},
    {ExitFailed,          "the removal failed"},
    {ExitFilesInUse,      "files in use, and the answer was Cancel"},
    {ExitAnotherRunning,  AnotherRunAtWork},
};
const RunProgram UninstallProgram = {"TarviX uninstall", SETUP_VERSION_TEXT, UninstallExits,
                                     sizeof UninstallExits / sizeof UninstallExits[0]};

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

const char* Plural(unsigned n) { return n == 1 ? "" : "s"; }

// What went: the counts, then the value and the entry only when they were
// there to remove.
Text WhatWent(const Outcome& outcome) {
    char text[160];
    wsprintfA(text, "%u file%s, %u shortcut%s, %u folder%s%s%s.", outcome.files, Plural(outcome.files),
              outcome.links, Plural(outcome.links), outcome.folders, Plural(outcome.folders),
              outcome.value ? ", the registry value" : "",
              outcome.entry ? ", the entry in the list of installed programs" : "");
    return Text(text);
}

// `left`: the uninstaller's own file, when it could not go, and why.
void Report(const InstallRecord& record, const Text& folder, const Outcome& outcome, const Text& left) {
    Text text("TarviX ");
    text += record.First("version");
    if (outcome.failed.Count()) {
        text += " could not be removed completely from ";
        (text += folder) += ".\r\n\r\nNot removed:";
        text += Lines(outcome.failed);
        text += "\r\n\r\nRun the uninstaller again once the cause is mended.";
    } else {
        ((text += " was removed from ") += folder) += left.empty() ? "." : ", all but its uninstaller.";
        (text += "\r\n\r\nRemoved: ") += WhatWent(outcome);
    }
    if (outcome.kept.Count()) (text += "\r\n\r\nKept:") += Lines(outcome.kept);
    if (!left.empty() && !outcome.failed.Count()) (text += "\r\n\r\nLeft: ") += left;
    const UINT icon = outcome.failed.Count() ? MB_ICONERROR : left.empty() ? MB_ICONINFORMATION : MB_ICONWARNING;
    if (!Unattended()) Box(text, MB_OK | icon, IDOK);
    else Log.Write("report", text, "");
}

bool OpenLog(const ScopeLine& scope) {
    DWORD code;
    return OpenRunLog(Given[LogFile], UninstallProgram, scope, code);
}

// The log opened for the installation in `folder`, with the scope of its
// record when `found`. False when it cannot be written, after saying so.
bool OpenLogFor(const Text& folder, const InstallRecord& record, bool found) {
    if (OpenLog({folder.c_str(), IsPerMachine(record) ? PerMachine : PerUser, found ? "its record" : nullptr}))
        return true;
    Box(Text("The log cannot be written: ") + Given[LogFile].value, MB_OK | MB_ICONERROR, IDOK);
    return false;
}

// The switches that the copy is started with: the original's, the log
// named, so that both write the one file.
Text CopyArguments() {
    Text arguments;
    const char* const names[] = {"/SILENT ", "/VERYSILENT ", "/SUPPRESSMSGBOXES "};
    for (unsigned i = Silent; i <= SuppressBoxes; ++i)
        if (Given[i].given) arguments += names[i];
    if (Log.IsOpen()) ((arguments += "/LOG=\"") += Log.Path()) += "\"";
    return arguments;
}

// The record beside the uninstaller, `found` whole, and confined to its
// folder; else why not, told, with nothing touched.
bool RecordOfFolder(const Text& folder, const InstallRecord& record, bool found) {
    const Text path = PathInFolder(folder, RecordName);
    Text why, text;
    if (found) {
        Log.Write("read record", path);
        if (IsConfined(record, folder, why)) return true;
        Log.Write("refuse record", why, "nothing removed");
        (((text += "The record ") += path) += " names what is not the installation in this folder:\r\n\r\n") += why;
        text += "\r\n\r\nNothing was removed.";
    } else if (Exists(path)) {
        // How to remove TarviX when its record cannot be trusted.
        (why += "Install TarviX into this folder again, then uninstall it. Or by hand: delete TarviX's files "
                "here, TarviX.lnk on the desktop and in the Start menu's group Movra, the value ") += folder;
        why += "\\tarviX.exe under HKCU\\SOFTWARE\\Borland\\Locales and TarviX's key under "
               "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall.";
        Log.Write("read record", path, "damaged: not whole, or not its checksum");
        Log.Write("remove by hand", folder, why.c_str());
        (((text += "The record of the installation, ") += path) += ", is damaged. Nothing was removed.\r\n\r\n") +=
            why;
    } else {
        Log.Failed("read record", path, ERROR_FILE_NOT_FOUND);
        ((text += "No installation of TarviX was found in ") += folder) += ".";
    }
    Box(text, MB_OK | MB_ICONERROR, IDOK);
    return false;
}

// Removes the installation in `folder` that `record` describes when
// `found`. `uninstaller` is the file that stands there; `original` is the
// uninstaller that started this copy, without which this is the uninstaller
// itself, whose file then stays.
int Remove(const Text& uninstaller, Original* original, const InstallRecord& record, bool found) {
    const Text folder = FolderOf(uninstaller);
    if (!RecordOfFolder(folder, record, found)) return ExitFailed;

    const Text question = Text("Remove TarviX ") + record.First("version") + " from " + folder + "?";
    if (!Unattended() && Box(question, MB_YESNO | MB_ICONQUESTION, IDYES) != IDYES) return ExitCancelled;

    Removal removal(record, folder);
    if (!FilesFree(removal)) return ExitFilesInUse;
    Outcome outcome;
    removal.Run(outcome);
    Text left;
    int code = outcome.failed.Count() ? ExitFailed : ExitSucceeded;
    if (code == ExitSucceeded && original) {
        original->HandOver(code);
        if (original->Remove()) removal.RemoveFolders(outcome);
        else (left += original->Path()) += ": delete it by hand.";
        RemoveCopyAtRestart();
    } else if (code == ExitSucceeded) {
        code = ExitUninstallerLeft;
        const bool atRestart = DeleteAtRestart(uninstaller) && removal.RemoveFoldersAtRestart();
        (left += uninstaller) += "\r\nThere is no usable %TEMP% to run the uninstaller from, and a program cannot "
                                 "delete itself while it runs. Delete it by hand";
        left += atRestart ? ", or restart Windows." : ".";
    }
    Report(record, folder, outcome, left);
    return code;
}

// The removal by a second process that has administrator rights; its exit
// code. That process works as this one would (a copy of it in %TEMP% does
// the removal) and the copy deletes the uninstaller's file once it can:
// this process, which runs from the file too, ends as soon as the other
// has.
int RemoveWithRaisedRights(const Text& self, const Text& folder, const InstallRecord& record) {
    DWORD error;
    const int code = RunWithRaisedRights(self, error);
    if (!error || !OpenLogFor(folder, record, true)) return code;
    Log.Failed("run as administrator", self, error);
    if (code != ExitFailed) return code;
    Text text("Removing TarviX from ");
    ((text += folder) += " needs administrator rights.\r\n\r\n") += SystemMessage(error);
    Box(text, MB_OK | MB_ICONERROR, IDOK);
    return code;
}

// The command line into Given and Mode. False when the uninstaller is not
// to run, after the help (in a run that nobody watches, only the log's
// line): asked for, or for a line that it does not take.
bool ReadSwitches(const Text& folder) {
    Text error;
    const bool parsed = ParseSwitches(ArgumentsOf(GetCommandLineA()), Switches, SwitchCount, Given, error);
    Mode.silent = Given[Silent].given;
    Mode.verySilent = Given[VerySilent].given;
    Mode.suppressBoxes = Given[SuppressBoxes].given;
    if (parsed && !Given[Help].given && !Given[QuestionMark].given) return true;
    OpenLog({folder.c_str(), PerUser, nullptr});
    if (!error.empty()) Log.Write("command line", error, "unknown or malformed");
    // A fault in a run that nobody watches waits for no one's answer.
    if (error.empty() || !Unattended()) Box(HelpText, MB_OK | MB_ICONINFORMATION, IDOK);
    else Log.Write("help", "the switches and exit codes", "not shown (unattended run)");
    return false;
}

// The copy that an original started (SelfRemoval): it removes the
// installation in the original's folder, under the original's lock.
int RemoveAsCopy(const Text& folder) {
    Original original;
    if (!original.Take(Given[HandOver].value)) {
        OpenLog({folder.c_str(), PerUser, nullptr});
        Log.Write("command line", Given[HandOver].value, "names no uninstaller that started this one");
        return ExitNotStarted;
    }
    const Text installed = FolderOf(original.Path());
    InstallRecord record;
    const bool found = record.Load(PathInFolder(installed, RecordName));
    if (!OpenLogFor(installed, record, found)) return ExitNotStarted;
    // The original is this edition's one run; held here too, the name
    // stays held once the original has ended.
    HoldRunOfStarter();
    return Remove(original.Path(), &original, record, found);
}

// The uninstaller started from the install folder. Its record, read under
// the lock (another run may be changing the installation), tells the scope
// and whether removing it needs rights that this process has not; a copy
// in %TEMP% does the removal, so that this file can go too.
int RemoveAsOriginal(const Text& self, const Text& folder) {
    InstallRecord record;
    const bool found = TakeRunLock() && record.Load(PathInFolder(folder, RecordName));
    if (found && NeedsRaisedRights(record, folder)) {
        // The process with the rights takes the lock and writes the log.
        ReleaseRunLock();
        return RemoveWithRaisedRights(self, folder, record);
    }
    if (!OpenLogFor(folder, record, found)) return ExitNotStarted;
    if (!OneRunAtATime()) return ExitAnotherRunning;
    LogSwitchesNotUsed(Switches, SwitchCount, Given);
    DWORD code;
    if (RunCopy(self, CopyArguments(), code)) return static_cast<int>(code);
    return Remove(self, nullptr, record, found);
}

int Uninstall() {
    // Nothing of ours may hold the install folder open while it goes.
    SetCurrentDirectoryA(GetSystemDir().c_str());
    const Text self = ProgramPath();
    const Text folder = FolderOf(self);
    if (!ReadSwitches(folder)) return ExitNotStarted;
    return Given[HandOver].given ? RemoveAsCopy(folder) : RemoveAsOriginal(self, folder);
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
    EndRunLog(UninstallProgram, code);
    CoUninitialize();
    ExitProcess(static_cast<UINT>(code));
}
