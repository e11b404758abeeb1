// What in the install folder belongs to whom. An upgrade replaces the files
// that the earlier installation wrote, but keeps a copy of each that the user
// has changed since; it replaces no file that this edition did not write;
// and a run that fails takes away the folders that it made.
#pragma once
#include "InstallRecord.h"
#include "Text.h"

// The earlier installation's record in `folder`: true when there is one,
// whole, and it names this folder (by its long name: it may have been typed
// another way).
bool LoadEarlierRecord(const Text& folder, InstallRecord& record);

// The uninstaller's and its record's names in `folder` are free, or hold
// what this edition wrote there. False, after telling the user, when a file
// of either name belongs to someone else: nothing may replace it.
bool UninstallerNamesFree(const Text& folder);

// Before an upgrade replaces them: every file of `touched` (full paths)
// that the earlier record lists and whose bytes differ from what it says was
// written is copied beside itself as NAME.changed-DATE (today's date, a
// number added when that name is taken). `kept` receives the copies.
void KeepChangedFiles(const Text& folder, const TextList& touched, TextList& kept);

// The copies again, when the upgrade did not take place: the files they
// keep are still there.
void RemoveCopies(const TextList& kept);

// After a failed run: every folder that it made, the deepest first, each
// while it is empty.
void RemoveFoldersMade();
