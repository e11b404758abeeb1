#include "RunMode.h"
#include "InstallLog.h"
#include "MyTools.h"

RunMode Mode;

namespace {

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

}  // namespace

Text ProgramTitle() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return FileBaseName(path);
}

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

bool OpenRunLog(const GivenSwitch& log, const char* prefix, DWORD& code) {
    code = ERROR_SUCCESS;
    if (!log.given) return true;
    return log.value.empty() ? Log.OpenNew(prefix, code) : Log.OpenFile(log.value, code);
}
