// extract_probe: runs ExtractAllFiles of this program's own payload into a
// folder, commits the staged files when it succeeds, and reports what
// happened, step by step, for the extraction cases.
//
//   extract_probe FOLDER [--old ENTRY] [--hold ENTRY] [--read-only ENTRY]
//
// Before the extraction, --old puts a longer file of other content at ENTRY
// (to be overwritten), --hold puts a file there and keeps it open with no
// sharing until the extraction ends, --read-only puts a read-only file there.
//
// Report: the gauge's percentage at each repaint, with the files that
// appeared (+) or went (-) in FOLDER since the one before; the result with
// the gauge's progress and maximum; the commit's outcome and the files that
// it changed; then, once the changes are gone, every file in FOLDER and
// whether it holds exactly the bytes of its resource.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MyTools.h"
#include "TestFiles.h"

namespace {

using Listing = std::vector<std::string>;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return UpperAscii(x) < UpperAscii(y); });
}

// Every file under `folder`, as paths relative to it, sorted.
void ListFiles(const std::string& folder, const std::string& prefix, Listing& out) {
    WIN32_FIND_DATAA f;
    HANDLE find = FindFirstFileA((folder + "\\" + prefix + "*").c_str(), &f);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = f.cFileName;
        if (name == "." || name == "..") continue;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder, prefix + name + "\\", out);
        else
            out.push_back(prefix + name);
    } while (FindNextFileA(find, &f));
    FindClose(find);
}

Listing FilesIn(const std::string& folder) {
    Listing files;
    ListFiles(folder, "", files);
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    return files;
}

const char* Verdict(const std::string& folder, const std::string& file) {
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(self, ResourceNameOf(file.c_str()).c_str(), RT_RCDATA);
    if (!info) return "has no resource";
    const std::string resource(static_cast<const char*>(LockResource(LoadResource(self, info))),
                               SizeofResource(self, info));
    std::string content;
    if (!testfiles::Read(folder + "\\" + file, content)) return "cannot be read";
    return content == resource ? "as its resource" : "differs from its resource";
}

// Watches the progress as the main window's gauge shows it: whenever its
// whole percentage changes, the probe looks at the folder.
struct Watch {
    std::string folder;
    int percent = 50;  // the extraction starts it again from 0
    Listing seen;

    // A line of changes since the last: after the percentage, or after `label`.
    void Step(const char* label = nullptr) {
        if (label) std::printf("%s", label);
        else std::printf("%d%%", percent);
        const Listing now = FilesIn(folder);
        for (const std::string& f : now)
            if (std::find(seen.begin(), seen.end(), f) == seen.end()) std::printf(" +%s", f.c_str());
        for (const std::string& f : seen)
            if (std::find(now.begin(), now.end(), f) == now.end()) std::printf(" -%s", f.c_str());
        std::printf("\n");
        seen = now;
    }
} watch;

void Progress(void*, int done, int total) {
    const int percent = total > 0 ? static_cast<int>(done * 100.0 / total) : 0;
    if (percent == watch.percent) return;
    watch.percent = percent;
    watch.Step();
}

// What is there before the extraction; returns a handle to close after it.
HANDLE Prepare(const std::string& folder, const std::string& option, const std::string& entry) {
    const std::string path = folder + "\\" + entry;
    if (option == "--old") {
        testfiles::Write(path, "An older installation's file, longer than the one that replaces it.\r\n");
    } else if (option == "--read-only") {
        testfiles::Write(path, "read-only\r\n");
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    } else if (option == "--hold") {
        testfiles::Write(path, "in use\r\n");
        return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    } else {
        std::fprintf(stderr, "extract_probe: unknown option %s\n", option.c_str());
        ExitProcess(2);
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: extract_probe FOLDER [--old|--hold|--read-only ENTRY]...\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // all of the report, should the probe crash
    const std::string folder = argv[1];
    std::vector<HANDLE> held;
    for (int i = 2; i + 1 < argc; i += 2) held.push_back(Prepare(folder, argv[i], argv[i + 1]));

    watch.folder = folder;
    watch.seen = FilesIn(folder);

    {
        FolderChanges changes;
        int gauge[2] = {};  // files done, of how many
        const bool result = ExtractAllFiles(folder.c_str(), changes, [](void* at, int done, int total) {
            static_cast<int*>(at)[0] = done;
            static_cast<int*>(at)[1] = total;
            Progress(nullptr, done, total);
        }, gauge);
        std::printf("result %s, gauge %d of %d (%d%%)\n", result ? "true" : "false", gauge[0], gauge[1], watch.percent);
        if (result) {
            static const char* const outcomes[] = {"done", "placing failed", "renaming failed"};
            std::printf("commit: %s\n", outcomes[changes.Commit()]);
            watch.Step("after the commit:");
        }
    }
    watch.Step("after the changes:");
    for (HANDLE h : held)
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    for (const std::string& f : FilesIn(folder)) std::printf("%s: %s\n", f.c_str(), Verdict(folder, f));
    std::fflush(stdout);
    return 0;
}
