// SelfRemoval: how the uninstaller's own file leaves the folder. A running
// program's file cannot be deleted, and a command line given to a shell to
// delete it later would have the shell expand names (%VAR%) in the paths.
// So the uninstaller started from the folder, the original, copies itself
// into a new private folder in %TEMP% and lets the copy do the work, waiting
// for it. When everything else has gone, the copy hands its exit code to the
// original, which ends with it; the copy then deletes the original's file
// and the folders, and has Windows delete the copy and its folder when it
// next starts. A copy that ends without handing over (nothing removed, or
// not all of it) is deleted by the original, which is still there.
#pragma once
#include "Text.h"

// The original's side: runs a copy of `self` with `arguments` and gives its
// exit code in `code`. The log is closed while the copy runs, since the copy
// writes it. False, with nothing started and the log open again, when no
// usable temporary folder can take the copy or run it.
bool RunCopy(const Text& self, const Text& arguments, DWORD& code);

// The switch with which the original starts the copy; the copy reads its
// value.
extern const char HandOverSwitch[];  // "/HANDOVER"

// The copy's side: the original that started it.
class Original {
public:
    Original() = default;
    Original(const Original&) = delete;
    Original& operator=(const Original&) = delete;
    ~Original();

    // From the value of HandOverSwitch. False when it names no original.
    bool Take(const Text& value);
    // The original's file.
    const Text& Path() const { return path_; }
    // Gives the original the exit code, with which it ends.
    void HandOver(DWORD code);
    // Once the original has ended: deletes its file. False when it stays.
    bool Remove();

private:
    HANDLE process_ = nullptr;
    HANDLE pipe_ = nullptr;
    Text path_;
};

// Has Windows delete `path` (a file, or a folder then empty) when it next
// starts. False when the system refuses (a user without the rights).
bool DeleteAtRestart(const Text& path);

// The copy's own file and its folder, deleted when Windows next starts.
void RemoveCopyAtRestart();
