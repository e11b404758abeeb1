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
    bool value = false;  // the registry value was there and is removed
    bool entry = false;  // so is the entry
};

class Removal {
public:
    // The installation in `folder`, as its record (checked: RecordCheck)
    // lists it.
    Removal(const InstallRecord& record, const Text& folder);

    // The installation's files that another program holds open (TarviX
    // running): their names. Nothing is removed while there are any.
    void FindFilesInUse(TextList& names) const;

    // Removes the files, the shortcuts, the registry values (the machine's
    // and its Active Setup component too, for every user) and, when all of
    // that went, the entry and the record. Anything that could not be
    // removed is in `outcome.failed`; the entry, the record and the
    // uninstaller then stay, so that a later run can finish.
    void Run(Outcome& outcome);

    // Once the uninstaller's own file has gone: the folders that the
    // installation made, each while it is empty.
    void RemoveFolders(Outcome& outcome) const;
    // Where the uninstaller's file cannot go now: the folders at the next
    // start of Windows. False when the system refuses.
    bool RemoveFoldersAtRestart() const;

private:
    void RemoveFiles(Outcome& outcome);
    void RemoveLinks(Outcome& outcome);
    void RemoveValue(Outcome& outcome);
    void RemoveKeysMade();
    void RemoveComponents(Outcome& outcome);
    void RemoveEntry(Outcome& outcome);
    void FoldersMadeDeepestFirst(TextList& made) const;
    Text InFolder(const Text& name) const;

    const InstallRecord& record_;
    const Text& folder_;
};
