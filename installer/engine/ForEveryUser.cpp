/*
 * Writes TarviX's value under the machine's root and then an Active Setup component whose StubPath
 * runs reg.exe to write the same value under each user's HKEY_CURRENT_USER. Both writes go through
 * the caller's RegistryChanges, and WriteForEveryUser stops at the first one that fails.
 */
#include "engine/ForEveryUser.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "engine/RegistryChanges.h"

namespace {

// Active Setup compares versions as numbers separated by commas.
Text ComponentVersion(const Text& version) {
    Text commas;
    // Each dot becomes a comma and every other character is copied, so "1.2.3" gives "1,2,3".
    for (unsigned i = 0; i < version.size(); ++i) commas += version[i] == '.' ? ',' : version[i];
    return commas;
}

bool WriteComponent(const RegistryValue& value, const char* data, const Text& component, const Text& version,
                    RegistryChanges& machine) {
    // The component's key is named by `component` under ComponentsKey.
    const Text key = Text(ComponentsKey) + "\\" + component;
    const Text command = StubCommand(value, data);
    // Its default value is the name that Windows shows while it runs.
    if (!machine.SetString(key, "", EntryDisplayName) || !machine.SetString(key, "StubPath", command) ||
        !machine.SetString(key, "Version", ComponentVersion(version)) || !machine.SetNumber(key, "IsInstalled", 1))
        return false;
    Log.Write("Write Active Setup component", machine.Named(key), (Text("ok: ") + command).c_str());
    return true;
}

}  // namespace

Text StubCommand(const RegistryValue& value, const char* data) {
    char command[3 * MAX_PATH];
    wsprintfA(command, "\"%s\\reg.exe\" add \"HKCU\\%s\" /v \"%s\" /t REG_SZ /d %s /f", GetSystemDir().c_str(), value.key,
              value.name.c_str(), data);
    return Text(command);
}

bool WriteForEveryUser(const RegistryValue& value, const char* data, const Text& component, const Text& version,
                       RegistryChanges& machine) {
    // The component is written only after the machine value, so a failed value never leaves a
    // component behind.
    return machine.WriteValue(value.key, value.name, data) && WriteComponent(value, data, component, version, machine);
}
