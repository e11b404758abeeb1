// Folder names as the installer takes them: full paths that the system can
// create and that the ANSI code page writes exactly. The folder chooser and
// setup's /DIR switch take a typed name by the same rules.
#pragma once
#include <windows.h>
#include "Text.h"

// The longest folder path that the system creates: room is kept for a file
// name of 8.3 characters and its backslash, as CreateDirectory requires.
constexpr DWORD LongestFolder = MAX_PATH - 12 - 1;

// A name made a full path, into `full` (MAX_PATH): relative names mean the
// current directory, and only a drive root keeps its trailing backslash. Its
// length; 0 for an empty name, MAX_PATH or more when the full path does not
// fit, and `full` then holds nothing.
DWORD FullPath(const wchar_t* name, wchar_t* full);

// The folder in the ANSI code page, into `ansi` (MAX_PATH); false when a
// character of it has no exact equal there (no look-alike is taken).
bool ToAnsi(const wchar_t* folder, char* ansi);

// A typed folder name checked as the chooser's OK checks it, into `chosen`
// (MAX_PATH): the full path, relative names meaning the current directory.
// False, with `chosen` empty, for a name that OK refuses: empty, too long to
// be created, or not written exactly by the ANSI code page.
bool FullFolderName(const char* name, char* chosen);

// What names a folder whatever way it was written, into `identity`
// (MAX_PATH): its full path in upper case, with every short (8.3) name of
// the part that exists made long. "c:\PROGRA~1\movra" and
// "C:\Program Files\Movra" give one identity. Empty when the name gives no
// full path.
void FolderIdentity(const char* folder, wchar_t* identity);

// Both names name one folder.
bool SameFolder(const char* a, const char* b);

// `path` is `folder` itself or lies below it, their identities compared: a
// file under a folder's short name lies within its long name.
bool IsWithinFolder(const char* path, const char* folder);

// Why a folder that a command line names cannot be taken.
enum FolderFault : BYTE {
    FolderTaken,     // none
    VariableNotSet,  // a %NAME% whose variable the environment does not have
    NotFullPath,     // relative to a current folder: "TarviX", "C:TarviX", "\\TarviX"
    NoFolder,        // refused as the chooser's OK refuses it (FullFolderName)
};

// A folder as deployment tools write it (/DIR=...), which no shell has
// expanded: each %NAME% is replaced by the variable's value (a name with a
// backslash in it is no variable: "C:\50%\a%" stays as it is), and then only
// a full path is taken: a drive and the path from its root ("C:\x") or a
// share ("\\server\share\x"). Anything relative would depend on the
// folder that the tool happened to start setup in. Into `folder`
// (MAX_PATH) as FullFolderName makes it; `detail` names the variable that
// is not set.
FolderFault CommandLineFolder(const char* text, char* folder, Text& detail);
