// RunMode: how a run of setup or the uninstaller meets the person or the
// deployment tool that started it: the exit codes, a message box or, with
// /SUPPRESSMSGBOXES, its default answer, one run of this edition at a time,
// and the log that /LOG asks for, which both programs write alike.
#pragma once
#include <windows.h>
#include "Switches.h"
#include "Text.h"

// The exit code of a run: the outcome of its latest attempt.
enum ExitCode : int {
    ExitSucceeded  = 0,  // installed, or removed
    ExitNotStarted = 1,  // a bad command line, a log that cannot be written, a missing manifest, /HELP
    ExitCancelled  = 2,  // nothing changed: Cancel, Esc, the close box, a declined licence or question
    ExitUninstallerLeft = 3,  // removed, all but the uninstaller's own file: no temporary folder to run from
    ExitFailed     = 4,  // a failing step, a folder that cannot be made, no installation to remove
    ExitFilesInUse = 7,  // files in use, and the answer was Cancel
    // Another setup or uninstaller of this edition is at work: nothing
    // changed. Windows Installer's code for it, which deployment tools retry.
    ExitAnotherRunning = 1618,
};

// What the log says of another setup or uninstaller of this edition at
// work, and what its exit code means.
extern const char AnotherRunAtWork[];  // "another setup or uninstall of TarviX is running"

// The switches that decide who answers.
struct RunMode {
    bool silent;         // /SILENT: no questions, the progress shown
    bool verySilent;     // /VERYSILENT: no window
    bool suppressBoxes;  // /SUPPRESSMSGBOXES: every message box takes its default answer
};
extern RunMode Mode;

// No questions asked: /SILENT or /VERYSILENT.
inline bool Unattended() { return Mode.silent || Mode.verySilent; }

// What an exit code means, in a program's own words, for the log's last line.
struct ExitMeaning {
    int code;
    const char* meaning;
};

// Which program runs, for the log's first and last lines.
struct RunProgram {
    const char* name;     // "TarviX setup": also the start of a log's name in %TEMP%
    const char* version;
    const ExitMeaning* exits;
    unsigned exitCount;
};

// The running program's own file, as a full path; empty when it does not fit
// MAX_PATH.
Text ProgramPath();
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

// Who an installation is for: the user who makes it, or every user of the
// machine.
enum Scope : BYTE {
    PerUser,     // this user's list of programs, shortcuts and value
    PerMachine,  // the machine's list, the all-users shortcuts, the value for every user
};

// "per user" or "per machine", for the logs and the messages.
const char* ScopeName(Scope scope);

// The scope that a run works in, as its log states it: the installation's
// folder, its scope and what decided it.
struct ScopeLine {
    const char* folder;
    Scope scope;
    const char* reason;  // "/ALLUSERS"; null when the run decided none
};

// The log's line for `scope`: "per machine (/ALLUSERS)", or "not decided".
void LogScope(const ScopeLine& scope);

// Opens the log that /LOG asks for: the file given, or without one a new
// file in %TEMP% whose name begins with the program's name, and writes its
// first lines: the program, its version and path, the command line and the
// run mode, the Windows version, the user and their rights, and `scope`.
// True when no log is asked for; false, with the system's code, when it
// cannot be written.
bool OpenRunLog(const GivenSwitch& log, const RunProgram& program, const ScopeLine& scope, DWORD& code);
// The log's last line: the exit code and what it means.
void EndRunLog(const RunProgram& program, int exitCode);

// One setup or uninstaller of this edition at a time, in any session. A run
// takes the edition's lock before it reads what it decides by (the earlier
// installations, the record), so that no other run changes those under it;
// the log tells of the lock after its header. True when no other run holds
// it; also when the system keeps no such name, since nothing then tells of
// another run and refusing would stop every run on the machine.
bool TakeRunLock();
// Gives the lock up, for another process that is to do this run's work.
void ReleaseRunLock();
// The log's line on the lock taken. True when no other run holds it;
// otherwise it says so (a box, or its default answer) and the run must
// change nothing.
bool OneRunAtATime();
// For a program that the one run started to finish its work: holds the
// run's name too, so that it stays held until this program ends as well.
void HoldRunOfStarter();
