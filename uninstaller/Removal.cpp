#include "Removal.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "MyTools.h"
#include "SelfRemoval.h"
#include "Win32.h"

namespace {

// "what: why" for the report.
Text Because(const Text& what, const char* why) { return what + ": " + why; }

// What failed, in the system's words, for the report and the log.
void Failure(Outcome& outcome, const char* step, const Text& what, DWORD code = GetLastError()) {
    Log.Failed(step, what, code);
    const Text words = SystemMessage(code);
    outcome.failed.Add(Because(what, words.empty() ? "cannot be removed" : words.c_str()));
}

// `part` occurs in `text`, letter case and all.
bool Contains(const char* text, const Text& part) {
    for (unsigned length = lstrlenA(text); length >= part.size(); --length, ++text) {
        unsigned i = 0;
        while (i < part.size() && text[i] == part[i]) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

bool NamesFolder(const char* location, const Text& folder) { return SameFolder(location, folder.c_str()); }

// What became of a key that the installation made.
enum KeyFate { KeyNotThere, KeyOthers, KeyRemoved, KeyFailed };

// The key `below`\`name` of `root` goes while its string value `value` is
// this installation's by `isOurs` and `ours`; the log's lines are `step`'s
// and name the key `shown`, a failure goes into `outcome`.
KeyFate RemoveKeyOf(const RegistryRoot& root, const char* below, const Text& name, const char* value,
                    bool (*isOurs)(const char* data, const Text& ours), const Text& ours, const char* step,
                    Text& shown, Outcome& outcome) {
    Text key(below);
    (key += "\\") += name;
    ((shown = root.name) += "\\") += key;
    RegKey opened;
    char data[2 * MAX_PATH];
    DWORD size = sizeof data;
    if (OpenKey(root, key.c_str(), KEY_QUERY_VALUE, opened.Out()) != ERROR_SUCCESS ||
        RegGetValueA(opened.Get(), nullptr, value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
        Log.Write(step, shown, "not there");
        return KeyNotThere;
    }
    if (!isOurs(data, ours)) return KeyOthers;
    const LONG result = RegDeleteKeyExA(root.root, key.c_str(), root.view, 0);
    if (result != ERROR_SUCCESS) {
        Failure(outcome, step, shown, static_cast<DWORD>(result));
        return KeyFailed;
    }
    Log.Write(step, shown);
    return KeyRemoved;
}

// Whether `key` holds neither a value nor a key.
bool IsEmptyKey(const RegistryRoot& root, const Text& key) {
    RegKey opened;
    DWORD keys = 1, values = 1;
    return OpenKey(root, key.c_str(), KEY_QUERY_VALUE, opened.Out()) == ERROR_SUCCESS &&
           RegQueryInfoKeyA(opened.Get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           keys == 0 && values == 0;
}

}  // namespace

Removal::Removal(const InstallRecord& record, const Text& folder) : record_(record), folder_(folder) {}

Text Removal::InFolder(const Text& name) const { return PathInFolder(folder_, (Text("\\") + name).c_str()); }

void Removal::FindFilesInUse(TextList& names) const {
    names.Clear();
    Text name;
    for (unsigned i = 0; i < record_.Count(); ++i)
        if (record_.Is(i, "file", &name, 1) && IsFileInUse(InFolder(name))) names.Add(name);
}

void Removal::Run(Outcome& outcome) {
    RemoveFiles(outcome);
    RemoveLinks(outcome);
    RemoveValue(outcome);
    RemoveKeysMade();
    RemoveComponents(outcome);
    if (outcome.failed.Count()) return;
    RemoveEntry(outcome);
    const Text recordFile = PathInFolder(folder_, RecordName);
    if (!DeleteFileA(recordFile.c_str())) return Failure(outcome, "remove record", recordFile);
    Log.Write("remove record", recordFile);
}

// A file that changed since the installation holds the user's work (TarviX
// may keep settings in its files): it stays, and the report names it.
void Removal::RemoveFiles(Outcome& outcome) {
    Text f[3];
    for (unsigned i = 0; i < record_.Count(); ++i) {
        if (!record_.Is(i, "file", f, 3)) continue;
        const Text path = InFolder(f[0]);
        if (!Exists(path)) {
            Log.Write("remove file", path, "not there");
        } else if (!FileAsRecorded(path, f[1], f[2])) {
            Log.Write("keep file", path, "changed since the installation");
            outcome.kept.Add(Because(f[0], "changed since the installation"));
        } else if (!DeleteFileA(path.c_str())) {
            Failure(outcome, "remove file", path);
        } else {
            Log.Write("remove file", path);
            ++outcome.files;
        }
    }
}

// A shortcut goes only while it still starts TarviX from this folder: one
// that the user has pointed elsewhere, or put there in place of ours, stays.
// The Start-menu group goes when nothing else is left in it.
void Removal::RemoveLinks(Outcome& outcome) {
    Text link[2], pointsTo;  // the shortcut's file and what it started
    for (unsigned i = 0; i < record_.Count(); ++i) {
        if (!record_.Is(i, "link", link, 2) || !Exists(link[0])) continue;
        if (!ShellLinkTarget(link[0], pointsTo) || lstrcmpiA(pointsTo.c_str(), link[1].c_str()) != 0) {
            Log.Write("keep shortcut", link[0], "does not start TarviX in this folder");
            outcome.kept.Add(Because(link[0], "does not start TarviX in this folder"));
        } else if (!DeleteFileA(link[0].c_str())) {
            Failure(outcome, "remove shortcut", link[0]);
        } else {
            Log.Write("remove shortcut", link[0]);
            ++outcome.links;
        }
    }
    Text path;
    for (unsigned i = 0; i < record_.Count(); ++i)
        if (record_.Is(i, "group", &path, 1) && Exists(path))
            Log.Write("remove group", path, RemoveDirectoryA(path.c_str()) ? "ok" : "kept: it holds other shortcuts");
}

// The value named by this folder's program, the user's and, for an
// installation for every user, the machine's; another folder's stays.
void Removal::RemoveValue(Outcome& outcome) {
    Text v[2];
    for (unsigned i = 0; i < record_.Count(); ++i) {
        const bool machine = record_.Is(i, "machine-value", v, 2);
        if (!machine && !record_.Is(i, "value", v, 2)) continue;
        const RegistryRoot& root = machine ? MachineRoot : UserRoot;
        RegKey key;
        LONG result = OpenKey(root, v[0].c_str(), KEY_SET_VALUE, key.Out());
        if (result == ERROR_SUCCESS) result = RegDeleteValueA(key.Get(), v[1].c_str());
        Text what(root.name);
        (((what += "\\") += v[0]) += "\\") += v[1];
        outcome.value = outcome.value || result == ERROR_SUCCESS;
        if (result == ERROR_SUCCESS) Log.Write("remove value", what);
        else if (result == ERROR_FILE_NOT_FOUND) Log.Write("remove value", what, "not there");
        else Failure(outcome, "remove value", what, static_cast<DWORD>(result));
    }
}

// The keys that the installation made on the way to its value go once they
// are empty, the deepest first (the record lists them top down); one that
// holds anything, anyone's, stays, and that is no failure.
void Removal::RemoveKeysMade() {
    Text f[2];
    for (unsigned i = record_.Count(); i-- > 0;) {
        if (!record_.Is(i, "made-key", f, 2)) continue;
        const RegistryRoot& root = f[0] == "machine" ? MachineRoot : UserRoot;
        Text what(root.name);
        (what += "\\") += f[1];
        if (!IsEmptyKey(root, f[1])) Log.Write("remove key", what, "kept: not empty or not there");
        else if (RegDeleteKeyExA(root.root, f[1].c_str(), root.view, 0) == ERROR_SUCCESS) Log.Write("remove key", what);
        else Log.Write("remove key", what, "kept: cannot be removed");
    }
}

// The Active Setup component goes while its command still writes this
// folder's value, which the folder's program names; users who had their
// value from it keep it, naming a program that is gone.
void Removal::RemoveComponents(Outcome& outcome) {
    Text ours("\"");
    (ours += PathInFolder(record_.First("folder"), InstalledProgram)) += "\"";
    Text id, shown;
    for (unsigned i = 0; i < record_.Count(); ++i)
        if (record_.Is(i, "component", &id, 1) &&
            RemoveKeyOf(MachineRoot, ComponentsKey, id, "StubPath", Contains, ours, "remove component", shown,
                        outcome) == KeyOthers)
            Log.Write("remove component", shown, "not this folder's");
}

// The entry goes only while it still describes this folder: a key of the
// same name that another installation owns now stays. It lies in the list
// of the installation's scope.
void Removal::RemoveEntry(Outcome& outcome) {
    const Text name = record_.First("entry");
    if (name.empty()) return;
    Text shown;
    const KeyFate fate = RemoveKeyOf(IsPerMachine(record_) ? MachineRoot : UserRoot, UninstallKey, name,
                                     "InstallLocation", NamesFolder, folder_, "remove entry", shown, outcome);
    if (fate == KeyOthers) {
        Log.Write("keep entry", shown, "not this folder's");
        outcome.kept.Add(Because(shown, "describes an installation in another folder"));
    }
    outcome.entry = fate == KeyRemoved;
}

// The folders that the installation made, the deepest first. They lie one
// above the other, so the longer path is the deeper.
void Removal::FoldersMadeDeepestFirst(TextList& made) const {
    Text path;
    for (unsigned below = ~0u;;) {
        unsigned longest = 0;
        Text next;
        for (unsigned i = 0; i < record_.Count(); ++i)
            if (record_.Is(i, "made", &path, 1) && path.size() < below && path.size() > longest)
                longest = path.size(), next = path;
        if (!longest) return;
        made.Add(next);
        below = longest;
    }
}

// Each folder only when it is empty: anything left in one is the user's.
void Removal::RemoveFolders(Outcome& outcome) const {
    TextList made;
    FoldersMadeDeepestFirst(made);
    for (unsigned i = 0; i < made.Count(); ++i) {
        if (!Exists(made[i])) continue;
        if (RemoveDirectoryA(made[i].c_str())) {
            Log.Write("remove folder", made[i]);
            ++outcome.folders;
        } else {
            Log.Write("keep folder", made[i], "not empty");
            outcome.kept.Add(Because(made[i], "holds files that the installation did not make"));
        }
    }
}

bool Removal::RemoveFoldersAtRestart() const {
    TextList made;
    FoldersMadeDeepestFirst(made);
    bool scheduled = true;
    for (unsigned i = 0; i < made.Count(); ++i) scheduled = DeleteAtRestart(made[i]) && scheduled;
    return scheduled;
}
