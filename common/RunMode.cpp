#include "RunMode.h"
#include "Account.h"
#include "InstallLog.h"
#include "MyTools.h"

extern "C" LONG WINAPI RtlGetVersion(OSVERSIONINFOW* version);

RunMode Mode;
const char AnotherRunAtWork[] = "another setup or uninstall of TarviX is running";

namespace {

// Held by whichever setup or uninstaller of this edition runs, in every
// session: the Global prefix makes it one name for the whole machine.
const char EditionMutex[] = "Global\\Movra TarviX NL installation";

// The edition's lock while this run holds it, and what taking it gave:
// ERROR_SUCCESS, the code of another run's holding it, or the system's
// refusal.
HANDLE RunLock;
DWORD RunLockCode = ERROR_SUCCESS;

bool AnotherRunHoldsLock() { return RunLockCode == ERROR_ALREADY_EXISTS || RunLockCode == ERROR_ACCESS_DENIED; }

const char AnotherRunning[] =
    "Another setup or uninstall of TarviX is running.\r\n\r\n"
    "Let it finish, then start this one again.";

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDRETRY: return "Retry";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "closed";
    }
}

const char* ModeName() {
    return Mode.verySilent ? "/VERYSILENT" : Mode.silent ? "/SILENT" : "interactive";
}

// The version that Windows itself reports (GetVersionEx answers what the
// program's manifest claims to know), and whether it is a 64-bit Windows
// that runs this 32-bit program.
void LogWindows() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    RtlGetVersion(&version);
    char text[64];
    wsprintfA(text, "Windows %lu.%lu build %lu", version.dwMajorVersion, version.dwMinorVersion,
              version.dwBuildNumber);
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    Log.Write("Windows", Text(text), wow64 ? "64-bit" : "32-bit");
}

// The user that runs the program and whether it has administrator rights
// or is the system itself (a deployment agent's service).
void LogUser() {
    static const char* const rights[] = {"standard user rights", "administrator rights", "SYSTEM"};
    Log.Write("User", RunningAccountName(), rights[RunningAccount()]);
}

}  // namespace

Text ProgramPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return Text(path, length < MAX_PATH ? length : 0);
}

Text ProgramTitle() { return FileBaseName(ProgramPath()); }

int Ask(const char* text, const char* caption, UINT flags, int defaultAnswer) {
    int answer = defaultAnswer;
    if (!Mode.suppressBoxes)
        answer = MessageBoxA(GetActiveWindow(), text, caption ? caption : ProgramTitle().c_str(), flags);
    char outcome[64];
    wsprintfA(outcome, Mode.suppressBoxes ? "%s (its default answer, /SUPPRESSMSGBOXES)" : "%s", AnswerName(answer));
    Log.Write("Message box", Text(text), outcome);
    return answer;
}

void ReportError(const char* text) { Ask(text, nullptr, MB_OK | MB_ICONERROR, IDOK); }

void LogSwitchesNotUsed(const Switch* table, unsigned count, const GivenSwitch* given) {
    for (unsigned i = 0; i < count; ++i) {
        if (!table[i].notUsed || !given[i].given) continue;
        Text written(table[i].name);
        if (!given[i].value.empty()) (written += "=") += given[i].value;
        Log.Write("Switch", written, "accepted, not used");
    }
}

bool OpenRunLog(const GivenSwitch& log, const RunProgram& program, const ScopeLine& scope, DWORD& code) {
    code = ERROR_SUCCESS;
    if (!log.given) return true;
    if (!(log.value.empty() ? Log.OpenNew(program.name, code) : Log.OpenFile(log.value, code))) return false;
    Log.Write("Program", ProgramPath(), (Text(program.name) + " " + program.version).c_str());
    Log.Write("Command line", Text(GetCommandLineA()), ModeName());
    LogWindows();
    LogUser();
    LogScope(scope);
    return true;
}

void EndRunLog(const RunProgram& program, int exitCode) {
    const char* meaning = "";
    for (unsigned i = 0; i < program.exitCount; ++i)
        if (program.exits[i].code == exitCode) meaning = program.exits[i].meaning;
    char code[24];
    wsprintfA(code, "exit code %d", exitCode);
    Log.Write("End", Text(code), meaning);
}

const char* ScopeName(Scope scope) { return scope == PerMachine ? "per machine" : "per user"; }

void LogScope(const ScopeLine& scope) {
    char decided[80] = "not decided";  // the longest reason is a few words
    if (scope.reason) wsprintfA(decided, "%s (%s)", ScopeName(scope.scope), scope.reason);
    Log.Write("Scope", Text(scope.folder), decided);
}

bool TakeRunLock() {
    // The handle stays open until the process ends: while it is, the name
    // exists. A mutex that another user's run made may refuse this one
    // access: that run is at work all the same.
    RunLock = CreateMutexA(nullptr, FALSE, EditionMutex);
    RunLockCode = GetLastError();
    if (RunLock && RunLockCode != ERROR_ALREADY_EXISTS) RunLockCode = ERROR_SUCCESS;
    if (AnotherRunHoldsLock()) ReleaseRunLock();
    return !AnotherRunHoldsLock();
}

void ReleaseRunLock() {
    if (RunLock) CloseHandle(RunLock);
    RunLock = nullptr;
}

void HoldRunOfStarter() {
    // The handle stays open until the process ends.
    if (!CreateMutexA(nullptr, FALSE, EditionMutex)) Log.Failed("One run at a time", EditionMutex, GetLastError());
}

bool OneRunAtATime() {
    if (!AnotherRunHoldsLock()) {
        // Without a name to hold (the system refused it) the run goes on.
        if (RunLockCode == ERROR_SUCCESS) Log.Write("One run at a time", EditionMutex);
        else Log.Failed("One run at a time", EditionMutex, RunLockCode);
        return true;
    }
    Log.Write("One run at a time", EditionMutex, AnotherRunAtWork);
    Ask(AnotherRunning, nullptr, MB_OK | MB_ICONWARNING, IDOK);
    return false;
}
