// MyTools: the resource-name rule, file base names, paths in a folder, the
// line reader, the writing of one resource against resources of this
// program's own (mytools_test.rc), the folder changes that take effect
// together or not at all, the test for files in use, and the install
// record's helpers and its checksum. Whole extractions are the extract_probe
// cases.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Crc32.h"
#include "DottedVersion.h"
#include "FolderNames.h"
#include "MyTools.h"
#include "TestFiles.h"

namespace {

// Copies all of the Text's size into a std::string rather than stopping at a NUL, so the checks
// compare every byte and doctest can print both sides.
std::string Str(const Text& t) { return std::string(t.c_str(), t.size()); }

// A fresh folder for one case, beside the test program's working folder.
std::string CaseFolder(const char* name) {
    // Every case folder lies under "mytools-work" in the current folder. Creating that parent each
    // time costs nothing: when it exists the call fails and its result is not looked at. The path
    // returned is whatever testfiles::Fresh gives for the case's own name.
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    CreateDirectoryA((std::string(cwd) + "\\mytools-work").c_str(), nullptr);
    return testfiles::Fresh(std::string(cwd) + "\\mytools-work\\" + name);
}

}  // namespace

TEST_CASE("ResourceNameOf: space, hyphen, full stop and backslash become underscores, nothing else changes") {
    // Worked row: "Lees mij - v1.0.txt" has space, hyphen, space between "mij" and "v1", so three
    // underscores follow "mij", and both full stops become underscores too. Slash, plus,
    // parentheses, underscore and a byte above 0x7F stay as they are, and an empty entry gives an
    // empty name.
    const struct { const char* entry; const char* name; } cases[] = {
        {"TarviX.cnt", "TarviX_cnt"},
        {"tarviX.exe", "tarviX_exe"},
        {"help\\Manual.hlp", "help_Manual_hlp"},
        {"Lees mij - v1.0.txt", "Lees_mij___v1_0_txt"},
        {"a/b_c+d(e)", "a/b_c+d(e)"},
        {"caf\xe9.txt", "caf\xe9_txt"},
        {"1.05.001", "1_05_001"},
        {"", ""},
    };
    // CAPTURE puts the entry into the report of a failing CHECK, and a failing row does not stop
    // the rows after it.
    for (const auto& c : cases) {
        CAPTURE(c.entry);
        CHECK(Str(ResourceNameOf(c.entry)) == c.name);
    }
}

TEST_CASE("FileBaseName: the name after the last backslash or colon, without its last extension") {
    // The rows pin the edges: only the last extension goes ("a.tar.gz" gives "a.tar"), a full stop
    // in a folder name is no extension, a colon ends the folder part as a backslash does, a name
    // that is all extension (".cfg") or a path ending in a backslash gives "", and a trailing full
    // stop is dropped.
    const struct { const char* path; const char* base; } cases[] = {
        {"C:\\x\\Setup.exe", "Setup"},
        {"C:\\x.y\\Setup", "Setup"},
        {"a.tar.gz", "a.tar"},
        {".cfg", ""},
        {"Setup_NL.exe", "Setup_NL"},
        {"inst.beta.exe", "inst.beta"},
        {"C:\\Programs\\setup", "setup"},
        {"C:setup.exe", "setup"},
        {"\\\\server\\share\\Setup NL.exe", "Setup NL"},
        {"C:\\x\\", ""},
        {"name.", "name"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.path);
        CHECK(Str(FileBaseName(c.path)) == c.base);
    }
}

// Run under a double-byte code page: the test script starts this suite with
// a Japanese locale, where 0x95 0x5C is one character whose second byte is a
// backslash's code.
TEST_CASE("FileBaseName: the second byte of a double-byte character is no delimiter" * doctest::test_suite("dbcs")) {
    // REQUIRE stops the case at once under any other code page, where 0x95 and 0x5C are two
    // characters and the second really is a backslash, so these rows would expect the wrong thing.
    REQUIRE(GetACP() == 932);
    // In "a.\x95\x5C" the full stop still starts the last extension, so only "a" is left; in the
    // other rows the pair must stay inside the name or folder it belongs to.
    const struct { const char* path; const char* base; } cases[] = {
        {"ab\x95\x5C.txt", "ab\x95\x5C"},
        {"C:\\dir\\\x95\x5C", "\x95\x5C"},
        {"a.\x95\x5C", "a"},
        {"C:\\\x95\x5C\\Setup.exe", "Setup"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.path);
        CHECK(Str(FileBaseName(c.path)) == c.base);
    }
}

TEST_CASE("PathInFolder: one backslash between the folder and the name, also at a drive's root") {
    // Each name starts with a backslash and a folder may or may not end in one; the result has
    // exactly one between them. "D:\\" with "\\" stays "D:\\", and "D:" with "\\tarviX.exe" gives
    // "D:\\tarviX.exe".
    const struct { const char* folder; const char* name; const char* path; } cases[] = {
        {"C:\\Program Files\\Movra", "\\tarviX.exe", "C:\\Program Files\\Movra\\tarviX.exe"},
        {"D:\\", "\\tarviX.exe", "D:\\tarviX.exe"},
        {"D:\\", "\\", "D:\\"},
        {"D:", "\\tarviX.exe", "D:\\tarviX.exe"},
        {"C:\\x\\", "\\a", "C:\\x\\a"},
        {"\\\\server\\share\\", "\\a", "\\\\server\\share\\a"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.folder);
        CHECK(Str(PathInFolder(c.folder, c.name)) == c.path);
    }
}

TEST_CASE("PathInFolder: a double-byte character whose second byte is 0x5C is no trailing backslash" *
          doctest::test_suite("dbcs")) {
    REQUIRE(GetACP() == 932);
    // A folder ending in the pair does not end in a backslash, so the name's own backslash is
    // kept; in the second check a real backslash follows the pair and only one of the two remains.
    CHECK(Str(PathInFolder("C:\\\x95\x5C", "\\a")) == "C:\\\x95\x5C\\a");
    CHECK(Str(PathInFolder("C:\\\x95\x5C\\", "\\a")) == "C:\\\x95\x5C\\a");
}

TEST_CASE("LoadResourceLines: lines end at CR LF, lone CR or lone LF; the text ends at the first NUL") {
    // The resources are in mytools_test.rc; each row gives the lines its bytes must yield.
    // "LINES_NONE" gives no line at all, while "LINES_ONLY_END" gives one empty line, and text
    // after a NUL is never read. The last row asks in lower case for the first row's resource.
    const struct { const char* resource; std::vector<std::string> lines; } cases[] = {
        {"LINES_CRLF", {"TarviX.cnt", "tarviX.exe", "1.05.001"}},
        {"LINES_NO_END", {"TarviX.cnt", "1.05.001"}},
        {"LINES_CR", {"a", "b"}},
        {"LINES_LF", {"a", "b"}},
        {"LINES_MIXED", {"a", "", "b", "", "c"}},
        {"LINES_NUL", {"a", "b"}},
        {"LINES_CR_NUL", {"a"}},
        {"LINES_EMPTY_LAST", {"TarviX.cnt", "1.05.001", ""}},
        {"LINES_VERBATIM", {" spaced \t", "; no comment"}},
        {"LINES_ONLY_END", {""}},
        {"LINES_NONE", {}},
        {"lines_crlf", {"TarviX.cnt", "tarviX.exe", "1.05.001"}},  // names ignore case
    };
    for (const auto& c : cases) {
        CAPTURE(c.resource);
        TextList list;
        // A stale entry put in first must be gone afterwards, so the loader has to empty the list
        // before it adds lines.
        list.Add("left from before");
        Text error;
        REQUIRE(LoadResourceLines(c.resource, list, error));
        std::vector<std::string> got;
        // The lines go into a std::vector so that one CHECK compares count and order and doctest
        // can print both lists.
        for (unsigned i = 0; i < list.Count(); ++i) got.push_back(Str(list[i]));
        CHECK(got == c.lines);
    }
}

TEST_CASE("LoadResourceLines: a missing resource gives the framework's message and an empty list") {
    TextList list;
    list.Add("left from before");
    Text error;
    // This program carries no "file_lst" resource, so the call must fail, give the framework's
    // message, and still leave the stale entry cleared.
    CHECK_FALSE(LoadResourceLines("file_lst", list, error));
    CHECK(Str(error) == "Resource file_lst not found");
    CHECK(list.Count() == 0);
}

TEST_CASE("ExtractResourceToFile: one resource to one file") {
    const std::string payload = "Payload bytes, written as they are.\r\n";
    // Each row is one call: an optional file put in the way beforehand, whether it is held open,
    // the expected result, and what the entry's file holds afterwards. For
    // "help\\nl\\Handleiding.hlp" both "help" and "help\\nl" must be created; in the last row
    // "help" is a file, so no folder can be made there.
    const struct {
        const char* what;
        const char* resource;
        const char* entry;
        const char* beforePath;     // a file there already, or nullptr
        const char* beforeContent;
        bool held;                  // that file open with no sharing during the call
        bool result;
        const char* after;          // the entry's content afterwards, or nullptr: no file
    } cases[] = {
        {"spaces, hyphens and full stops stay in the file name",
         "PAYLOAD_TEXT", "Lees mij - v1.0.txt", nullptr, nullptr, false, true, payload.c_str()},
        {"sub-folders are created, every missing level",
         "PAYLOAD_TEXT", "help\\nl\\Handleiding.hlp", nullptr, nullptr, false, true, payload.c_str()},
        {"a zero-byte resource gives an empty file",
         "ZERO_BYTES", "leeg.dat", nullptr, nullptr, false, true, ""},
        {"an existing, longer file is replaced",
         "PAYLOAD_TEXT", "tarviX.exe", "tarviX.exe", "An older installation's file, longer than the new one.\r\n",
         false, true, payload.c_str()},
        {"resource names ignore case",
         "payload_text", "TarviX.cnt", nullptr, nullptr, false, true, payload.c_str()},
        {"no such resource: false and no file",
         "NO_SUCH_RESOURCE", "weg.dat", nullptr, nullptr, false, false, nullptr},
        {"a file held open with no sharing: false, its content kept",
         "PAYLOAD_TEXT", "tarviX.exe", "tarviX.exe", "in use", true, false, "in use"},
        {"a file where a sub-folder should be: false",
         "PAYLOAD_TEXT", "help\\Manual.hlp", "help", "a file, not a folder", false, false, nullptr},
    };
    // Numbering the rows gives each its own folder, "extract-1" onwards, so no row sees another's
    // files.
    int n = 0;
    for (const auto& c : cases) {
        CAPTURE(c.what);
        // The folder is passed with its trailing backslash and the entry is appended to it.
        const std::string folder = CaseFolder(("extract-" + std::to_string(++n)).c_str()) + "\\";
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.beforePath) {
            // REQUIRE stops the row if the file in the way cannot be set up, because every later
            // check would then test something else.
            REQUIRE(testfiles::Write(folder + c.beforePath, c.beforeContent));
            if (c.held)
                held = CreateFileA((folder + c.beforePath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        }
        {
            // The block makes the FolderChanges end before the checks below. Commit runs only when
            // the extraction returned true, because && skips it otherwise; the row's result is the
            // two together.
            FolderChanges changes;
            CHECK((ExtractResourceToFile(GetModuleHandleA(nullptr), folder.c_str(), c.resource, c.entry, changes) &&
                   changes.Commit() == FolderChanges::Done) == c.result);
        }
        // The handle is closed only here, so the file stays held through the commit and the end of
        // the changes.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        // "~new" and "~old" are the temporary names beside the entry; neither may remain, whether
        // the call succeeded or failed.
        CHECK_FALSE(testfiles::Exists(folder + c.entry + "~new"));
        CHECK_FALSE(testfiles::Exists(folder + c.entry + "~old"));

        std::string content;
        // A failed read means no file, which is what a null `after` expects; a row that expects
        // content also needs the read to succeed.
        const bool readable = testfiles::Read(folder + c.entry, content);
        CHECK(readable == (c.after != nullptr));
        if (c.after) CHECK(content == c.after);
    }
}

TEST_CASE("ExtractAllFiles: without a manifest, false, and nothing written or deleted") {
    // This program carries no file_lst.
    const std::string folder = CaseFolder("no-manifest");
    // An earlier manifest in the folder must survive a failed call untouched.
    REQUIRE(testfiles::Write(folder + "\\file.lst", "an older manifest"));
    int calls = 0;
    FolderChanges changes;
    // The lambda captures nothing, so it can be passed as a plain callback; it finds the counter
    // through the context pointer `&calls`.
    CHECK_FALSE(ExtractAllFiles(folder.c_str(), changes, [](void* c, int, int) { ++*static_cast<int*>(c); }, &calls));
    CHECK(testfiles::Exists(folder + "\\file.lst"));
    CHECK(calls == 0);  // no progress told without a manifest
}

namespace {

// A folder's files by name (one level), with their bytes; a folder reads "<folder>".
using Files = std::map<std::string, std::string>;

// Lists one level only, no sub-folders' contents. Names are map keys exactly as the system returns
// them, so a comparison sees letter case; a missing folder gives an empty map. Folders are
// recorded as "<folder>" instead of bytes.
Files FilesOf(const std::string& folder) {
    Files files;
    WIN32_FIND_DATAA f;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &f);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string name = f.cFileName;
        // FindFirstFileA also returns "." and "..", which are no entries of the folder.
        if (name == "." || name == "..") continue;
        std::string bytes = "<folder>";
        if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) testfiles::Read(folder + "\\" + name, bytes);
        files[name] = bytes;
    } while (FindNextFileA(find, &f));
    FindClose(find);
    return files;
}

// The same "<folder>" marker that FilesOf writes makes a folder here, so a case's `before` can
// describe folders standing where files go.
void Put(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        if (bytes == "<folder>") CreateDirectoryA((folder + "\\" + name).c_str(), nullptr);
        else REQUIRE(testfiles::Write(folder + "\\" + name, bytes));
    }
}

// A plain linear search; the lists it searches hold a few names at most.
bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// How a case's changes end: not at all, committed, or applied and then
// undone, kept, or left to the object's end.
enum Ending { NoCommit, Commit, ApplyUndo, ApplyKeep, ApplyOnly };

TEST_CASE("FolderChanges: everything takes effect, or the folder stays as it was; nothing temporary is left") {
    // An empty `after` means the folder must look exactly as `before`. In the first row "b.nl" is
    // staged, "b.dll" removed and "b.nl" renamed to "b.dll", so the new bytes end up under the
    // removed file's name, and removing the absent "missing.txt" is no failure. In the second,
    // "b.dll" is a folder, the rename fails and "a.exe" and "old.hlp" come back. In the third,
    // removing "b.dll" must restore "b.DLL", which FilesOf can tell apart.
    const struct {
        const char* what;
        Files before;
        std::vector<std::string> readOnly, held;  // files of `before`
        Files staged;
        std::vector<std::string> removals;
        std::vector<std::pair<std::string, std::string>> renames;
        Ending ending;
        FolderChanges::Outcome outcome;
        Files after;  // empty: as before
    } cases[] = {
        {"an upgrade: files replaced, left-overs removed, a file renamed to the name of a removed one",
         {{"a.exe", "old exe"}, {"b.dll", "old dll"}, {"old.hlp", "older generation"}}, {}, {},
         {{"a.exe", "new exe"}, {"b.nl", "new dll"}, {"c.def", "new def"}},
         {"old.hlp", "b.dll", "missing.txt"}, {{"b.nl", "b.dll"}}, Commit, FolderChanges::Done,
         {{"a.exe", "new exe"}, {"b.dll", "new dll"}, {"c.def", "new def"}}},
        {"a rename that cannot be made undoes the placements and removals before it",
         {{"a.exe", "old exe"}, {"b.dll", "<folder>"}, {"old.hlp", "older generation"}}, {}, {},
         {{"a.exe", "new exe"}, {"b.nl", "new dll"}},
         {"old.hlp", "b.dll"}, {{"b.nl", "b.dll"}}, Commit, FolderChanges::RenamingFailed, {}},
        {"an undone removal gives the file back its name in its letter case",
         {{"b.DLL", "old dll"}}, {}, {},
         {{"a", "new a"}}, {"b.dll"}, {{"missing.nl", "c"}}, Commit, FolderChanges::RenamingFailed, {}},
        {"a read-only file is not replaced, and the files placed before it come back",
         {{"a", "old a"}, {"b", "old b"}, {"c", "old c"}}, {"b"}, {},
         {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}}, {}, {}, Commit, FolderChanges::PlacingFailed, {}},
        {"a file held open is not replaced",
         {{"a", "old a"}, {"b", "old b"}}, {}, {"b"},
         {{"a", "new a"}, {"b", "new b"}}, {}, {}, Commit, FolderChanges::PlacingFailed, {}},
        {"a folder where a file goes is not replaced",
         {{"a", "old a"}, {"b", "<folder>"}}, {}, {},
         {{"a", "new a"}, {"b", "new b"}}, {}, {}, Commit, FolderChanges::PlacingFailed, {}},
        {"left-overs that are read-only or in use stay, and that is no failure",
         {{"x", "read-only"}, {"y", "in use"}}, {"x"}, {"y"},
         {{"a", "new a"}}, {"x", "y"}, {}, Commit, FolderChanges::Done,
         {{"a", "new a"}, {"x", "read-only"}, {"y", "in use"}}},
        {"files that an interrupted run left under the temporary names are overwritten",
         {{"a", "old a"}, {"a~new", "stale staged"}, {"a~old", "stale aside"}}, {}, {},
         {{"a", "new a"}}, {}, {}, Commit, FolderChanges::Done, {{"a", "new a"}}},
        {"an upgrade applied, then undone: every file as before",
         {{"a.exe", "old exe"}, {"b.dll", "old dll"}, {"old.hlp", "older generation"}}, {}, {},
         {{"a.exe", "new exe"}, {"b.nl", "new dll"}, {"c.def", "new def"}},
         {"old.hlp", "b.dll"}, {{"b.nl", "b.dll"}}, ApplyUndo, FolderChanges::Done, {}},
        {"an upgrade applied and kept: as committed",
         {{"a.exe", "old exe"}, {"b.dll", "old dll"}, {"old.hlp", "older generation"}}, {}, {},
         {{"a.exe", "new exe"}, {"b.nl", "new dll"}},
         {"old.hlp", "b.dll"}, {{"b.nl", "b.dll"}}, ApplyKeep, FolderChanges::Done,
         {{"a.exe", "new exe"}, {"b.dll", "new dll"}}},
        {"an upgrade applied and neither kept nor undone is undone when the changes end",
         {{"a.exe", "old exe"}, {"b.dll", "old dll"}}, {}, {},
         {{"a.exe", "new exe"}, {"b.nl", "new dll"}},
         {"b.dll"}, {{"b.nl", "b.dll"}}, ApplyOnly, FolderChanges::Done, {}},
        {"without a commit, the staged files go and nothing else changes",
         {{"a", "old a"}}, {}, {},
         {{"a", "new a"}, {"b", "new b"}}, {"a"}, {}, NoCommit, FolderChanges::Done, {}},
    };
    // Numbering gives each row its own folder, "changes-1" onwards.
    int n = 0;
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const std::string folder = CaseFolder(("changes-" + std::to_string(++n)).c_str());
        Put(folder, c.before);
        std::vector<HANDLE> held;
        // Attributes are set after Put, which could not otherwise write these files' bytes.
        for (const std::string& name : c.readOnly)
            SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_READONLY);
        for (const std::string& name : c.held)
            held.push_back(CreateFileA((folder + "\\" + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        {
            FolderChanges changes;
            // Stage takes a full path and the bytes with their count; REQUIRE stops the row if the
            // staging alone fails.
            for (const auto& [name, bytes] : c.staged)
                REQUIRE(changes.Stage((folder + "\\" + name).c_str(), bytes.data(), static_cast<DWORD>(bytes.size())));
            for (const std::string& name : c.removals) changes.Remove((folder + "\\" + name).c_str());
            for (const auto& [from, to] : c.renames)
                changes.Rename((folder + "\\" + from).c_str(), (folder + "\\" + to).c_str());
            // Commit is checked only for the Commit ending; the Apply endings check Apply instead
            // and then choose Undo, Keep or nothing, and the NoCommit ending calls neither.
            if (c.ending == Commit) CHECK(changes.Commit() == c.outcome);
            if (c.ending >= ApplyUndo) CHECK(changes.Apply() == c.outcome);
            if (c.ending == ApplyUndo) changes.Undo();
            // ApplyOnly calls neither Undo nor Keep, so what happens then is up to the object's
            // end at the closing brace; its row expects the folder as before.
            if (c.ending == ApplyKeep) changes.Keep();
        }
        // Closed only after the changes have ended, so the held files stayed held through undo and
        // cleanup.
        for (HANDLE h : held) CloseHandle(h);
        Files expected = c.after.empty() ? c.before : c.after;
        CHECK(FilesOf(folder) == expected);
        // The read-only bit must be on exactly the files named read-only: a file brought back
        // keeps its attribute, and no other file may gain one.
        for (const auto& [name, bytes] : FilesOf(folder))
            CHECK((GetFileAttributesA((folder + "\\" + name).c_str()) & FILE_ATTRIBUTE_READONLY) ==
                  (Has(c.readOnly, name) ? FILE_ATTRIBUTE_READONLY : 0u));
        testfiles::Remove(folder);
    }
}

TEST_CASE("FolderChanges: what a killed run left is cleared; a file set aside whose name is empty gets it back") {
    const std::string folder = CaseFolder("left-overs");
    // "a" exists, so its "a~old" is not needed to restore it; "b" is missing, so "b~old" is its
    // earlier file; "c~new" is a half-staged file; "other" is not among the names given.
    Put(folder, {{"a", "placed by the killed run"}, {"a~old", "earlier a"}, {"b~old", "earlier b"},
                 {"c~new", "half staged"}, {"other~old", "not a name of these changes"}});
    TextList names;
    for (const char* name : {"a", "b", "c"}) names.Add((folder + "\\" + name).c_str());
    {
        FolderChanges changes;
        // Expected after clearing: "c~new" is gone, "b~old" is back under "b", "a~old" is kept
        // beside the existing "a", and "other~old" is left alone.
        changes.ClearLeftOvers(names);
        CHECK(FilesOf(folder) == Files{{"a", "placed by the killed run"}, {"a~old", "earlier a"}, {"b", "earlier b"},
                                       {"other~old", "not a name of these changes"}});
        // Staging and committing "c" afterwards also clears the kept "a~old", as the final listing
        // shows.
        REQUIRE(changes.Stage((folder + "\\c").c_str(), "new c", 5));
        CHECK(changes.Commit() == FolderChanges::Done);
    }
    CHECK(FilesOf(folder) == Files{{"a", "placed by the killed run"}, {"b", "earlier b"}, {"c", "new c"},
                                   {"other~old", "not a name of these changes"}});
    testfiles::Remove(folder);
}

TEST_CASE("FolderChanges: a file that the caller writes under its staged name is placed as a staged one") {
    const std::string folder = CaseFolder("adopt");
    {
        FolderChanges changes;
        const std::string written = folder + "\\record";
        // StagedPath gives the path under which the caller writes the file itself; Adopt with the
        // write's result true takes that file on as staged, so Commit places it under "record".
        CHECK(changes.Adopt(written.c_str(),
                            testfiles::Write(changes.StagedPath(written.c_str()).c_str(), "written by the caller")));
        // One that the caller could not write leaves nothing behind.
        REQUIRE(testfiles::Write(folder + "\\half~new", "half"));
        // Adopt returns false, and the final listing shows "half~new" removed and nothing placed
        // under "half".
        CHECK_FALSE(changes.Adopt((folder + "\\half").c_str(), false));
        CHECK(changes.Commit() == FolderChanges::Done);
    }
    CHECK(FilesOf(folder) == Files{{"record", "written by the caller"}});
}

TEST_CASE("FolderChanges: a file that cannot be staged completely leaves nothing behind") {
    const std::string folder = CaseFolder("stage-fails");
    // A file already under the staged name, held without sharing, keeps Stage from writing there.
    REQUIRE(testfiles::Write(folder + "\\a~new", "held"));
    HANDLE held = CreateFileA((folder + "\\a~new").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    {
        FolderChanges changes;
        CHECK_FALSE(changes.Stage((folder + "\\a").c_str(), "new a", 5));
        // The failed Stage added nothing, so Commit has nothing to place and reports Done; the
        // held "a~new" stays as it was and no "a" appears.
        CHECK(changes.Commit() == FolderChanges::Done);  // nothing staged, nothing placed
    }
    CloseHandle(held);
    CHECK(FilesOf(folder) == Files{{"a~new", "held"}});
}

TEST_CASE("IsFileInUse: a file that another holder keeps from being written or deleted") {
    const struct {
        const char* what;
        const char* content;  // nullptr: no file; "<folder>": a folder
        bool open;
        DWORD share;
        bool readOnly;
        bool inUse;
    } cases[] = {
        {"held with no sharing", "x", true, 0, false, true},
        {"held by a reader that shares reading only (a help viewer)", "x", true, FILE_SHARE_READ, false, true},
        {"held by a holder that shares everything", "x", true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         false, false},
        {"not held", "x", false, 0, false, false},
        {"read-only, not held", "x", false, 0, true, false},
        {"missing", nullptr, false, 0, false, false},
        {"a folder", "<folder>", false, 0, false, false},
    };
    // All rows share one folder; each gets its own name, "f1" onwards, so no earlier row's file or
    // handle is in the way.
    const std::string folder = CaseFolder("in-use");
    int n = 0;
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const std::string path = folder + "\\f" + std::to_string(++n);
        // Rows with null content write nothing, so "missing" really is missing.
        if (c.content) Put(folder, {{"f" + std::to_string(n), c.content}});
        if (c.readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        HANDLE h = c.open ? CreateFileA(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr)
                          : INVALID_HANDLE_VALUE;
        CHECK(IsFileInUse(path.c_str()) == c.inUse);
        // The handle is closed right after the check, before the next row opens another.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    testfiles::Remove(folder);
}

// ---- the install record ---------------------------------------------------------

#include "FolderNames.h"
#include "InstallRecord.h"

TEST_CASE("IsInFolder: the folder itself and what lies below it, letter case aside; no mere prefix") {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    // "C:\\Movra\\CALVORA2" is not inside "C:\\Movra\\CALVORA" although it starts with it. "D:" is
    // not inside "D:\\" because that folder's name ends in its backslash.
    const Case cases[] = {
        {"C:\\Movra\\CALVORA", "C:\\Movra\\CALVORA", true},
        {"c:\\movra\\calvora\\tarviX.exe", "C:\\Movra\\CALVORA", true},
        {"C:\\Movra\\CALVORA2", "C:\\Movra\\CALVORA", false},
        {"C:\\Movra", "C:\\Movra\\CALVORA", false},
        {"D:\\tarviX.exe", "D:\\", true},  // a drive's root ends in its backslash
        {"D:", "D:\\", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CAPTURE(c.folder);
        CHECK(IsInFolder(c.path, c.folder) == c.inside);
    }
}

TEST_CASE("IsWithinFolder: a folder and what lies below it, by long and short names, letter case aside") {
    const std::string base = CaseFolder("long-names");
    const std::string folder = base + "\\Installations\\CALVORA";
    REQUIRE(CreateDirectoryA((base + "\\Installations").c_str(), nullptr));
    REQUIRE(CreateDirectoryA(folder.c_str(), nullptr));
    char shortName[MAX_PATH];
    // GetShortPathNameA returns 0 on failure, which REQUIRE catches.
    REQUIRE(GetShortPathNameA(folder.c_str(), shortName, MAX_PATH));
    // Stops the case when the volume gives the folder no separate short name, since the rows
    // mixing long and short names would then test nothing.
    REQUIRE(std::string(shortName) != folder);
    std::string lower = folder;
    // Only ASCII A to Z are lowered, so `lower` differs from `folder` only in letter case.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    struct Case {
        std::string path, folder;
        bool within;
    };
    const Case cases[] = {
        {folder, shortName, true},
        {std::string(shortName) + "\\tarviX.exe", folder, true},
        {lower + "\\", folder, true},
        {folder + "2", folder, false},
        {base + "\\Installations", folder, false},
        {folder + "\\..\\..\\victim.txt", folder, false},
        {folder, base + "\\Installations", true},
        {"D:\\tarviX.exe", "D:\\", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CAPTURE(c.folder);
        CHECK(IsWithinFolder(c.path.c_str(), c.folder.c_str()) == c.within);
    }
    testfiles::Remove(base);
}

TEST_CASE("InstallRecord: used only whole; what begins as a record and is not whole is damaged") {
    const std::string path = CaseFolder("record-whole") + "\\record.dat";
    InstallRecord saved;
    // Two entries are saved, so a whole record loads back with a Count of 2.
    saved.Add("version", "1.05.001");
    saved.Add("folder", "C:\\Movra\\CALVORA");
    REQUIRE(saved.Save(path.c_str()));
    std::string whole;
    REQUIRE(testfiles::Read(path, whole));
    std::string flipped = whole;
    // XOR with 1 flips the lowest bit of the byte at offset 10, a change of one byte that keeps
    // the length.
    flipped[10] ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        bool loads, damaged;
    };
    const Case cases[] = {
        {"whole", whole, true, false},
        {"cut in the middle", whole.substr(0, whole.size() / 2), false, true},
        {"without its last CR LF", whole.substr(0, whole.size() - 2), false, true},
        {"without its end line", whole.substr(0, whole.find("end\t")), false, true},
        {"one byte changed", flipped, false, true},
        {"a line after the end line", whole + "file\tx\t1\t2\r\n", false, true},
        {"a NUL inside", whole.substr(0, 10) + std::string(1, '\0') + whole.substr(11), false, true},
        {"no record at all", "random bytes\r\n", false, false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        REQUIRE(testfiles::Write(path, c.bytes));
        InstallRecord loaded;
        CHECK(loaded.Load(path.c_str()) == c.loads);
        CHECK(loaded.IsDamaged() == c.damaged);
        // A failed Load must leave no entries, not part of the record.
        CHECK(loaded.Count() == (c.loads ? 2u : 0u));
    }
}

TEST_CASE("FileChecksum: size and CRC-32 of the bytes; an empty file; a missing one fails") {
    const std::string folder = CaseFolder("checksum");
    const std::string nine = folder + "\\nine", empty = folder + "\\empty";
    testfiles::Write(nine, "123456789");
    testfiles::Write(empty, "");
    // Both outputs start at 1, so the later checks show that FileChecksum wrote them.
    DWORD size = 1, crc = 1;
    REQUIRE(FileChecksum(nine.c_str(), size, crc));
    CHECK(size == 9);
    CHECK(crc == 0xCBF43926);  // the check value of CRC-32
    REQUIRE(FileChecksum(empty.c_str(), size, crc));
    CHECK(size == 0);
    // The CRC-32 of no bytes is 0, so an empty file gives size 0 and CRC 0.
    CHECK(crc == 0);
    CHECK_FALSE(FileChecksum((folder + "\\missing").c_str(), size, crc));
}

TEST_CASE("InstallRecord: saved and loaded back line by line, fields by TAB; hex numbers read strictly") {
    const std::string path = CaseFolder("record") + "\\uninstall.dat";
    InstallRecord saved;
    saved.Add("folder", "C:\\Program Files\\Movra\\CALVORA");
    // Beside its key, a "file" entry carries a name, a size and a CRC, the last two written by
    // Hex.
    saved.Add("file", "tarviX.exe", Hex(0x2A0000), Hex(0xCBF43926));
    REQUIRE(saved.Save(path.c_str()));
    InstallRecord loaded;
    REQUIRE(loaded.Load(path.c_str()));
    REQUIRE(loaded.Count() == 2);
    Text f[3];
    CHECK_FALSE(loaded.Is(0, "file"));
    // Is reports whether entry 1 has the key "file" and fills up to 3 fields after the key: f[0]
    // the name, f[1] the size, f[2] the CRC.
    CHECK(loaded.Is(1, "file", f, 3));
    CHECK(Str(f[0]) == "tarviX.exe");
    DWORD n = 0;
    CHECK((ParseHex(f[2], n) && n == 0xCBF43926));
    CHECK(Str(loaded.First("folder")) == "C:\\Program Files\\Movra\\CALVORA");
    // ParseHex rejects a non-hex digit, an empty text, and nine digits, one more than a DWORD
    // holds.
    CHECK_FALSE(ParseHex("12G4", n));
    CHECK_FALSE(ParseHex("", n));
    CHECK_FALSE(ParseHex("123456789", n));
    CHECK_FALSE(InstallRecord().Load((path + ".missing").c_str()));
}

TEST_CASE("CompareVersions: part by part as numbers, a missing part counting as 0") {
    const struct { const char* a; const char* b; int order; } cases[] = {
        {"1.05.001", "1.10.0", -1},
        {"9.99.999", "1.05.001", 1},
        {"1.05.001", "1.05.001", 0},
        {"1.5", "1.05.0", 0},
        {"1.05", "1.05.001", -1},
        {"2", "1.99.999", 1},
        {"1.05.001b", "1.05.001", 0},
        {"", "0.0", 0},
    };
    for (const auto& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        const int order = CompareVersions(c.a, c.b);
        // Only the sign of CompareVersions counts: this maps any negative, zero or positive result
        // to -1, 0 or 1.
        CHECK((order > 0) - (order < 0) == c.order);
    }
}

std::string Lower(std::string s) {
    // ASCII letters only; other bytes stay.
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
}

TEST_CASE("SameFolder: one folder whatever way its name is written, its short name too") {
    const std::string parent = CaseFolder("identity");
    const std::string folder = parent + "\\Program Files Movra";
    REQUIRE(CreateDirectoryA(folder.c_str(), nullptr));
    char shortName[MAX_PATH];
    REQUIRE(GetShortPathNameA(folder.c_str(), shortName, MAX_PATH));
    // Stops the case when the volume gives no separate 8.3 name, since the first row would then
    // compare a name with itself.
    REQUIRE(std::string(shortName) != folder);  // an 8.3 name of its own
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // The parent becomes the current folder so the relative row "Program Files Movra" resolves
    // inside it.
    SetCurrentDirectoryA(parent.c_str());
    const struct { std::string a, b; bool same; } cases[] = {
        {folder, shortName, true},
        {folder, Lower(folder), true},
        {folder, folder + "\\", true},
        {folder, "Program Files Movra", true},                 // relative to the current folder
        {folder, parent + "\\Program Files Movra\\..\\Program Files Movra", true},
        {folder, parent + "\\Program Files Movra 2", false},
        {parent + "\\not there", parent + "\\NOT THERE", true},  // by their full paths alone
        {"", "", false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        CHECK(SameFolder(c.a.c_str(), c.b.c_str()) == c.same);
    }
    // The earlier folder is set again before the removal, because a process's current folder
    // cannot be deleted.
    SetCurrentDirectoryA(cwd);
    testfiles::Remove(parent);
}

// Declares the system's CRC-32 so the test can compare Crc32 against it.
extern "C" DWORD WINAPI RtlComputeCrc32(DWORD initial, const BYTE* data, INT length);

TEST_CASE("Crc32: the system's CRC-32 for every length, start and continuation") {
    unsigned char bytes[96];
    // A fixed pattern fills the buffer, so every run checks the same bytes.
    for (unsigned i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 151 + 7);
    CHECK(Crc32("123456789", 9) == 0xCBF43926u);  // the check value of the standard
    // Each start from 0 to 7 with each length from 0 to the buffer's end covers every alignment
    // and every short tail; the third argument carries a CRC on from earlier bytes.
    for (unsigned start = 0; start < 8; ++start)
        for (unsigned length = 0; start + length <= sizeof bytes; ++length) {
            CAPTURE(start);
            CAPTURE(length);
            CHECK(Crc32(bytes + start, length) == RtlComputeCrc32(0, bytes + start, length));
            CHECK(Crc32(bytes + start, length, 0x12345678u) == RtlComputeCrc32(0x12345678u, bytes + start, length));
        }
}
