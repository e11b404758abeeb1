// After a successful installation: the uninstaller and the record of what
// the installation made, in the install folder, and the installation's entry
// in the user's list of installed programs.
#pragma once
#include "Text.h"

// A registry string value under HKEY_CURRENT_USER.
struct RegistryValue {
    const char* key;
    Text name;
};

// `folder` as the installation used it; `value` the value it wrote;
// `installedName` gives the name under which a manifest entry ends up in
// the folder. False when the uninstaller, its record or the entry could not
// be written: the installation then has no entry.
bool RegisterInstallation(const Text& folder, const RegistryValue& value, Text (*installedName)(const Text& entry));
