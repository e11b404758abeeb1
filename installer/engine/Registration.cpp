#include "engine/Registration.h"
#include "Compressed.h"
#include "Crc32.h"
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
#include "engine/RunScope.h"

const char EntryDisplayName[] = "TarviX Dutch edition (NL)";
const char EntryPublisher[] = "Movra";

namespace {

// The uninstaller travels compressed as this raw-data resource, outside the
// manifest.
const char UninstallerResource[] = "UNINSTALLER";
// What deployment tools run to remove the installation with no questions.
const char QuietSwitches[] = " /VERYSILENT /SUPPRESSMSGBOXES";
// The key of the installation in a scope's default folder; the key of any
// other folder is this, a space and the CRC-32 of the folder's identity.
// Earlier editions keyed every folder so, by the CRC-32 of its name as typed.
const char ProductKey[] = "TarviX NL";

bool IsManifestCopy(const Text& entry) { return lstrcmpiA(entry.c_str(), "file.lst") == 0; }

Text EntryPath(const Text& key) { return Text(UninstallKey) + "\\" + key; }

const RegistryRoot& ScopeList(Scope scope) { return scope == PerMachine ? MachineRoot : UserRoot; }

// The default folder of either scope: the one for every user, which is also
// an administrator's for himself, or the one that a standard user can make.
bool InScopeDefaultFolder(const Text& folder) {
    const Text user = UserDefaultFolderPath();
    return SameFolder(folder.c_str(), DefaultFolder) || (!user.empty() && SameFolder(folder.c_str(), user.c_str()));
}

bool ReadString(HKEY key, const char* name, char* value, DWORD size) {
    return RegGetValueA(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS;
}

// An entry's key under `list` is one of ours.
bool IsOurs(const char* key) {
    const int prefix = lstrlenA(ProductKey);
    return lstrlenA(key) >= prefix &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, key, prefix, ProductKey, prefix) == CSTR_EQUAL;
}

// What the entries of ours that name one folder are gathered into.
struct EntriesOfFolder {
    const Text& folder;
    TextList& keys;
};

void AddIfOfFolder(const FoundEntry& entry, void* context) {
    EntriesOfFolder& of = *static_cast<EntriesOfFolder*>(context);
    if (SameFolder(entry.folder, of.folder.c_str())) of.keys.Add(Text(entry.key));
}

// The keys of our entries in the list below `list` whose install location
// is `folder`, whatever key an edition gave them.
void EntriesOf(const RegistryRoot& list, const Text& folder, TextList& keys) {
    EntriesOfFolder of = {folder, keys};
    ForEachEntry(list, AddIfOfFolder, &of);
}

// A string value of an entry; empty when it has none.
Text EntryString(const RegistryRoot& list, const Text& key, const char* name) {
    RegKey entry;
    char data[MAX_PATH * 2];
    if (OpenKey(list, EntryPath(key).c_str(), KEY_QUERY_VALUE, entry.Out()) != ERROR_SUCCESS ||
        !ReadString(entry.Get(), name, data, sizeof data))
        return Text();
    return Text(data);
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

// Where the installation puts its two shortcuts when they are asked for:
// the user's, or every user's for an installation for the machine. The
// record names them whether or not they will be made, since the question
// comes once the files are in place; the uninstaller removes a shortcut
// only while it is there and starts TarviX from this folder.
void RecordLinks(InstallRecord& record, const Text& folder) {
    const Text target = PathInFolder(folder, ShortcutTarget);
    const bool places[] = {true, false};  // the desktop, the Start menu
    for (const bool desktop : places) {
        Text link, linkFolder;
        if (!ShellLinkPath(target, ShortcutGroup, desktop, link, linkFolder, InstallScope == PerMachine)) continue;
        record.Add("link", link, target);
        if (!desktop) record.Add("group", linkFolder);
    }
}

// The folders that this run made on the way to `folder`, and those that the
// `earlier` installation into the same folder made (none: nullptr).
void RecordFoldersMade(InstallRecord& record, const InstallRecord* earlier, const Text& folder) {
    TextList made;
    Text path;
    for (unsigned i = 0; earlier && i < earlier->Count(); ++i)
        if (earlier->Is(i, "made", &path, 1)) made.Add(path);
    const TextList& now = FoldersCreated();
    for (unsigned i = 0; i < now.Count(); ++i)
        if (IsInFolder(folder, now[i])) made.Add(now[i]);
    for (unsigned i = 0; i < made.Count(); ++i) {
        bool seen = false;
        for (unsigned j = 0; j < i; ++j) seen = seen || lstrcmpiA(made[i].c_str(), made[j].c_str()) == 0;
        if (!seen) record.Add("made", made[i]);
    }
}

// The keys on the way to the Locales value that the installation makes in
// `root` (named `rootName` in the record), top down, and those that the
// `earlier` installation into the same folder made: the uninstaller takes
// them away once they are empty, and only them.
void RecordKeysMade(InstallRecord& record, const InstallRecord* earlier, const RegistryRoot& root,
                    const char* rootName) {
    for (const char* key : KeysOnTheWay) {
        bool made = !KeyExists(root, key);
        Text f[2];
        for (unsigned j = 0; earlier && !made && j < earlier->Count(); ++j)
            made = earlier->Is(j, "made-key", f, 2) && f[0] == rootName && lstrcmpiA(f[1].c_str(), key) == 0;
        if (made) record.Add("made-key", rootName, key);
    }
}

// What an installation for every user adds to its record: the scope, and
// the machine's value and component beside the installing user's value.
void RecordForEveryUser(InstallRecord& record, const RegistryValue& value, const Text& component) {
    record.Add("scope", "machine");
    record.Add("machine-value", value.key, value.name);
    record.Add("component", component);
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

// Removes the entries `keys` of the list below `list`, but `kept`.
void RemoveEntries(const RegistryRoot& list, const TextList& keys, const Text& kept) {
    for (unsigned i = 0; i < keys.Count(); ++i) {
        if (lstrcmpiA(keys[i].c_str(), kept.c_str()) == 0) continue;
        const Text what = Text(list.fullName) + "\\" + EntryPath(keys[i]);
        const LONG result = RegDeleteKeyExA(list.root, EntryPath(keys[i]).c_str(), list.view, 0);
        if (result == ERROR_SUCCESS) Log.Write("Remove entry", what, "ok: replaced by this installation's");
        else Log.Failed("Remove entry", what, static_cast<DWORD>(result));
    }
}

}  // namespace

void ForEachEntry(const RegistryRoot& list, void (*found)(const FoundEntry& entry, void* context), void* context) {
    RegKey entries;
    if (OpenKey(list, UninstallKey, KEY_ENUMERATE_SUB_KEYS, entries.Out()) != ERROR_SUCCESS)
        return;
    char name[256];  // the longest name of a key
    FILETIME written;
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        const LONG result = RegEnumKeyExA(entries.Get(), i, name, &length, nullptr, nullptr, nullptr, &written);
        if (result == ERROR_NO_MORE_ITEMS) return;
        RegKey entry;
        char folder[MAX_PATH];
        if (result != ERROR_SUCCESS || !IsOurs(name) ||
            RegOpenKeyExA(entries.Get(), name, 0, KEY_QUERY_VALUE | list.view, entry.Out()) != ERROR_SUCCESS ||
            !ReadString(entry.Get(), "InstallLocation", folder, sizeof folder) || !folder[0])
            continue;
        found({name, folder, (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime},
              context);
    }
}

Text EntryKey(const Text& folder) {
    if (InScopeDefaultFolder(folder)) return Text(ProductKey);
    wchar_t identity[MAX_PATH];
    FolderIdentity(folder.c_str(), identity);
    return Text(ProductKey) + " " +
           Hex(Crc32(identity, lstrlenW(identity) * sizeof(wchar_t)));
}

Text InstalledVersion(const Text& folder) {
    TextList versions;
    InstallRecord record;
    if (record.Load(PathInFolder(folder, RecordName))) versions.Add(record.First("version"));
    const RegistryRoot* const lists[] = {&UserRoot, &MachineRoot};
    for (const RegistryRoot* list : lists) {
        TextList keys;
        EntriesOf(*list, folder, keys);
        for (unsigned i = 0; i < keys.Count(); ++i) versions.Add(EntryString(*list, keys[i], "DisplayVersion"));
    }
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
    InstallRecord loaded;
    const InstallRecord* earlier = LoadEarlierRecord(folder, loaded) ? &loaded : nullptr;
    RecordKeysMade(record, earlier, UserRoot, "user");
    if (InstallScope == PerMachine) {
        RecordForEveryUser(record, value, key);
        RecordKeysMade(record, earlier, MachineRoot, "machine");
    }
    RecordLinks(record, folder);
    RecordFoldersMade(record, earlier, folder);
    if (!StageUninstaller(folder, carried, changes, bytes)) return false;
    const Text recordFile = PathInFolder(folder, RecordName);
    return changes.Adopt(recordFile, record.Save(changes.StagedPath(recordFile)));
}

bool WriteEntry(const Text& folder, const Text& entryKey, const Text& program, DWORD bytes, RegistryChanges& list) {
    const Text key = EntryPath(entryKey);
    const Text name(EntryDisplayName), publisher(EntryPublisher);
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
        if (!(v.text ? list.SetString(key, v.name, *v.text) : list.SetNumber(key, v.name, v.number))) return false;
    Log.Write("Write entry", list.Named(key));
    return true;
}

void RemoveOtherEntries(const Text& folder, const Text& key) {
    const RegistryRoot& ours = ScopeList(InstallScope);
    const RegistryRoot& other = ScopeList(InstallScope == PerMachine ? PerUser : PerMachine);
    TextList keys, others;
    EntriesOf(ours, folder, keys);
    RemoveEntries(ours, keys, key);
    EntriesOf(other, folder, others);
    RemoveEntries(other, others, Text());
}
