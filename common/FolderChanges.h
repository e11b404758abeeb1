// FolderChanges: changes to the files of a folder that take effect together
// or not at all, so that a failed upgrade leaves the earlier installation as
// it was.
//
// New files are first staged: written completely beside their final names
// under a temporary name (the final name followed by "~new"), and flushed to
// the disk when they are to replace a file.
// Commit then carries out, in this order, every placement (a staged file
// moved to its final name), every removal and every rename. A file that a
// placement replaces or that a removal takes away is only moved aside, to its
// name followed by "~old", until everything has succeeded; when a placement
// or a rename fails, every move of the commit is undone in reverse order.
// A commit may also be applied first and kept later, so that it is undone
// when a step after it fails. Whatever happens, no staged file and no file
// moved aside outlives the object. Nothing in it is written under a final
// name before it is complete.
//
// A run that was killed may have left files under those temporary names.
// The next run clears them for every name it touches before it writes
// anything: a staged file goes, and a file moved aside whose name is empty
// gets it back, so that the folder holds the earlier files whole again; any
// still aside when its own changes are kept go then.
#pragma once
#include <windows.h>
#include "Text.h"

class FolderChanges {
public:
    // What a commit ended with.
    enum Outcome { Done, PlacingFailed, RenamingFailed };

    FolderChanges() = default;
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;
    ~FolderChanges();

    // Where a commit puts the file `path` aside while it runs, and where a
    // killed one left it.
    static Text Aside(const Text& path);

    // The full paths of every file that the changes may touch: their
    // left-overs are cleared now and, once the changes are kept, again.
    void ClearLeftOvers(const TextList& names);
    // Writes `size` bytes under the staged name of `path`, all of them. False,
    // with nothing left behind, otherwise.
    bool Stage(const Text& path, const void* data, DWORD size);
    // The staged name of `path`, for a file that the caller writes itself.
    Text StagedPath(const Text& path) const;
    // Stages the file that the caller has written under StagedPath(path),
    // `written` telling whether it could. False, with nothing left behind,
    // when it could not.
    bool Adopt(const Text& path, bool written);
    // Deletes a staged file again: it was written only to be checked.
    void Unstage(const Text& path);
    // A file to take away. One that is missing, read-only or in use stays;
    // that is no failure.
    void Remove(const Text& path);
    // A file to give a new name; fails when `from` is missing or a file named
    // `to` is still there (a rename never replaces a file).
    void Rename(const Text& from, const Text& to);

    // Carries out the placements, removals and renames in that order. On a
    // failure the folder is left as it was before the commit.
    Outcome Commit();
    // Commit, but the changes can still be undone: until Keep or Undo, what
    // they replaced or removed stays aside. One neither kept nor undone is
    // undone when the object ends.
    Outcome Apply();
    // The applied changes stay: what they moved aside goes.
    void Keep();
    // Takes every applied change back, the latest first.
    void Undo();

private:
    const char* Listed(const Text& path);
    Text AsStored(const Text& path);
    bool Place(const Text& path);
    bool MoveAside(const Text& path);
    bool Move(const Text& from, const Text& to, DWORD flags);

    // touched_: the files whose left-over from a killed run could not be
    // given back its name.
    TextList staged_, removals_, renamedFrom_, renamedTo_, touched_;
    // The names in one folder, as the file system holds them.
    Text listedFolder_;
    TextList listing_;
    bool listed_ = false;
    // Every move that the commit made, for undoing it, and the files moved
    // aside, to delete once all has succeeded.
    TextList movedFrom_, movedTo_, aside_;
};
