#include "engine/RunScope.h"
#include "Account.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "Win32.h"
#include "engine/Install.h"
#include "engine/Registration.h"

const char UserDefaultFolder[] = "%LOCALAPPDATA%\\Programs\\Movra\\CALVORA";
Scope InstallScope;

namespace {

// Enough to find the latest: a machine holds one installation or two.
const unsigned MostEarlier = 8;

struct Found {
    ULONGLONG written;  // when its entry was written last
    Scope scope;
    char folder[MAX_PATH];
};

ScopeFacts Facts;
Found Earlier[MostEarlier];  // the latest first
Installation EarlierFacts[MostEarlier];
Text DecidedFolder;  // the folder that InstallScope was decided for

AccountKind RunningAccount() {
    if (IsLocalSystem()) return LocalSystem;
    return HasAdministratorRights() ? Administrator : StandardUser;
}

bool ReadString(HKEY key, const char* name, char* value) {
    DWORD size = MAX_PATH;
    return RegGetValueA(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS;
}

// Keeps `found` among the most recent ones, in their order.
void Remember(unsigned& count, const Found& found) {
    unsigned at = count;
    while (at > 0 && Earlier[at - 1].written < found.written) --at;
    if (at == MostEarlier) return;
    if (count < MostEarlier) ++count;
    for (unsigned i = count - 1; i > at; --i) Earlier[i] = Earlier[i - 1];
    Earlier[at] = found;
}

// The entries of this edition in one list of installed programs whose
// folder still holds the installation's record.
void FindIn(const RegistryRoot& where, Scope scope, unsigned& count) {
    RegKey list;
    if (RegOpenKeyExA(where.root, UninstallKey, 0, KEY_ENUMERATE_SUB_KEYS | where.view, list.Out()) != ERROR_SUCCESS)
        return;
    char name[256];  // the longest name of a key
    FILETIME written;
    Found found;
    found.scope = scope;
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(list.Get(), i, name, &length, nullptr, nullptr, nullptr, &written) != ERROR_SUCCESS) return;
        RegKey entry;
        char displayName[MAX_PATH];
        if (RegOpenKeyExA(list.Get(), name, 0, KEY_QUERY_VALUE | where.view, entry.Out()) != ERROR_SUCCESS ||
            !ReadString(entry.Get(), "DisplayName", displayName) || lstrcmpA(displayName, EntryDisplayName) != 0 ||
            !ReadString(entry.Get(), "InstallLocation", found.folder) ||
            GetFileAttributesA(PathInFolder(found.folder, RecordName).c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        found.written = (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
        Remember(count, found);
    }
}

const char* SwitchName(ScopeSwitch asked) {
    return asked == AllUsersSwitch ? "/ALLUSERS" : asked == CurrentUserSwitch ? "/CURRENTUSER" : nullptr;
}

// Why the log says the scope it says.
const char* ReasonText(ScopeReason reason) {
    switch (reason) {
    case BySwitch: return SwitchName(Facts.asked);
    case ByAccount: return "the local system account";
    case ByEarlier: return "the installation in this folder";
    case ByDefault: break;
    }
    return "no switch names one";
}

// What the user is told, and the log, when no installation may be made.
// The folder stands on a line of its own: a box would break it anywhere.
Text RefusalText(ScopeRefusal refusal, const ScopeDecision& decision, const Text& folder) {
    const char* named = SwitchName(Facts.asked);
    const char* forYourself = "Start setup as an administrator, or with /CURRENTUSER to install TarviX for yourself alone.";
    char text[1024 + MAX_PATH];
    if (refusal == NeedsAdministrator && named)
        wsprintfA(text, "Installing TarviX for all users (%s) needs administrator rights.\r\n\r\n%s", named, forYourself);
    else if (refusal == NeedsAdministrator)
        wsprintfA(text, "TarviX is installed in this folder for all users:\r\n%s\r\n\r\nUpdating it needs administrator "
                  "rights. %s", folder.c_str(), forYourself);
    else
        wsprintfA(text, "TarviX is installed in this folder for %s:\r\n%s\r\n\r\n%s cannot change that. Start setup "
                  "without %s to update that installation, or choose another folder.",
                  decision.scope == PerMachine ? "one user only" : "all users", folder.c_str(), named, named);
    return Text(text);
}

}  // namespace

void FindScopeFacts(ScopeSwitch asked) {
    unsigned count = 0;
    FindIn(UserRoot, PerUser, count);
    FindIn(MachineRoot, PerMachine, count);
    for (unsigned i = 0; i < count; ++i) EarlierFacts[i] = {Earlier[i].scope, Earlier[i].folder};
    Facts = {asked, RunningAccount(), EarlierFacts, count};
}

Text OfferedFolderText() {
    const OfferedFolder offered = ChooseDefaultFolder(Facts);
    if (offered.choice == EarlierFolder) return Facts.earlier[offered.earlier].folder;
    char folder[MAX_PATH];
    Text unset;
    if (offered.choice == UserProgramsFolder && CommandLineFolder(UserDefaultFolder, folder, unset) == FolderTaken)
        return Text(folder);
    return Text(DefaultFolder);
}

bool ScopeAllowsFolder(const Text& folder) {
    if (!DecidedFolder.empty() && DecidedFolder == folder.c_str()) return true;
    const ScopeDecision decision = DecideScope(Facts, folder);
    char outcome[64];
    wsprintfA(outcome, "%s (%s)", ScopeName(decision.scope), ReasonText(decision.reason));
    Log.Write("Scope", folder, outcome);
    if (decision.refusal) {
        SetupExitCode = ExitNotStarted;
        ReportError(RefusalText(decision.refusal, decision, folder).c_str());
        return false;
    }
    InstallScope = decision.scope;
    DecidedFolder = folder;
    return true;
}
