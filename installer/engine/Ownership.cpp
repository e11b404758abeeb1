#include "engine/Ownership.h"
#include "FolderChanges.h"
#include "FolderNames.h"
#include "InstallLog.h"
#include "MyTools.h"
#include "RunMode.h"

namespace {

// A record under our name is ours when it begins as one of this edition's
// records, whole or damaged; the uninstaller is ours beside such a record.
bool RecordIsOurs(const Text& path) {
    InstallRecord record;
    return record.Load(path) || record.IsDamaged();
}

bool Among(const TextList& names, const Text& name) {
    for (unsigned i = 0; i < names.Count(); ++i)
        if (lstrcmpiA(names[i].c_str(), name.c_str()) == 0) return true;
    return false;
}

// The user's `file`, which stands at `path` or was put aside from there, as
// NAME.changed-YYYY-MM-DD beside it, with " (2)" and on when that is taken.
void KeepCopy(const Text& file, const Text& path, TextList& kept) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    char copy[MAX_PATH + 40], number[16] = "";
    for (unsigned n = 1; n < 100; wsprintfA(number, " (%u)", ++n)) {
        wsprintfA(copy, "%s.changed-%04u-%02u-%02u%s", path.c_str(), today.wYear, today.wMonth, today.wDay, number);
        if (CopyFileA(file.c_str(), copy, TRUE)) {
            Log.Write("Keep changed file", file + " -> " + copy);
            kept.Add(copy);
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    Log.Failed("Keep changed file", file, GetLastError());
}

}  // namespace

bool LoadEarlierRecord(const Text& folder, InstallRecord& record) {
    return record.Load(PathInFolder(folder, RecordName)) && SameFolder(record.First("folder").c_str(), folder.c_str());
}

bool UninstallerNamesFree(const Text& folder) {
    const Text record = PathInFolder(folder, RecordName);
    const bool ours = RecordIsOurs(record);
    const Text paths[] = {record, PathInFolder(folder, UninstallerName)};
    for (const Text& path : paths) {
        // A folder of that name is no file to replace: placing one there fails.
        if (ours || !Exists(path) || IsFolder(path)) continue;
        Log.Write("Uninstaller's name", path, "taken by a file that TarviX did not write");
        Text message("The folder holds ");
        (message += path) += ", which TarviX did not write. Setup replaces no such file: choose another folder, "
                             "or move that file away.";
        Ask(message.c_str(), "Error", MB_OK | MB_ICONERROR, IDOK);
        return false;
    }
    return true;
}

void KeepChangedFiles(const Text& folder, const TextList& touched, TextList& kept) {
    InstallRecord earlier;
    if (!LoadEarlierRecord(folder, earlier)) return;
    Text f[3];
    for (unsigned i = 0; i < earlier.Count(); ++i) {
        if (!earlier.Is(i, "file", f, 3)) continue;
        const Text path = PathInFolder(folder, (Text("\\") + f[0]).c_str());
        // A run killed half-way put the earlier file aside and another in
        // its place: the one aside is what the record speaks of.
        const Text aside = FolderChanges::Aside(path);
        const Text& earlierFile = Exists(aside) ? aside : path;
        if (Among(touched, path) && Exists(earlierFile) && !FileAsRecorded(earlierFile, f[1], f[2]))
            KeepCopy(earlierFile, path, kept);
    }
}

void RemoveCopies(const TextList& kept) {
    for (unsigned i = 0; i < kept.Count(); ++i)
        if (DeleteFileA(kept[i].c_str())) Log.Write("Remove copy", kept[i], "the upgrade did not take place");
}

void RemoveFoldersMade() {
    const TextList& made = FoldersCreated();
    for (unsigned i = made.Count(); i-- > 0;)
        if (RemoveDirectoryA(made[i].c_str())) Log.Write("Remove folder", made[i], "made by this failed run");
}
