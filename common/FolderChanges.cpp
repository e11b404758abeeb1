#include "FolderChanges.h"
#include "InstallLog.h"
#include "Win32.h"

namespace {

const char StagedSuffix[] = "~new";
const char AsideSuffix[] = "~old";

// A full disk can report success having written less (Wine does): the
// count written decides. Reading the bytes back would come from the cache
// and show nothing that the write did not. A file that replaces a working
// one is flushed to the disk before its name moves (`flush`), so that a
// crash leaves one of the two whole; one written where none was needs no
// flush: a crash leaves an incomplete new installation at worst, which the
// next run clears.
bool WriteStaged(const Text& path, const void* data, DWORD size, bool flush) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    DWORD written = 0;
    return file.IsOpen() && WriteFile(file.Get(), data, size, &written, nullptr) && written == size &&
           (!flush || FlushFileBuffers(file.Get()));
}

// A file that the caller wrote, flushed as WriteStaged does.
bool Flush(const Text& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    return file.IsOpen() && FlushFileBuffers(file.Get());
}

// Whether placing a staged file replaces one that is there now.
bool Replaces(const Text& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Where the file name of `path` begins.
unsigned NameStart(const Text& path) {
    unsigned start = 0;
    for (unsigned i = 0; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == ':') start = i + 1;
    return start;
}

Text Staged(const Text& path) { return path + StagedSuffix; }

}  // namespace

Text FolderChanges::Aside(const Text& path) { return path + AsideSuffix; }

FolderChanges::~FolderChanges() {
    Undo();
    for (unsigned i = 0; i < staged_.Count(); ++i) DeleteFileA(Staged(staged_[i]).c_str());
}

// The file names of the folder of `path`, as it holds them. Listed once
// for all the files of a folder: asking the file system for one name costs
// about as much as the whole listing.
const char* FolderChanges::Listed(const Text& path) {
    const unsigned start = NameStart(path);
    const Text folder = path.Left(start);
    if (!listed_ || !(listedFolder_ == folder.c_str())) {
        listedFolder_ = folder;
        listing_.Clear();
        listed_ = true;
        WIN32_FIND_DATAA found;
        const HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do listing_.Add(found.cFileName);
            while (FindNextFileA(find, &found));
            FindClose(find);
        }
    }
    for (unsigned i = 0; i < listing_.Count(); ++i)
        if (lstrcmpiA(listing_[i].c_str(), path.c_str() + start) == 0) return listing_[i].c_str();
    return nullptr;
}

// `path` with its file name as the folder holds it, whose letter case may
// differ from the one asked for.
Text FolderChanges::AsStored(const Text& path) {
    const char* stored = Listed(path);
    return stored ? path.Left(NameStart(path)) + stored : path;
}

void FolderChanges::ClearLeftOvers(const TextList& names) {
    touched_.Clear();
    listed_ = false;
    for (unsigned i = 0; i < names.Count(); ++i) {
        if (Listed(Staged(names[i])) && DeleteFileA(Staged(names[i]).c_str()))
            Log.Write("Remove left-over", Staged(names[i]));
        if (!Listed(Aside(names[i]))) continue;
        // A rename never replaces a file: one that is there stays, and its
        // left-over goes once the changes are kept.
        if (MoveFileA(Aside(names[i]).c_str(), names[i].c_str()))
            Log.Write("Restore left-over", Aside(names[i]) + " -> " + names[i]);
        else
            touched_.Add(names[i]);
    }
    listed_ = false;
}

bool FolderChanges::Stage(const Text& path, const void* data, DWORD size) {
    return Adopt(path, WriteStaged(Staged(path), data, size, Replaces(path)));
}

Text FolderChanges::StagedPath(const Text& path) const { return Staged(path); }

bool FolderChanges::Adopt(const Text& path, bool written) {
    const Text staged = Staged(path);
    written = written && (!Replaces(path) || Flush(staged));
    const DWORD code = written ? ERROR_SUCCESS : GetLastError();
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
    listed_ = false;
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
