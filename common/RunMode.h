// RunMode: how a run of setup or the uninstaller meets the person or the
// deployment tool that started it: the exit codes, a message box or, with
// /SUPPRESSMSGBOXES, its default answer, and the log that /LOG asks for.
#pragma once
#include <windows.h>
#include "Switches.h"
#include "Text.h"

// The exit code of a run: the outcome of its latest attempt.
enum ExitCode : int {
    ExitSucceeded  = 0,  // installed, or removed
    ExitNotStarted = 1,  // a bad command line, a log that cannot be written, a missing manifest, /HELP
    ExitCancelled  = 2,  // nothing changed: Cancel, Esc, the close box, a declined licence or question
    ExitFailed     = 4,  // a failing step, a folder that cannot be made, no installation to remove
    ExitFilesInUse = 7,  // files in use, and the answer was Cancel
};

// The switches that decide who answers.
struct RunMode {
    bool silent;         // /SILENT: no questions, the progress shown
    bool verySilent;     // /VERYSILENT: no window
    bool suppressBoxes;  // /SUPPRESSMSGBOXES: every message box takes its default answer
};
extern RunMode Mode;

// No questions asked: /SILENT or /VERYSILENT.
inline bool Unattended() { return Mode.silent || Mode.verySilent; }

// The program's file name without its extension: the title of its boxes.
Text ProgramTitle();

// A message box, or with /SUPPRESSMSGBOXES its default answer without one;
// the log has the question and the answer, as a word, either way. A null
// caption is the program's title.
int Ask(const char* text, const char* caption, UINT flags, int defaultAnswer);
// An error box with the program's title, under the same rule.
void ReportError(const char* text);

// A line in the log for each switch of `table` that was given and is
// marked notUsed: "accepted, not used".
void LogSwitchesNotUsed(const Switch* table, unsigned count, const GivenSwitch* given);

// Opens the log that /LOG asks for: the file given, or without one a new
// file in %TEMP% whose name begins with `prefix`. True when none is asked
// for; false, with the system's code, when it cannot be written.
bool OpenRunLog(const GivenSwitch& log, const char* prefix, DWORD& code);
