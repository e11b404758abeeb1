// Removal: takes away what one installation made, as its record lists it,
// and nothing else.
#pragma once
#include "InstallRecord.h"

// What a removal did, for the person who asked for it: lines of "what:
// why" for everything kept, and counts of what went.
struct Outcome {
    TextList kept;      // kept on purpose: "C64.def: changed since the installation"
    TextList failed;    // could not be removed: "tarviX.exe: <the system's words>"
    unsigned files = 0;
    unsigned links = 0;
    unsigned folders = 0;
};

class Removal {
public:
    explicit Removal(const InstallRecord& record);

    // The installation's files that another program holds open (TarviX
    // running): their names. Nothing is removed while there are any.
    void FindFilesInUse(TextList& names) const;

    // Removes the files, the shortcuts, the registry values (the machine's
    // and its Active Setup component too, for every user) and, when all of
    // that went, the entry, the record, the uninstaller `self` and the
    // folders that the installation made and that are now empty. Anything
    // that could not be removed is in `outcome.failed`; the entry, the
    // record and the uninstaller then stay, so that a later run can finish.
    void Run(const Text& self, Outcome& outcome);

private:
    void RemoveFiles(Outcome& outcome);
    void RemoveLinks(Outcome& outcome);
    void RemoveValue(Outcome& outcome);
    void RemoveComponents(Outcome& outcome);
    void RemoveEntry(Outcome& outcome);
    Text MachineValueName() const;
    void FoldersMadeDeepestFirst(TextList& made) const;
    void RemoveFolders(const TextList& made, Outcome& outcome);
    Text InFolder(const Text& name) const;

    const InstallRecord& record_;
    Text folder_;
};

// Moves the running program's own file out of its folder, into the
// temporary folder, under a new name there. False when it cannot leave (the
// temporary folder is on another volume).
bool MoveOutOfFolder(const Text& path, Text& moved);

// Has the system delete `file`, then each of `folders` that is empty, a
// little after this process has ended: a running program's file cannot be
// deleted while it runs.
void DeleteLater(const Text& file, const TextList& folders);
