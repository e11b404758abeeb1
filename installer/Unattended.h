// Unattended: setup's command line, how a run answers the questions that
// the interactive one asks, and the program's exit code. Deployment tools
// start setup.exe with these switches and read the exit code.
#pragma once
#include <windows.h>
#include "Text.h"

// The exit code of a run: the outcome of the latest attempt to install.
enum SetupExit : int {
    ExitInstalled  = 0,
    ExitNotStarted = 1,  // a bad command line, a missing or unreadable manifest
    ExitCancelled  = 2,  // nothing installed: Cancel, Esc or the close box in Ready, a declined licence
    ExitFailed     = 4,  // a failing step, or a folder that cannot be created
    ExitFilesInUse = 7,  // files in use, and the answer was Cancel
};
extern int SetupExitCode;

// What the command line asked for.
struct RunMode {
    bool silent;          // /SILENT: the main window shows the install, no questions
    bool verySilent;      // /VERYSILENT: no window at all
    bool suppressBoxes;   // /SUPPRESSMSGBOXES: every message box takes its default answer
    bool noIcons;         // /NOICONS: no shortcuts
    bool folderGiven;     // /DIR=...: `folder`, a full path
    char folder[MAX_PATH];
};
extern RunMode Mode;

// No questions asked: /SILENT or /VERYSILENT.
inline bool Unattended() { return Mode.silent || Mode.verySilent; }

// Reads the command line into Mode and opens the log that /LOG asks for.
// False when setup is not to run, after the help box (or, with
// /SUPPRESSMSGBOXES, only the log) has said why: SetupExitCode tells how.
bool ReadCommandLine();

// A message box, or with /SUPPRESSMSGBOXES its default answer without one;
// the log has the question and the answer either way.
int Ask(const char* text, const char* caption, UINT flags, int defaultAnswer);
// The window framework's error box, under the same rule.
void ReportError(const char* text);
