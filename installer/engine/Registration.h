// After a successful installation: the uninstaller and the record of what
// the installation made, in the install folder, and the installation's entry
// in the user's list of installed programs.
#pragma once
#include "Text.h"

// What the entry in the list of installed programs shows.
extern const char EntryDisplayName[];
extern const char EntryPublisher[];

// A registry string value under HKEY_CURRENT_USER.
struct RegistryValue {
    const char* key;
    Text name;
};

// For the installation's scope (InstallScope): the entry goes into that
// scope's list and the record says what the uninstaller has to remove.
// `folder` as the installation used it; `value` the value it wrote;
// `installedName` gives the name under which a manifest entry ends up in
// the folder. False when the uninstaller, its record or the entry could not
// be written: the installation then has no entry.
bool RegisterInstallation(const Text& folder, const RegistryValue& value, Text (*installedName)(const Text& entry));
