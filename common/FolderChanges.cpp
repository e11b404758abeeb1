#include "FolderChanges.h"
#include "InstallLog.h"
#include "Win32.h"

namespace {

const char StagedSuffix[] = "~new";
const char AsideSuffix[] = "~old";

// Four bytes at a time: every byte of every file written is read back and
// compared, and a byte at a time this took a tenth of an unattended run.
bool SameBytes(const BYTE* a, const BYTE* b, DWORD n) {
    DWORD i = 0;
    for (; i + 4 <= n; i += 4) {
        DWORD x, y;
        CopyMemory(&x, a + i, 4);
        CopyMemory(&y, b + i, 4);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Reads the file from its start and compares it with `size` bytes of `data`;
// the file must end there.
bool HoldsExactly(HANDLE file, const BYTE* data, DWORD size) {
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != 0) return false;
    const DWORD chunk = 64 * 1024;
    BYTE* buffer = static_cast<BYTE*>(HeapResize(nullptr, chunk));
    bool same = true;
    for (DWORD done = 0; same;) {
        DWORD got = 0;
        same = ReadFile(file, buffer, chunk, &got, nullptr) && got <= size - done &&
               SameBytes(buffer, data + done, got);
        if (got == 0) {
            same = same && done == size;
            break;
        }
        done += got;
    }
    HeapFree(GetProcessHeap(), 0, buffer);
    return same;
}

// A full disk can report success having written less (Wine does), and a
// file system may lose what it took: the count written and the bytes read
// back decide.
bool WriteChecked(const Text& path, const void* data, DWORD size) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), data, size, &written, nullptr) && written == size &&
           FlushFileBuffers(file.Get()) && HoldsExactly(file.Get(), static_cast<const BYTE*>(data), size);
}

// `path` with its file name as the folder holds it, whose letter case may
// differ from the one asked for.
Text AsStored(const Text& path) {
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return path;
    FindClose(find);
    // The stored name differs from the asked one in letter case at most, so
    // it is as long; a name from a short (8.3) alias is not.
    const unsigned length = lstrlenA(found.cFileName);
    if (length >= path.size() || (path[path.size() - length - 1] != '\\' && path[path.size() - length - 1] != ':'))
        return path;
    return path.Left(path.size() - length) + found.cFileName;
}

Text Staged(const Text& path) { return path + StagedSuffix; }

}  // namespace

Text FolderChanges::Aside(const Text& path) { return path + AsideSuffix; }

FolderChanges::~FolderChanges() {
    Undo();
    for (unsigned i = 0; i < staged_.Count(); ++i) DeleteFileA(Staged(staged_[i]).c_str());
}

void FolderChanges::ClearLeftOvers(const TextList& names) {
    touched_.Clear();
    for (unsigned i = 0; i < names.Count(); ++i) {
        touched_.Add(names[i]);
        if (DeleteFileA(Staged(names[i]).c_str())) Log.Write("Remove left-over", Staged(names[i]));
        // A rename never replaces a file: one that is there stays.
        if (MoveFileA(Aside(names[i]).c_str(), names[i].c_str()))
            Log.Write("Restore left-over", Aside(names[i]) + " -> " + names[i]);
    }
}

bool FolderChanges::Stage(const Text& path, const void* data, DWORD size) {
    return Adopt(path, WriteChecked(Staged(path), data, size));
}

Text FolderChanges::StagedPath(const Text& path) const { return Staged(path); }

bool FolderChanges::Adopt(const Text& path, bool written) {
    const DWORD code = written ? ERROR_SUCCESS : GetLastError();
    const Text staged = Staged(path);
    if (written) {
        staged_.Add(path);
        Log.Write("Write file", staged);
        return true;
    }
    // A short write leaves no code of its own: the disk is full.
    Log.Failed("Write file", staged, code ? code : ERROR_DISK_FULL);
    DeleteFileA(staged.c_str());
    return false;
}

void FolderChanges::Unstage(const Text& path) {
    DeleteFileA(Staged(path).c_str());
    TextList others;
    for (unsigned i = 0; i < staged_.Count(); ++i)
        if (!(staged_[i] == path.c_str())) others.Add(staged_[i]);
    staged_.Clear();
    for (unsigned i = 0; i < others.Count(); ++i) staged_.Add(others[i]);
}

void FolderChanges::Remove(const Text& path) { removals_.Add(path); }

void FolderChanges::Rename(const Text& from, const Text& to) {
    renamedFrom_.Add(from);
    renamedTo_.Add(to);
}

FolderChanges::Outcome FolderChanges::Commit() {
    const Outcome outcome = Apply();
    if (outcome == Done) Keep();
    return outcome;
}

FolderChanges::Outcome FolderChanges::Apply() {
    for (unsigned i = 0; i < staged_.Count(); ++i)
        if (!Place(staged_[i])) {
            Undo();
            return PlacingFailed;
        }
    for (unsigned i = 0; i < removals_.Count(); ++i) MoveAside(removals_[i]);
    for (unsigned i = 0; i < renamedFrom_.Count(); ++i)
        if (!Move(renamedFrom_[i], renamedTo_[i], 0)) {
            Undo();
            return RenamingFailed;
        }
    return Done;
}

// Everything is in place: what was moved aside can go. Only a file that
// another program opened since the check for files in use stays, under its
// aside name.
void FolderChanges::Keep() {
    for (unsigned i = 0; i < aside_.Count(); ++i) DeleteFileA(aside_[i].c_str());
    for (unsigned i = 0; i < touched_.Count(); ++i)
        if (DeleteFileA(Aside(touched_[i]).c_str())) Log.Write("Remove left-over", Aside(touched_[i]));
    aside_.Clear();
    movedFrom_.Clear();
    movedTo_.Clear();
}

// A staged file to its final name. A read-only file or a folder of that name
// is not replaced, as writing over it would fail; any other file is moved
// aside first.
bool FolderChanges::Place(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        Log.Failed("Place file", path, attributes & FILE_ATTRIBUTE_DIRECTORY ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && !MoveAside(path)) return false;
    return Move(Staged(path), path, 0);
}

// What a deletion would take away, moved aside instead: false for a file that
// is missing, a folder, a read-only file (the system keeps those from being
// deleted, not from being renamed) and a file that cannot be moved.
bool FolderChanges::MoveAside(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    // A file of the aside name is one that an interrupted run left. Undoing
    // the move gives the file back its name as it was, letter case and all.
    if (!Move(AsStored(path), Aside(path), MOVEFILE_REPLACE_EXISTING)) return false;
    aside_.Add(Aside(path));
    return true;
}

bool FolderChanges::Move(const Text& from, const Text& to, DWORD flags) {
    if (!MoveFileExA(from.c_str(), to.c_str(), flags)) {
        Log.Failed("Move file", from + " -> " + to, GetLastError());
        return false;
    }
    Log.Write("Move file", from + " -> " + to);
    movedFrom_.Add(from);
    movedTo_.Add(to);
    return true;
}

void FolderChanges::Undo() {
    if (!movedTo_.Count()) return;
    Log.Write("Undo", "every move of this run, last first", "moving back");
    for (unsigned i = movedTo_.Count(); i-- > 0;) MoveFileA(movedTo_[i].c_str(), movedFrom_[i].c_str());
    movedFrom_.Clear();
    movedTo_.Clear();
    aside_.Clear();
}
