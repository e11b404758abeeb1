// MyTools: the installer's file-system, registry, resource and shell helpers;
// those of the resources and their extraction are in Extract.cpp.
// The routines that act on disk or in the registry report success as a
// boolean and turn every failure inside them into false. The others return
// a value and let errors reach their caller: here an error is a message text
// that the caller shows or passes on, since the installer carries no
// exceptions.
#pragma once
#include <windows.h>
#include "FolderChanges.h"
#include "Text.h"
#include "Win32.h"

// The resource name of a manifest entry: every space, hyphen, full stop and
// backslash becomes an underscore; everything else stays as it is.
Text ResourceNameOf(const Text& entry);

// Position of the last character of `s` that is one of `delimiters` (a
// double-byte character's second byte is none), or -1.
int LastDelimiter(const Text& s, const char* delimiters);
// Whether `set` holds the character `c`.
bool IsOneOf(char c, const char* set);

// The file-name part of a path without its last extension.
Text FileBaseName(const Text& path);

// The folder part of a path: all before its last backslash (a drive's root
// with it).
Text FolderOf(const Text& path);

// The bytes of the named RCDATA resource of `module`, straight from the
// loaded image. False when there is no such resource.
bool ResourceBytes(HMODULE module, const char* name, const void*& data, DWORD& size);

// Empties `lines` and fills it with the lines of the named RCDATA resource of
// the program's own module. False, with `error` holding the message, when
// there is no such resource.
bool LoadResourceLines(const char* name, TextList& lines, Text& error);

// A path in `folder`, the folder text as the user gave it: the folder, then
// `name`, which begins with a backslash. A folder that ends in a backslash
// already (a drive's root, "D:\") does not get a second one.
Text PathInFolder(const Text& folder, const char* name);

// Writes one resource to folder + entry, staged in `changes`: complete and
// checked beside its final name, placed when `changes` is committed.
// `folder` ends in a backslash.
bool ExtractResourceToFile(HMODULE module, const Text& folder, const Text& resourceName, const Text& entry,
                           FolderChanges& changes);

// Told how far an extraction has come: `done` files of `total` are staged.
// It hears 0 first, then once after every file.
typedef void (*ExtractProgress)(void* context, int done, int total);

// Writes every file of the manifest into `folder` (as the user gave it),
// staged in `changes`, telling `progress` file by file; the manifest's own
// copy is only checked, and a file of its name in the folder is left alone.
// True when every file is staged; nothing is in place before `changes`
// commits.
bool ExtractAllFiles(const Text& folder, FolderChanges& changes, ExtractProgress progress, void* context);

// True when `path` names a folder that exists.
bool IsFolder(const Text& path);

// True when `path` names a file or folder that exists.
bool Exists(const Text& path);

// True when another program holds the file open in a way that keeps it from
// being replaced or deleted (a running program, an open help file).
bool IsFileInUse(const Text& path);

// Creates every missing folder of `path`, which ends in a backslash or
// colon, adding those it made to `made` when given. Failures are left for
// the file's creation inside the folder to show.
void CreateFolders(const Text& path, TextList* made = nullptr);

// Creates `folder` (no trailing backslash) and every missing folder above
// it. What cannot be made is left for the caller's own test to find.
void CreateFolderWithParents(const Text& folder);

// The folders that CreateFolderWithParents has made in this run, each
// before those below it.
const TextList& FoldersCreated();

// Replaces `path` with exactly `size` bytes of `data` in one write.
bool WriteWholeFile(const Text& path, const void* data, DWORD size);

// Saves a shell link to `target` on the desktop, or in the Start-menu group
// `group`, named after the target: the user's own, or with `allUsers` those
// that every user of the machine sees. False, with `error` holding the
// message, when the link object cannot be made or a folder value cannot be
// read.
bool CreateShellLink(const Text& target, const Text& arguments, const Text& workingFolder,
                     const Text& group, bool desktop, Text& error, bool allUsers = false);

// Where CreateShellLink saves the link to `target` (desktop or Start-menu
// group) and the folder that holds it, in the ANSI code page. False when
// they cannot be named (a folder value that cannot be read, a path too long
// or with characters that the code page lacks).
bool ShellLinkPath(const Text& target, const Text& group, bool desktop, Text& linkFile, Text& folder,
                   bool allUsers = false);

// The path that a shell link file points to. False when it is no link
// that can be read.
bool ShellLinkTarget(const Text& linkFile, Text& target);

// The Windows system directory; empty text when it cannot be had.
Text GetSystemDir();
