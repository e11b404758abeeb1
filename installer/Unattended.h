// Unattended: setup's command line, as deployment tools write it, and the
// run that shows no window at all (/VERYSILENT).
#pragma once
#include <windows.h>
#include "RunMode.h"
#include "Text.h"

// What setup's command line asked for beyond the run mode (RunMode.h).
struct SetupOptions {
    bool noIcons;      // /NOICONS: no shortcuts
    bool folderGiven;  // /DIR=...
    // The folder to install into, a full path: /DIR's, or the one offered
    // by the scope (RunScope) and the earlier installations.
    char folder[MAX_PATH];
};
extern SetupOptions Options;

// setup as its log names it, with the meanings of its exit codes.
extern const RunProgram SetupProgram;

// Reads the command line into Mode and Options, takes the edition's lock,
// gathers what the scope is decided by, decides it for the folder to
// install into and opens the log that /LOG asks for. False when setup is
// not to run, after the help box (or, with
// /SUPPRESSMSGBOXES, only the log) has said why: SetupExitCode tells how.
bool ReadCommandLine();

// /VERYSILENT: the installation into /DIR's folder, or the default one,
// with no window: the same steps as Next, the shortcuts unless /NOICONS.
void InstallWithoutWindow();
