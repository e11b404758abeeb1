#include "RunMode.h"
#include "InstallLog.h"
#include "MyTools.h"
#include "Win32.h"

extern "C" LONG WINAPI RtlGetVersion(OSVERSIONINFOW* version);

RunMode Mode;

namespace {

// Held by whichever setup or uninstaller of this edition runs, in every
// session: the Global prefix makes it one name for the whole machine.
const char EditionMutex[] = "Global\\Movra TarviX NL installation";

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

// Administrator rights that the program holds now: a member of the
// administrators whose token is elevated, not one whose membership is
// filtered out.
bool HoldsAdministratorRights() {
    DWORD sid[SECURITY_MAX_SID_SIZE / sizeof(DWORD)];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(nullptr, sid, &member) && member;
}

// DOMAIN\name of an account; empty when it has none that can be looked up.
Text AccountName(PSID sid) {
    char name[256], domain[256];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) return Text();
    return Text(domain) + "\\" + name;
}

// The user that runs the program and whether it has administrator rights
// or is the system itself (a deployment agent's service).
void LogUser() {
    HANDLE handle = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &handle)) return Log.Failed("User", Text(), GetLastError());
    FileHandle token(handle);
    DWORD user[128];  // TOKEN_USER and the SID after it, aligned
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, user, sizeof user, &size))
        return Log.Failed("User", Text(), GetLastError());
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    const char* rights = IsWellKnownSid(sid, WinLocalSystemSid) ? "SYSTEM"
                         : HoldsAdministratorRights()           ? "administrator rights"
                                                                : "standard user rights";
    Log.Write("User", AccountName(sid), rights);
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

bool OpenRunLog(const GivenSwitch& log, const RunProgram& program, DWORD& code) {
    code = ERROR_SUCCESS;
    if (!log.given) return true;
    if (!(log.value.empty() ? Log.OpenNew(program.name, code) : Log.OpenFile(log.value, code))) return false;
    Log.Write("Program", ProgramPath(), (Text(program.name) + " " + program.version).c_str());
    Log.Write("Command line", Text(GetCommandLineA()), ModeName());
    LogWindows();
    LogUser();
    Log.Write("Scope", ScopeName());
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

const char* ScopeName() { return "per user"; }

void HoldRunOfStarter() {
    // The handle stays open until the process ends.
    if (!CreateMutexA(nullptr, FALSE, EditionMutex)) Log.Failed("One run at a time", EditionMutex, GetLastError());
}

bool OneRunAtATime() {
    // The handle stays open until the process ends: while it is, the name
    // exists. A mutex that another user's run made may refuse this one
    // access: that run is at work all the same.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, EditionMutex);
    const DWORD code = GetLastError();
    if (mutex && code != ERROR_ALREADY_EXISTS) {
        Log.Write("One run at a time", EditionMutex);
        return true;
    }
    if (!mutex && code != ERROR_ACCESS_DENIED) {
        // No name to hold (the system refused it): nothing tells of another
        // run, and refusing would stop every run on this machine.
        Log.Failed("One run at a time", EditionMutex, code);
        return true;
    }
    if (mutex) CloseHandle(mutex);
    Log.Write("One run at a time", EditionMutex, "another setup or uninstall of TarviX is running");
    Ask(AnotherRunning, nullptr, MB_OK | MB_ICONWARNING, IDOK);
    return false;
}
