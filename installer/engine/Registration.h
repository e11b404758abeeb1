// The installation's registration: the uninstaller and the record of what
// the installation made, staged in the install folder with the payload's
// files, and the installation's entry in the list of installed programs of
// its scope (InstallScope), written last so that a tool that finds the entry
// finds a whole installation.
#pragma once
#include "Text.h"

class CarriedResources;
class FolderChanges;
class RegistryChanges;
struct RegistryRoot;

// What the entry in the list of installed programs shows.
extern const char EntryDisplayName[];
extern const char EntryPublisher[];

// A registry string value under HKEY_CURRENT_USER.
struct RegistryValue {
    const char* key;
    Text name;
};

// An entry of this edition, under any key that an edition gave it, in a
// list of installed programs.
struct FoundEntry {
    const char* key;
    const char* folder;  // its InstallLocation
    ULONGLONG written;   // when its key was written last
};

// Calls `found` with `context` for each entry of ours in the list of
// installed programs below `list`.
void ForEachEntry(const RegistryRoot& list, void (*found)(const FoundEntry& entry, void* context), void* context);

// The entry's key for an installation in `folder`. In a scope's default
// folder it is the same on every machine and for every user, since package
// managers and device management match it as the product's code; every
// other folder has one of its own, whichever way its name is written.
Text EntryKey(const Text& folder);

// The version installed in `folder` by the record there or an entry of
// ours that names the folder, the newest of them; empty when there is none.
Text InstalledVersion(const Text& folder);

// Stages the uninstaller and the record in `folder` (as the installation
// uses it), with `changes`; the record names `key`, the entry's, and its
// files and their checksums come from what the build recorded (`carried`).
// `value` is the registry value that the installation writes,
// `installedName` the name under which a manifest entry ends up in the
// folder. `bytes` grows by the size of the installation. False, after the
// log has said why, when a file cannot be staged.
bool StageRegistration(const Text& folder, const Text& key, const CarriedResources& carried,
                       const RegistryValue& value, Text (*installedName)(const Text& entry), FolderChanges& changes,
                       DWORD& bytes);

// The entry for the installation in `folder` under `key`, written through
// `list`, the changes of the scope's root, so that it can be taken back.
// False when it cannot be written.
bool WriteEntry(const Text& folder, const Text& key, const Text& program, DWORD bytes, RegistryChanges& list);

// Once the installation is whole, so that it has one entry: the entries of
// ours that name `folder` under another key than `key` in the scope's list
// (an earlier edition's), and any in the other scope's list (an earlier
// edition's run as the local system account, which put its entry into that
// account's own list).
void RemoveOtherEntries(const Text& folder, const Text& key);
