#include "engine/ForEveryUser.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "Win32.h"

namespace {

// Active Setup compares versions as numbers separated by commas.
Text ComponentVersion(const Text& version) {
    Text commas;
    for (unsigned i = 0; i < version.size(); ++i) commas += version[i] == '.' ? ',' : version[i];
    return commas;
}

LONG SetValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    return RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

LONG SetString(HKEY key, const char* name, const Text& data) {
    return SetValue(key, name, REG_SZ, data.c_str(), data.size() + 1);
}

// The key below MachineRoot, made when it is missing; its result logged.
LONG CreateMachineKey(const Text& path, RegKey& key) {
    return RegCreateKeyExA(MachineRoot.root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_SET_VALUE | MachineRoot.view, nullptr, key.Out(), nullptr);
}

bool Logged(const char* step, const Text& subject, LONG result, const char* written) {
    if (result != ERROR_SUCCESS) {
        Log.Failed(step, subject, static_cast<DWORD>(result));
        return false;
    }
    Log.Write(step, subject, written);
    return true;
}

bool WriteMachineValue(const RegistryValue& value, const char* data) {
    RegKey key;
    LONG result = CreateMachineKey(value.key, key);
    if (result == ERROR_SUCCESS) result = SetString(key.Get(), value.name.c_str(), data);
    return Logged("Write registry value", Text("HKEY_LOCAL_MACHINE\\") + value.key + " value " + value.name, result,
                  (Text("ok: ") + data).c_str());
}

bool WriteComponent(const RegistryValue& value, const char* data, const Text& component, const Text& version) {
    const Text path = Text(ComponentsKey) + "\\" + component;
    const Text command = StubCommand(value, data);
    const Text versions = ComponentVersion(version);
    const DWORD installed = 1;
    RegKey key;
    LONG result = CreateMachineKey(path, key);
    // Its default value is the name that Windows shows while it runs.
    if (result == ERROR_SUCCESS) result = SetString(key.Get(), nullptr, EntryDisplayName);
    if (result == ERROR_SUCCESS) result = SetString(key.Get(), "StubPath", command);
    if (result == ERROR_SUCCESS) result = SetString(key.Get(), "Version", versions);
    if (result == ERROR_SUCCESS) result = SetValue(key.Get(), "IsInstalled", REG_DWORD, &installed, sizeof installed);
    return Logged("Write Active Setup component", Text("HKEY_LOCAL_MACHINE\\") + path, result,
                  (Text("ok: ") + command).c_str());
}

}  // namespace

Text StubCommand(const RegistryValue& value, const char* data) {
    char command[3 * MAX_PATH];
    wsprintfA(command, "\"%s\\reg.exe\" add \"HKCU\\%s\" /v \"%s\" /t REG_SZ /d %s /f", GetSystemDir().c_str(), value.key,
              value.name.c_str(), data);
    return Text(command);
}

bool WriteForEveryUser(const RegistryValue& value, const char* data, const Text& component, const Text& version) {
    return WriteMachineValue(value, data) && WriteComponent(value, data, component, version);
}
