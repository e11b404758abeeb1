// The install engine: the steps of an installation, with no window. It takes
// the folder as the user gave it and a view (the main window, or nothing)
// that shows how far it has come, and leaves the exit code and the Parts'
// status of the run. Each step writes its line to the log.
#pragma once
#include "InstallRecord.h"
#include "RunMode.h"
#include "Text.h"

// The outcome of one installation. The files change together or not at
// all, so the first of their steps that fails is the one named; a failed
// registry write, which comes after them, overwrites it, and so does the
// entry in the list of installed programs, written last. Whatever fails,
// the whole installation is taken back.
enum InstallStatus {
    CopyFailed     = -333,
    Installed      = 1,
    LanguageFailed = -444,
    RegistryFailed = -222,
};

// The exit code of the run so far (RunMode.h).
extern int SetupExitCode;
// The version of the delivered software: "_____" until ReadManifest.
extern Text PayloadVersion;
// Where TarviX goes unless the user or /DIR names another folder.
extern const char DefaultFolder[];

// Reads the version from the manifest. False, with the error's text, when
// setup carries no manifest: it cannot install then.
bool ReadManifest(Text& error);

// An unattended run accepts the agreement; otherwise `ask` asks the user.
bool LicenceAccepted(bool (*ask)());

// The files in `folder` that the installation would replace, remove or rename
// and that another program holds open so that it cannot (full paths, in the
// order in which the installation meets them). Empty when it may go ahead.
void FilesInUse(const Text& folder, TextList& inUse);

// What a front end shows of an installation.
class InstallView {
public:
    // The files are about to be written.
    virtual void OnCopying() = 0;
    // `done` files of `total` are written.
    virtual void OnProgress(int done, int total) = 0;
    // Everything is in place and registered: the success line and the
    // shortcuts.
    virtual void OnInstalled() = 0;
    // The run is over.
    virtual void OnFinished() = 0;
    // The installation failed at the step that `line` names.
    virtual void OnFailed(const char* line) = 0;

protected:
    ~InstallView() = default;
};

// The installation into `folder` once the licence is accepted: its scope
// (RunScope), setup's own check of what it carries, the question before a
// newer version is replaced, the folder, the files in use, the files with
// the uninstaller and its record, the registry value (for every user too
// when per machine), the entry in the list of installed programs, then the
// shortcuts. The log's result line comes last.
void RunInstallation(const Text& folder, InstallView& view);

// The shortcuts to TarviX in `folder` that are asked for. The first failure
// ends them (a failed desktop shortcut leaves the Start-menu one unmade) and
// is reported.
void CreateShortcuts(const Text& folder, bool desktop, bool startMenu);
