// The installation's registration: the uninstaller and the record of what
// the installation made, staged in the install folder with the payload's
// files, and the installation's entry in the user's list of installed
// programs, written last so that a tool that finds the entry finds a whole
// installation.
#pragma once
#include "Text.h"

class CarriedResources;
class FolderChanges;
class RegistryChanges;

// A registry string value under HKEY_CURRENT_USER.
struct RegistryValue {
    const char* key;
    Text name;
};

// The entry's key for an installation in `folder`. In the scope's default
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
// `registry` so that it can be taken back. False when it cannot be written.
bool WriteEntry(const Text& folder, const Text& key, const Text& program, DWORD bytes, RegistryChanges& registry);

// Once the installation is whole: the entries of ours that name `folder`
// under another key than `key` (an earlier edition's) go, so that it has
// one.
void RemoveOtherEntries(const Text& folder, const Text& key);
