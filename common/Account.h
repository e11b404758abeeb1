// Account: who runs this process, as far as where an installation goes
// depends on it. Windows decides by the process's token: an administrator
// whose rights are not raised (UAC) counts as a standard user here, as he
// does for every folder and key that needs those rights.
#pragma once
#include <windows.h>

// The local system account, as software-distribution systems install.
bool IsLocalSystem();

// Administrator rights in force: the Administrators group enabled in the
// token, as the system's own checks require.
bool HasAdministratorRights();
