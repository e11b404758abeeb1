// Account: who runs this process, as far as where an installation goes and
// what the log says of the run depend on it. Windows decides by the
// process's token: an administrator whose rights are not raised (UAC)
// counts as a standard user here, as he does for every folder and key that
// needs those rights.
#pragma once
#include <windows.h>
#include "Text.h"

// The account that runs the program, as far as an installation's scope
// depends on it.
enum AccountKind : BYTE {
    StandardUser,   // also an administrator whose rights are not raised
    Administrator,  // with the rights raised
    LocalSystem,    // as software-distribution systems install
};

// Administrator rights in force: the Administrators group enabled in the
// token, as the system's own checks require.
bool HasAdministratorRights();

// The kind of account that runs this process.
AccountKind RunningAccount();

// DOMAIN\name of the process's user; empty when the token cannot be read
// or the account has no name that can be looked up.
Text RunningAccountName();
