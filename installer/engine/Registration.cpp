#include "engine/Registration.h"
#include "Compressed.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "engine/Install.h"
#include "engine/RunScope.h"

const char EntryDisplayName[] = "TarviX Dutch edition (NL)";
const char EntryPublisher[] = "Movra";

namespace {

// The uninstaller travels compressed as this raw-data resource, outside the
// manifest.
const char UninstallerResource[] = "UNINSTALLER";
// What deployment tools run to remove the installation with no questions.
const char QuietSwitches[] = " /VERYSILENT /SUPPRESSMSGBOXES";

bool IsManifestCopy(const Text& entry) { return lstrcmpiA(entry.c_str(), "file.lst") == 0; }

// The files of the installation with their sizes and checksums; false when
// one cannot be read. `bytes` grows by their sizes.
bool RecordFiles(InstallRecord& record, const Text& folder, Text (*installedName)(const Text&), DWORD& bytes) {
    TextList lines;
    Text error;
    if (!LoadResourceLines("file_lst", lines, error) || lines.Count() == 0) return false;
    record.Add("version", lines.Last());
    record.Add("folder", folder);
    for (unsigned i = 0; i + 1 < lines.Count(); ++i) {
        if (IsManifestCopy(lines[i])) continue;
        const Text name = installedName(lines[i]);
        DWORD size = 0, crc = 0;
        if (!FileChecksum(PathInFolder(folder, (Text("\\") + name).c_str()), size, crc)) return false;
        record.Add("file", name, Hex(size), Hex(crc));
        bytes += size;
    }
    return true;
}

// The shortcuts that point into this folder now, made by this run or an
// earlier one into the same folder, and the Start-menu group.
void RecordLinks(InstallRecord& record, const Text& folder) {
    const Text target = PathInFolder(folder, ShortcutTarget);
    const bool places[] = {true, false};  // the desktop, the Start menu
    for (const bool desktop : places) {
        Text link, linkFolder, pointsTo;
        if (!ShellLinkPath(target, ShortcutGroup, desktop, link, linkFolder, InstallScope == PerMachine) ||
            !ShellLinkTarget(link, pointsTo) ||
            lstrcmpiA(pointsTo.c_str(), target.c_str()) != 0)
            continue;
        record.Add("link", link, target);
        if (!desktop) record.Add("group", linkFolder);
    }
}

// The folders that this run made on the way to `folder`, and those that an
// earlier installation into the same folder made.
void RecordFoldersMade(InstallRecord& record, const Text& folder) {
    TextList made;
    InstallRecord earlier;
    if (earlier.Load(PathInFolder(folder, RecordName)) && IsInFolder(earlier.First("folder"), folder) &&
        IsInFolder(folder, earlier.First("folder"))) {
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

bool SetString(HKEY key, const char* name, const Text& data) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), data.size() + 1) ==
           ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const char* name, DWORD n) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n) == ERROR_SUCCESS;
}

// What an installation for every user adds to its record: the scope, and
// the machine's value and component beside the installing user's value.
void RecordForEveryUser(InstallRecord& record, const RegistryValue& value, const Text& component) {
    record.Add("scope", "machine");
    record.Add("machine-value", value.key, value.name);
    record.Add("component", component);
}

// The entry in the list of installed programs of the installation's scope;
// one per folder, so that a second installation into the same folder
// updates it.
bool WriteEntry(const Text& key, const Text& folder, const Text& program, const Text& version, DWORD bytes) {
    const RegistryRoot& list = InstallScope == PerMachine ? MachineRoot : UserRoot;
    HKEY entry;
    if (RegCreateKeyExA(list.root, (Text(UninstallKey) + "\\" + key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | list.view, nullptr, &entry, nullptr) != ERROR_SUCCESS)
        return false;
    const Text uninstaller = Text("\"") + PathInFolder(folder, UninstallerName) + "\"";
    const bool written = SetString(entry, "DisplayName", EntryDisplayName) &&
                         SetString(entry, "DisplayVersion", version) && SetString(entry, "Publisher", EntryPublisher) &&
                         SetString(entry, "InstallLocation", folder) &&
                         SetString(entry, "DisplayIcon", program) &&
                         SetString(entry, "UninstallString", uninstaller) &&
                         SetString(entry, "QuietUninstallString", uninstaller + QuietSwitches) &&
                         SetNumber(entry, "EstimatedSize", (bytes + 1023) / 1024) && SetNumber(entry, "NoModify", 1) &&
                         SetNumber(entry, "NoRepair", 1);
    RegCloseKey(entry);
    return written;
}

}  // namespace

bool RegisterInstallation(const Text& folder, const RegistryValue& value, Text (*installedName)(const Text& entry)) {
    InstallRecord record;
    DWORD bytes = 0;
    if (!RecordFiles(record, folder, installedName, bytes)) return false;
    const Text key = EntryKeyFor(folder);
    record.Add("entry", key);
    record.Add("value", value.key, value.name);
    if (InstallScope == PerMachine) RecordForEveryUser(record, value, key);
    RecordLinks(record, folder);
    RecordFoldersMade(record, folder);

    Text uninstaller;
    if (!LoadCompressedResource(UninstallerResource, uninstaller) ||
        !WriteWholeFile(PathInFolder(folder, UninstallerName), uninstaller.c_str(), uninstaller.size()) ||
        !record.Save(PathInFolder(folder, RecordName)))
        return false;
    bytes += uninstaller.size();
    // TarviX's value is named by the installed program's path.
    return WriteEntry(key, folder, value.name, record.First("version"), bytes);
}
