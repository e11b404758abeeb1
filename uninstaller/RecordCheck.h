// RecordCheck: the uninstaller acts on a record only when the record
// describes the installation in the uninstaller's own folder and names
// nothing but what that installation made. The uninstaller may run with
// administrator rights (an installation for every user asks for them), and
// the folder may be one that others can write: a record there must not be
// a way to delete what they could not.
#pragma once
#include "InstallRecord.h"

// True when every line of `record` is one that this edition writes and
// names only its own: its folder is `folder` (by long names), its files lie
// inside it, its registry values, entry and Active Setup component are this
// folder's (the machine's only for an installation for every user), its
// shortcuts and group lie in the shell folders that setup uses for its
// scope, and the folders it made lead to `folder` or lie in it. Otherwise
// false, with `why` naming the first line that is not and what is wrong
// with it.
bool IsConfined(const InstallRecord& record, const Text& folder, Text& why);
