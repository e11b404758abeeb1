// The scope of this run: the facts that Scope decides by, read from the
// process's token and the two lists of installed programs, the folder that
// setup offers, and the decision for the folder that it installs into.
#pragma once
#include "Text.h"
#include "engine/Scope.h"

// Where an installation for one user goes unless another folder is named:
// below the user's own local application data, where no rights are needed.
extern const char UserDefaultFolder[];

// The scope that the run installs with, once ScopeAllowsFolder has said yes.
extern Scope InstallScope;

// UserDefaultFolder with the user's own folder in it; empty when the
// variable is not set.
Text UserDefaultFolderPath();

// Reads the account and the earlier installations of this edition (those
// whose folder still holds their record), for the switch `asked`.
void FindScopeFacts(ScopeSwitch asked);

// The folder to offer when no /DIR names one.
Text OfferedFolderText();

// Decides the scope of an installation into `folder`, once the facts are
// read: what the log's header says.
ScopeLine DecideRunScope(const Text& folder);

// The scope decided for `folder`, decided anew and logged for a folder
// chosen since. False when no installation may be made there, after saying
// why (a box, or its default answer with /SUPPRESSMSGBOXES); the exit code
// is then 1 and nothing has been written.
bool ScopeAllowsFolder(const Text& folder);
