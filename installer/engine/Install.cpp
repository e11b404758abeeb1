#include "engine/Install.h"
#include "FolderChanges.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "engine/ForEveryUser.h"
#include "engine/Registration.h"
#include "engine/RunScope.h"

int SetupExitCode;  // set first by ReadCommandLine
Text PayloadVersion("_____");
const char DefaultFolder[] = "c:\\Program Files\\Movra\\CALVORA";
const char ShortcutTarget[] = "\\TarviX.exe";
const char ShortcutGroup[] = "Movra";

namespace {

struct StatusLine {
    InstallStatus status;
    const char* line;
};

const StatusLine FailureLines[] = {
    {CopyFailed,     "Errors encountered during copying."},
    {LanguageFailed, "Errors encountered during installing language version."},
    {RegistryFailed, "Errors encountered during creating registry keys."},
};

// Files that older generations, or an earlier installation of this one,
// leave in the folder. The last two stand where the renames put the
// language files: a rename never replaces a file.
const char* const LeftOvers[] = {
    "\\Tarvi64.dll",
    "\\Tovrel64.dll",
    "\\Tarvi64.cnt",
    "\\Tarvi64.hlp",
    "\\TarviX.dll",
    "\\TovrelX.dll",
};

// The names under which TarviX loads its Dutch resources and the event texts.
struct Rename {
    const char* from;
    const char* to;
};

const Rename LanguageFiles[] = {
    {"\\tarviX.nl",  "\\tarviX.dll"},
    {"\\TovrelX.nl", "\\TovrelX.dll"},
};

const char* const LocalesKey = "SOFTWARE\\Borland\\Locales";
const char* const InstalledProgram = "\\tarviX.exe";
// TarviX's run time loads "tarviX" + "." + this as its resource library.
const char* const ResourceExtension = "DLL";

// The name under which a manifest entry stays in the folder.
Text InstalledName(const Text& entry) {
    for (const Rename& r : LanguageFiles)
        if (lstrcmpiA(entry.c_str(), r.from + 1) == 0) return Text(r.to + 1);
    return entry;
}

const char* FailureLine(InstallStatus status) {
    for (const StatusLine& s : FailureLines)
        if (s.status == status) return s.line;
    return "";
}

// Adds `name` unless the list holds it already, in any letter case.
void AddOnce(TextList& names, const Text& name) {
    for (unsigned i = 0; i < names.Count(); ++i)
        if (lstrcmpiA(names[i].c_str(), name.c_str()) == 0) return;
    names.Add(name);
}

// The folder as the user gave it, created with every missing parent when it
// is not there yet. False, after telling the user, when it still is not.
bool TargetFolderExists(const Text& folder) {
    if (IsFolder(folder)) {
        Log.Write("Target folder", folder, "exists");
        return true;
    }
    CreateFolderWithParents(folder);
    const DWORD code = GetLastError();
    if (IsFolder(folder)) {
        Log.Write("Create folder", folder);
        return true;
    }
    Log.Failed("Create folder", folder, code);
    const Text message = Text("Unable to create folder: ") + folder + ". " "\r" "Chose another one.";
    Ask(message.c_str(), "Error", MB_OK | MB_ICONERROR, IDOK);
    return false;
}

// Nothing is written while a file that the installation replaces or removes
// is in use; the user may close the program that holds it and look again.
// False when the user gives up: nothing has changed then.
bool FilesFree(const Text& folder) {
    for (;;) {
        TextList inUse;
        FilesInUse(folder, inUse);
        if (inUse.Count() == 0) return true;
        Text message("These files are in use by another program:\r\n");
        for (unsigned i = 0; i < inUse.Count(); ++i) {
            message += Text("\r\n") + inUse[i];
            Log.Failed("File in use", inUse[i], ERROR_SHARING_VIOLATION);
        }
        message += "\r\n\r\nClose TarviX and its help, then press Retry.";
        // Unanswered (/SUPPRESSMSGBOXES), the box cancels: nothing is changed.
        if (Ask(message.c_str(), "Files in use", MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL) != IDRETRY) {
            SetupExitCode = ExitFilesInUse;
            return false;
        }
    }
}

void TellProgress(void* view, int done, int total) { static_cast<InstallView*>(view)->OnProgress(done, total); }

// The extraction, the removal of left-overs and the renames, as one change
// of the folder: it takes effect only when every file is written and every
// rename can be made; otherwise every file of the folder stays as it was, and
// the status names the step that failed.
InstallStatus InstallFiles(const Text& folder, InstallView& view) {
    FolderChanges changes;
    if (!ExtractAllFiles(folder, changes, TellProgress, &view)) return CopyFailed;
    for (const char* name : LeftOvers) changes.Remove(PathInFolder(folder, name));
    for (const Rename& r : LanguageFiles) changes.Rename(PathInFolder(folder, r.from), PathInFolder(folder, r.to));
    switch (changes.Commit()) {
    case FolderChanges::Done:           return Installed;
    case FolderChanges::PlacingFailed:  return CopyFailed;
    case FolderChanges::RenamingFailed: return LanguageFailed;
    }
    return CopyFailed;
}

// A shortcut to the program in the install folder: on the desktop or in the
// Start-menu group, the user's or every user's as the scope is.
bool CreateShortcut(const Text& folder, bool desktop, Text& error) {
    return CreateShellLink(PathInFolder(folder, ShortcutTarget), " ", folder, ShortcutGroup, desktop, error,
                           InstallScope == PerMachine);
}

}  // namespace

bool ReadManifest(Text& error) {
    TextList lines;
    if (!LoadResourceLines("file_lst", lines, error)) {
    } else if (lines.Count() == 0) {
        error = "List index out of bounds (-1)";
    } else {
        PayloadVersion = lines.Last();
        Log.Write("Read manifest", "file_lst", (Text("version ") + PayloadVersion).c_str());
        return true;
    }
    Log.Write("Read manifest", "file_lst", error.c_str());
    return false;
}

bool LicenceAccepted(bool (*ask)()) {
    const bool accepted = Unattended() || ask();
    Log.Write("Licence agreement", Text(), Unattended() ? "accepted: unattended run" : accepted ? "accepted" : "declined");
    return accepted;
}

void FilesInUse(const Text& folder, TextList& inUse) {
    TextList names;  // every file that the installation writes, removes or renames
    TextList lines;
    Text error;
    if (LoadResourceLines("file_lst", lines, error))
        for (unsigned i = 0; i + 1 < lines.Count(); ++i) AddOnce(names, PathInFolder(folder, "\\") + lines[i]);
    for (const char* name : LeftOvers) AddOnce(names, PathInFolder(folder, name));
    for (const Rename& r : LanguageFiles) {
        AddOnce(names, PathInFolder(folder, r.from));
        AddOnce(names, PathInFolder(folder, r.to));
    }
    inUse.Clear();
    for (unsigned i = 0; i < names.Count(); ++i)
        if (IsFileInUse(names[i])) inUse.Add(names[i]);
}

void RunInstallation(const Text& folder, InstallView& view) {
    if (!ScopeAllowsFolder(folder)) return;
    SetupExitCode = ExitFailed;
    if (!TargetFolderExists(folder)) return;
    if (!FilesFree(folder)) return;

    view.OnCopying();
    const Text program = PathInFolder(folder, InstalledProgram);
    InstallStatus status = InstallFiles(folder, view);
    if (!WriteRegistryString(LocalesKey, program, ResourceExtension)) status = RegistryFailed;
    if (InstallScope == PerMachine &&
        !WriteForEveryUser({LocalesKey, program}, ResourceExtension, EntryKeyFor(folder), PayloadVersion))
        status = RegistryFailed;

    if (status == Installed) SetupExitCode = ExitSucceeded;
    Log.Write("Result", folder, status == Installed ? "TARVIX installed successfully." : FailureLine(status));
    if (status != Installed) {
        view.OnFailed(FailureLine(status));
        return;
    }
    view.OnInstalled();
    RegisterInstallation(folder, {LocalesKey, program}, InstalledName);
    view.OnFinished();
}

void CreateShortcuts(const Text& folder, bool desktop, bool startMenu) {
    Text error;
    if ((desktop && !CreateShortcut(folder, true, error)) || (startMenu && !CreateShortcut(folder, false, error)))
        ReportError(error.c_str());
}
