#include "engine/Registration.h"
#include "Compressed.h"
#include "DottedVersion.h"
#include "FolderChanges.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "Win32.h"
#include "engine/Install.h"
#include "engine/Integrity.h"
#include "engine/Ownership.h"
#include "engine/RegistryChanges.h"

extern "C" DWORD WINAPI RtlComputeCrc32(DWORD initial, const BYTE* data, INT length);

namespace {

// The uninstaller travels compressed as this raw-data resource, outside the
// manifest.
const char UninstallerResource[] = "UNINSTALLER";
const char DisplayName[] = "TarviX Dutch edition (NL)";
const char Publisher[] = "Movra";
// What deployment tools run to remove the installation with no questions.
const char QuietSwitches[] = " /VERYSILENT /SUPPRESSMSGBOXES";
// The key of the installation in the scope's default folder; the key of
// any other folder is this, a space and the CRC-32 of the folder's identity.
// Earlier editions keyed every folder so, by the CRC-32 of its name as typed.
const char ProductKey[] = "TarviX NL";

bool IsManifestCopy(const Text& entry) { return lstrcmpiA(entry.c_str(), "file.lst") == 0; }

Text EntryPath(const Text& key) { return Text(UninstallKey) + "\\" + key; }

// The default folder of the scope that the installation is for.
bool InScopeDefaultFolder(const Text& folder) { return SameFolder(folder.c_str(), DefaultFolder); }

// A string value of an entry; empty when it has none.
Text EntryString(const Text& key, const char* name) {
    char data[MAX_PATH * 2];
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_CURRENT_USER, EntryPath(key).c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return Text();
    return Text(data);
}

// The keys of our entries whose install location is `folder`, whatever key
// an edition gave them.
void EntriesOf(const Text& folder, TextList& keys) {
    RegKey list;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, UninstallKey, 0, KEY_ENUMERATE_SUB_KEYS, list.Out()) != ERROR_SUCCESS) return;
    const unsigned prefix = lstrlenA(ProductKey);
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        const LONG result = RegEnumKeyExA(list.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return;
        if (result != ERROR_SUCCESS || size < prefix ||
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, prefix, ProductKey, prefix) != CSTR_EQUAL)
            continue;
        const Text location = EntryString(name, "InstallLocation");
        if (!location.empty() && SameFolder(location.c_str(), folder.c_str())) keys.Add(Text(name));
    }
}

// The files of the installation with their sizes and checksums, as the
// build recorded them: setup checked its resources against these before it
// wrote anything. `bytes` grows by their sizes.
bool RecordFiles(InstallRecord& record, const Text& folder, const CarriedResources& carried,
                 Text (*installedName)(const Text&), DWORD& bytes) {
    TextList lines;
    Text error;
    if (!LoadResourceLines("file_lst", lines, error) || lines.Count() == 0) return false;
    record.Add("version", PayloadVersion);
    record.Add("folder", folder);
    for (unsigned i = 0; i + 1 < lines.Count(); ++i) {
        if (IsManifestCopy(lines[i])) continue;
        DWORD size = 0, crc = 0;
        if (!carried.Sum(ResourceNameOf(lines[i]), size, crc)) {
            Log.Write("Record file", lines[i], "failed: the build recorded no checksum for it");
            return false;
        }
        record.Add("file", installedName(lines[i]), Hex(size), Hex(crc));
        bytes += size;
    }
    return true;
}

// Where the installation puts its two shortcuts when they are asked for.
// The record names them whether or not they will be made, since the
// question comes once the files are in place; the uninstaller removes a
// shortcut only while it is there and starts TarviX from this folder.
void RecordLinks(InstallRecord& record, const Text& folder) {
    const Text target = PathInFolder(folder, ShortcutTarget);
    const bool places[] = {true, false};  // the desktop, the Start menu
    for (const bool desktop : places) {
        Text link, linkFolder;
        if (!ShellLinkPath(target, ShortcutGroup, desktop, link, linkFolder)) continue;
        record.Add("link", link, target);
        if (!desktop) record.Add("group", linkFolder);
    }
}

// The folders that this run made on the way to `folder`, and those that an
// earlier installation into the same folder made.
void RecordFoldersMade(InstallRecord& record, const Text& folder) {
    TextList made;
    InstallRecord earlier;
    if (LoadEarlierRecord(folder, earlier)) {
        Text path;
        for (unsigned i = 0; i < earlier.Count(); ++i)
            if (earlier.Is(i, "made", &path, 1)) made.Add(path);
    }
    const TextList& now = FoldersCreated();
    for (unsigned i = 0; i < now.Count(); ++i)
        if (IsInFolder(folder, now[i])) made.Add(now[i]);
    for (unsigned i = 0; i < made.Count(); ++i) {
        bool seen = false;
        for (unsigned j = 0; j < i; ++j) seen = seen || lstrcmpiA(made[i].c_str(), made[j].c_str()) == 0;
        if (!seen) record.Add("made", made[i]);
    }
}

// The uninstaller, whole, staged beside the payload's files: only one that
// setup has checked.
bool StageUninstaller(const Text& folder, const CarriedResources& carried, FolderChanges& changes, DWORD& bytes) {
    const Text path = PathInFolder(folder, UninstallerName);
    Text uninstaller;
    DWORD size, crc;
    if (!carried.Sum(UninstallerResource, size, crc) || !LoadCompressedResource(UninstallerResource, uninstaller)) {
        Log.Failed("Write file", path, ERROR_INVALID_DATA);
        return false;
    }
    bytes += uninstaller.size();
    return changes.Stage(path, uninstaller.c_str(), uninstaller.size());
}

bool SetString(RegistryChanges& registry, const Text& key, const char* name, const Text& data) {
    return registry.Set(key, name, REG_SZ, data.c_str(), data.size() + 1);
}

bool SetNumber(RegistryChanges& registry, const Text& key, const char* name, DWORD n) {
    return registry.Set(key, name, REG_DWORD, &n, sizeof n);
}

}  // namespace

Text EntryKey(const Text& folder) {
    if (InScopeDefaultFolder(folder)) return Text(ProductKey);
    wchar_t identity[MAX_PATH];
    FolderIdentity(folder.c_str(), identity);
    return Text(ProductKey) + " " +
           Hex(RtlComputeCrc32(0, reinterpret_cast<const BYTE*>(identity), lstrlenW(identity) * sizeof(wchar_t)));
}

Text InstalledVersion(const Text& folder) {
    TextList versions;
    InstallRecord record;
    if (record.Load(PathInFolder(folder, RecordName))) versions.Add(record.First("version"));
    TextList keys;
    EntriesOf(folder, keys);
    for (unsigned i = 0; i < keys.Count(); ++i) versions.Add(EntryString(keys[i], "DisplayVersion"));
    Text newest;
    for (unsigned i = 0; i < versions.Count(); ++i)
        if (!versions[i].empty() && (newest.empty() || CompareVersions(versions[i].c_str(), newest.c_str()) > 0))
            newest = versions[i];
    return newest;
}

bool StageRegistration(const Text& folder, const Text& key, const CarriedResources& carried,
                       const RegistryValue& value, Text (*installedName)(const Text& entry), FolderChanges& changes,
                       DWORD& bytes) {
    InstallRecord record;
    if (!RecordFiles(record, folder, carried, installedName, bytes)) return false;
    record.Add("entry", key);
    record.Add("value", value.key, value.name);
    RecordLinks(record, folder);
    RecordFoldersMade(record, folder);
    if (!StageUninstaller(folder, carried, changes, bytes)) return false;
    const Text recordFile = PathInFolder(folder, RecordName);
    return changes.Adopt(recordFile, record.Save(changes.StagedPath(recordFile)));
}

bool WriteEntry(const Text& folder, const Text& entryKey, const Text& program, DWORD bytes,
                RegistryChanges& registry) {
    const Text key = EntryPath(entryKey);
    const Text name(DisplayName), publisher(Publisher);
    const Text uninstaller = Text("\"") + PathInFolder(folder, UninstallerName) + "\"";
    const Text quiet = uninstaller + QuietSwitches;
    // A text, or else a number.
    const struct {
        const char* name;
        const Text* text;
        DWORD number;
    } values[] = {
        {"DisplayName", &name, 0},           {"DisplayVersion", &PayloadVersion, 0},
        {"Publisher", &publisher, 0},        {"InstallLocation", &folder, 0},
        {"DisplayIcon", &program, 0},        {"UninstallString", &uninstaller, 0},
        {"QuietUninstallString", &quiet, 0}, {"EstimatedSize", nullptr, (bytes + 1023) / 1024},
        {"NoModify", nullptr, 1},            {"NoRepair", nullptr, 1},
    };
    for (const auto& v : values)
        if (!(v.text ? SetString(registry, key, v.name, *v.text) : SetNumber(registry, key, v.name, v.number)))
            return false;
    Log.Write("Write entry", Text("HKEY_CURRENT_USER\\") + key);
    return true;
}

void RemoveOtherEntries(const Text& folder, const Text& ours) {
    TextList keys;
    EntriesOf(folder, keys);
    for (unsigned i = 0; i < keys.Count(); ++i) {
        if (lstrcmpiA(keys[i].c_str(), ours.c_str()) == 0) continue;
        const Text what = Text("HKEY_CURRENT_USER\\") + EntryPath(keys[i]);
        const LONG result = RegDeleteKeyA(HKEY_CURRENT_USER, EntryPath(keys[i]).c_str());
        if (result == ERROR_SUCCESS) Log.Write("Remove entry", what, "ok: replaced by this installation's");
        else Log.Failed("Remove entry", what, static_cast<DWORD>(result));
    }
}
