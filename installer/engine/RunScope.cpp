#include "engine/RunScope.h"
#include "Account.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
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
Found Earlier[MostEarlier];  // in the order found
unsigned EarlierCount;
Installation EarlierFacts[MostEarlier];  // the latest first
Text DecidedFolder;  // the folder that the scope was decided for
ScopeDecision Decided;

// Where an installation written at `written` is kept: a full list gives up
// its oldest for a later one; nullptr when it is older than all of them.
Found* Slot(ULONGLONG written) {
    if (EarlierCount < MostEarlier) return &Earlier[EarlierCount++];
    Found* oldest = &Earlier[0];
    for (Found& found : Earlier)
        if (found.written < oldest->written) oldest = &found;
    return oldest->written < written ? oldest : nullptr;
}

// An entry of this edition whose folder still holds the installation's
// record, of the scope `scope` points to, among the latest found.
void KeepIfInstalled(const FoundEntry& entry, void* scope) {
    if (!Exists(PathInFolder(entry.folder, RecordName))) return;
    Found* slot = Slot(entry.written);
    if (!slot) return;
    slot->written = entry.written;
    slot->scope = *static_cast<const Scope*>(scope);
    lstrcpynA(slot->folder, entry.folder, MAX_PATH);
}

// The installations of this edition that one list of installed programs
// holds.
void FindIn(const RegistryRoot& where, Scope scope) { ForEachEntry(where, KeepIfInstalled, &scope); }

// The installations found, the latest first, as Scope takes them.
void SortEarlier() {
    bool taken[MostEarlier] = {};
    for (unsigned n = 0; n < EarlierCount; ++n) {
        unsigned latest = 0;
        while (taken[latest]) ++latest;
        for (unsigned i = latest + 1; i < EarlierCount; ++i)
            if (!taken[i] && Earlier[i].written > Earlier[latest].written) latest = i;
        taken[latest] = true;
        EarlierFacts[n] = {Earlier[latest].scope, Earlier[latest].folder};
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
    FindIn(UserRoot, PerUser);
    FindIn(MachineRoot, PerMachine);
    SortEarlier();
    Facts = {asked, RunningAccount(), EarlierFacts, EarlierCount};
}

Text UserDefaultFolderPath() {
    char folder[MAX_PATH];
    Text unset;
    return CommandLineFolder(UserDefaultFolder, folder, unset) == FolderTaken ? Text(folder) : Text();
}

Text OfferedFolderText() {
    const OfferedFolder offered = ChooseDefaultFolder(Facts);
    if (offered.choice == EarlierFolder) return Facts.earlier[offered.earlier].folder;
    const Text user = offered.choice == UserProgramsFolder ? UserDefaultFolderPath() : Text();
    return user.empty() ? Text(DefaultFolder) : user;
}

ScopeLine DecideRunScope(const Text& folder) {
    Decided = DecideScope(Facts, folder);
    DecidedFolder = folder;
    return {DecidedFolder.c_str(), Decided.scope, ReasonText(Decided.reason)};
}

bool ScopeAllowsFolder(const Text& folder) {
    // A folder chosen in the window since the log's header said the scope.
    if (!(DecidedFolder == folder.c_str())) LogScope(DecideRunScope(folder));
    if (Decided.refusal) {
        SetupExitCode = ExitNotStarted;
        ReportError(RefusalText(Decided.refusal, Decided, folder).c_str());
        return false;
    }
    InstallScope = Decided.scope;
    return true;
}
