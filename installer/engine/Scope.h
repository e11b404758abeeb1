// Scope: who an installation is for, every user of the machine or the one
// who installs, and the folder that setup offers when no /DIR names one.
// Decided here from facts alone (the switch, the account, the earlier
// installations), so that every combination can be tried where no such
// account exists; RunScope gathers the facts of the running process.
#pragma once
#include <windows.h>
#include "Account.h"
#include "RunMode.h"
#include "Text.h"

// The switch on the command line that names a scope.
enum ScopeSwitch : BYTE { NoScopeSwitch, AllUsersSwitch, CurrentUserSwitch };

// An installation of this edition that a list of installed programs holds.
struct Installation {
    Scope scope;
    const char* folder;  // its entry's InstallLocation
};

struct ScopeFacts {
    ScopeSwitch asked;
    AccountKind account;
    const Installation* earlier;  // most recent first
    unsigned earlierCount;
};

// The folder that setup offers when no /DIR names one.
enum FolderChoice : BYTE {
    ProgramFilesFolder,  // DefaultFolder, the one the window has always shown
    UserProgramsFolder,  // UserDefaultFolder, which a standard user can make
    EarlierFolder,       // an earlier installation's, of the scope named if one is
};

struct OfferedFolder {
    FolderChoice choice;
    unsigned earlier;  // with EarlierFolder: its index in ScopeFacts::earlier
};

OfferedFolder ChooseDefaultFolder(const ScopeFacts& facts);

// Why nothing is to be installed into a folder.
enum ScopeRefusal : BYTE {
    ScopeAllowed,
    OtherScopeInFolder,  // a switch names the scope that the folder's installation has not
    NeedsAdministrator,  // per machine, without the rights to write for every user
};

// What the scope was taken from.
enum ScopeReason : BYTE { ByDefault, BySwitch, ByAccount, ByEarlier };

struct ScopeDecision {
    Scope scope;
    ScopeRefusal refusal;
    ScopeReason reason;
};

// The scope of an installation into `folder`: the one a switch names (the
// local system account names the machine's), else that of the folder's
// earlier installation, an upgrade keeping it, else the user's.
ScopeDecision DecideScope(const ScopeFacts& facts, const Text& folder);
