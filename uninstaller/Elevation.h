// Elevation: the uninstaller runs with its user's own rights and asks for
// an administrator's only where the installation needs them, so that
// removing a per-user installation asks nothing.
#pragma once
#include <windows.h>
#include "InstallRecord.h"

// Whether removing the installation in `folder` that `record` describes
// needs administrator rights that this process has not: one for every user
// (the machine's list, every user's shortcuts and values), or one in a
// folder that this account may not change (a per-user installation that an
// administrator made in Program Files).
bool NeedsRaisedRights(const InstallRecord& record, const Text& folder);

// Starts the uninstaller `self` again with administrator rights (Windows
// asks the user for them) and the same command line, and waits for it: its
// exit code. Without it, `error` says why: 2 when the user declined, else
// 4.
int RunWithRaisedRights(const Text& self, DWORD& error);
