// The directory chooser: a modal dialog of the window layer in which the
// user picks a folder or names a new one.
//
// It shows the drives, the current path from the root with the current
// folder's sub-folders below it, a greyed list of the selected folder's files
// and an editable name field. Choosing a drive or opening a folder makes it
// the process's current directory, so relative names typed into the field
// mean the folder on show; callers save and restore the current directory
// around it. The shell's folder browser is not used: under Wine it ignores a
// typed name, and the installer must behave alike on Windows and Wine.
#pragma once
#include <windows.h>

namespace ui {

// The chooser's controls, as the test driver finds them.
enum ChooserControl : WORD {
    Chooser_NameLabel    = 401,
    Chooser_Name         = 402,  // the folder that OK takes
    Chooser_FoldersLabel = 403,
    Chooser_Folders      = 404,  // the current path from the root, then its sub-folders
    Chooser_FilesLabel   = 405,
    Chooser_Files        = 406,  // greyed: the selected folder's files
    Chooser_DrivesLabel  = 407,
    Chooser_Drives       = 408,
    Chooser_OK           = 409,
    Chooser_Cancel       = 410,
};

// What the chooser may do with a name that is no existing folder.
enum DirOption : BYTE {
    AllowCreate   = 1,  // the name field takes typing; otherwise only existing folders are offered
    Prompt        = 2,  // OK asks whether to create it; No keeps the chooser open
    PerformCreate = 4,  // after OK the folder is made with its missing parents (MakeFolder)
};

// With PerformCreate, the chooser asks its caller to make the chosen folder
// (with its missing parents); the caller's own use of it shows a failure.
typedef void (*MakeFolder)(const char* folder);

// Opens the chooser in the folder `start`. True when the user ends it with
// OK: `chosen` (room for MAX_PATH characters) then holds the chosen folder,
// a full path with no trailing backslash unless it is a drive root ("C:\").
// The chooser shows every name as the file system holds it, but OK takes
// only a folder whose path the ANSI code page writes exactly and that is
// short enough to be created; for any other it says why and stays open.
// False otherwise, with `error` set when the chosen folder could not even be
// attempted (an empty name to create). No Help button: callers have no help
// file.
bool SelectDirectory(const char* start, char* chosen, BYTE options, MakeFolder make, const char*& error);

}  // namespace ui
