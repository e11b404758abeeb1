// Folder names as the installer takes them: full paths that the system can
// create and that the ANSI code page writes exactly. The folder chooser and
// setup's /DIR switch take a typed name by the same rules.
#pragma once
#include <windows.h>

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

// `path` is `folder` itself or lies below it. Both are compared as long, full
// paths (the short 8.3 names of what exists made long), letter case folded
// as the file system folds it: one folder has one name here, however it was
// typed.
bool IsWithinFolder(const char* path, const char* folder);

// Two names of one folder, compared as IsWithinFolder compares them.
bool IsSameFolder(const char* a, const char* b);
