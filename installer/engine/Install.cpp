#include "engine/Install.h"
#include "DottedVersion.h"
#include "FolderChanges.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "engine/ForEveryUser.h"
#include "engine/Integrity.h"
#include "engine/Ownership.h"
#include "engine/Registration.h"
#include "engine/RegistryChanges.h"
#include "engine/RunScope.h"

int SetupExitCode;  // set first by ReadCommandLine
Text PayloadVersion("_____");
const char DefaultFolder[] = "c:\\Program Files\\Movra\\CALVORA";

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

// Every file in `folder` that the payload writes, removes or renames.
void PayloadFiles(const Text& folder, TextList& names) {
    TextList lines;
    Text error;
    if (LoadResourceLines("file_lst", lines, error))
        for (unsigned i = 0; i + 1 < lines.Count(); ++i) AddOnce(names, PathInFolder(folder, "\\") + lines[i]);
    for (const char* name : LeftOvers) AddOnce(names, PathInFolder(folder, name));
    for (const Rename& r : LanguageFiles) {
        AddOnce(names, PathInFolder(folder, r.from));
        AddOnce(names, PathInFolder(folder, r.to));
    }
}

// Those and the uninstaller and its record: every file that a run may
// leave under a temporary name.
void TouchedFiles(const Text& folder, TextList& names) {
    PayloadFiles(folder, names);
    AddOnce(names, PathInFolder(folder, UninstallerName));
    AddOnce(names, PathInFolder(folder, RecordName));
}

void TellProgress(void* view, int done, int total) { static_cast<InstallView*>(view)->OnProgress(done, total); }

// The removal of left-overs and the renames, then every staged file put in
// place, as one change of the folder that a later step can still take back:
// it takes effect only when every file can be placed and every rename can
// be made; otherwise every file of the folder stays as it was, and the
// status names the step that failed.
InstallStatus PlaceFiles(const Text& folder, FolderChanges& changes) {
    for (const char* name : LeftOvers) changes.Remove(PathInFolder(folder, name));
    for (const Rename& r : LanguageFiles) changes.Rename(PathInFolder(folder, r.from), PathInFolder(folder, r.to));
    switch (changes.Apply()) {
    case FolderChanges::Done:           return Installed;
    case FolderChanges::PlacingFailed:  return CopyFailed;
    case FolderChanges::RenamingFailed: return LanguageFailed;
    }
    return CopyFailed;
}

// The registry values that an installation writes, in the user's root and
// in the machine's, each taken back when a later step fails.
struct RegistryWrites {
    RegistryChanges user{UserRoot};
    RegistryChanges machine{MachineRoot};

    // Where the entry goes: the list of installed programs of the scope.
    RegistryChanges& List() { return InstallScope == PerMachine ? machine : user; }
    void Undo() {
        machine.Undo();
        user.Undo();
    }
};

// Every change of the installation: the files with the uninstaller and its
// record, the registry value (for every user too when per machine), and
// last the entry, once all the rest is done. The values are written even
// after a failed copy, so that their own failure, the latest step's, is the
// one reported. What a killed run left under the names it touches is
// cleared first, and before the earlier files are replaced the user's
// changes to them are copied beside them (`kept`).
InstallStatus Install(const Text& folder, const Text& key, const CarriedResources& carried, InstallView& view,
                      FolderChanges& files, RegistryWrites& registry, TextList& kept) {
    const Text program = PathInFolder(folder, InstalledProgram);
    TextList touched;
    TouchedFiles(folder, touched);
    files.ClearLeftOvers(touched);
    DWORD bytes = 0;
    const bool staged = ExtractAllFiles(folder, files, TellProgress, &view) &&
                        StageRegistration(folder, key, carried, {LocalesKey, program}, InstalledName, files, bytes);
    if (staged) KeepChangedFiles(folder, touched, kept);
    InstallStatus status = staged ? PlaceFiles(folder, files) : CopyFailed;
    if (!registry.user.WriteValue(LocalesKey, program, ResourceExtension)) status = RegistryFailed;
    if (InstallScope == PerMachine &&
        !WriteForEveryUser({LocalesKey, program}, ResourceExtension, key, PayloadVersion, registry.machine))
        status = RegistryFailed;
    if (status == Installed && !WriteEntry(folder, key, program, bytes, registry.List())) status = RegistryFailed;
    return status;
}

// The installation as one change: kept when every step succeeded, else
// taken back whole, the copies of the user's changed files with it. Its
// staged files are gone when it returns.
InstallStatus InstallWhole(const Text& folder, const Text& key, const CarriedResources& carried, InstallView& view) {
    FolderChanges files;
    RegistryWrites registry;
    TextList kept;
    const InstallStatus status = Install(folder, key, carried, view, files, registry, kept);
    if (status == Installed) {
        files.Keep();
        return status;
    }
    registry.Undo();
    files.Undo();
    RemoveCopies(kept);
    return status;
}

// An installation of a newer version in the folder is replaced only when
// the user says so; unanswered (/SUPPRESSMSGBOXES), it stays. The same
// version is installed again without a question. False when it stays.
bool NewerVersionReplaced(const Text& folder) {
    const Text installed = InstalledVersion(folder);
    if (installed.empty() || CompareVersions(installed.c_str(), PayloadVersion.c_str()) <= 0) return true;
    Log.Write("Installed version", folder, (installed + ", newer than this setup's " + PayloadVersion).c_str());
    const Text question = Text("A newer version (") + installed + ") of TarviX is installed in " + folder +
                          ". Replace it with " + PayloadVersion + "?";
    return Ask(question.c_str(), nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO) == IDYES;
}

// The end of a run that failed: the log's result line, the window's report.
void ReportFailure(const Text& folder, InstallStatus status, InstallView& view) {
    Log.Write("Result", folder, FailureLine(status));
    view.OnFailed(FailureLine(status));
}

// Whether every shortcut asked for in this run starts TarviX in the folder.
bool ShortcutsMade = true;

bool StartsTarget(const Text& target, bool desktop) {
    Text link, linkFolder, pointsTo;
    return ShellLinkPath(target, ShortcutGroup, desktop, link, linkFolder, InstallScope == PerMachine) &&
           ShellLinkTarget(link, pointsTo) && lstrcmpiA(pointsTo.c_str(), target.c_str()) == 0;
}

// A shortcut to the program in the install folder: on the desktop or in the
// Start-menu group, the user's or every user's as the scope is. One that is
// not saved is no failure of the installation, which stays whole, but the
// result line tells of it.
bool CreateShortcut(const Text& folder, bool desktop, Text& error) {
    const Text target = PathInFolder(folder, ShortcutTarget);
    const bool made =
        CreateShellLink(target, " ", folder, ShortcutGroup, desktop, error, InstallScope == PerMachine);
    ShortcutsMade = ShortcutsMade && made && StartsTarget(target, desktop);
    return made;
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
    TextList names;
    PayloadFiles(folder, names);
    inUse.Clear();
    for (unsigned i = 0; i < names.Count(); ++i)
        if (IsFileInUse(names[i])) inUse.Add(names[i]);
}

void RunInstallation(const Text& folder, InstallView& view) {
    if (!ScopeAllowsFolder(folder)) return;
    SetupExitCode = ExitFailed;
    CarriedResources carried;
    if (!carried.Intact()) {
        // A damaged setup writes nothing; its run ends as a failed copy.
        view.OnCopying();
        return ReportFailure(folder, CopyFailed, view);
    }
    if (!NewerVersionReplaced(folder)) {
        SetupExitCode = ExitCancelled;
        return;
    }
    if (!TargetFolderExists(folder) || !FilesFree(folder) || !UninstallerNamesFree(folder))
        return RemoveFoldersMade();

    view.OnCopying();
    const Text key = EntryKey(folder);
    const InstallStatus status = InstallWhole(folder, key, carried, view);
    if (status != Installed) {
        RemoveFoldersMade();
        return ReportFailure(folder, status, view);
    }
    RemoveOtherEntries(folder, key);
    SetupExitCode = ExitSucceeded;
    ShortcutsMade = true;
    view.OnInstalled();
    Log.Write("Result", folder,
              ShortcutsMade ? "TARVIX installed successfully." : "TARVIX installed; a shortcut asked for is missing.");
    view.OnFinished();
}

void CreateShortcuts(const Text& folder, bool desktop, bool startMenu) {
    Text error;
    if ((desktop && !CreateShortcut(folder, true, error)) || (startMenu && !CreateShortcut(folder, false, error)))
        ReportError(error.c_str());
}
