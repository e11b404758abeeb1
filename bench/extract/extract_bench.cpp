// ExtractAllFiles of the shipped payload, in the same run and the same Wine
// prefix as its baselines; rounds alternate the two sides of each figure,
// which is the ratio of their medians:
// - fresh: into a new folder, against CopyFileA of the same files into
//   another. Goal: at most 1.2.
// - upgrade: into a folder that holds an installation of the same files,
//   against the textbook safe replace (each file written under a temporary
//   name, flushed, and renamed over the old one). Goal: at most 1.2.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MyTools.h"
#include "TestFiles.h"

namespace {

const int kRounds = 21;

double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Here() {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    return cwd;
}

// The manifest's files: every line but the version.
std::vector<std::string> Entries() {
    TextList lines;
    Text error;
    LoadResourceLines("file_lst", lines, error);
    std::vector<std::string> entries;
    for (unsigned i = 0; i + 1 < lines.Count(); ++i) entries.push_back(lines[i].c_str());
    return entries;
}

// The whole extraction, committed; `commit` gets the commit's part: the
// renames that put the staged files in place and, in an upgrade, the earlier
// files aside and then away.
double TimeExtraction(const std::string& folder, double* commit = nullptr) {
    const double start = Now();
    FolderChanges changes;
    bool ok = ExtractAllFiles(folder.c_str(), changes, [](void*, int, int) {}, nullptr);
    const double staged = Now();
    ok = ok && changes.Commit() == FolderChanges::Done;
    const double end = Now();
    if (!ok) {
        std::printf("extraction into %s failed\n", folder.c_str());
        ExitProcess(1);
    }
    if (commit) *commit = end - staged;
    return end - start;
}

// The same work as the extraction, by copying: every file, then the
// manifest's copy deleted again.
double TimeCopy(const std::string& from, const std::string& to, const std::vector<std::string>& entries) {
    const double start = Now();
    for (const std::string& e : entries)
        if (!CopyFileA((from + "\\" + e).c_str(), (to + "\\" + e).c_str(), FALSE)) {
            std::printf("copying %s failed\n", e.c_str());
            ExitProcess(1);
        }
    DeleteFileA((to + "\\file.lst").c_str());
    return Now() - start;
}

// The files' bytes, in memory as setup.exe holds its own.
std::vector<std::string> Contents(const std::string& from, const std::vector<std::string>& entries) {
    std::vector<std::string> contents;
    for (const std::string& e : entries) {
        contents.emplace_back();
        testfiles::Read(from + "\\" + e, contents.back());
    }
    return contents;
}

bool WriteAll(const std::string& path, const std::string& content, bool flush) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size() && (!flush || FlushFileBuffers(file));
    CloseHandle(file);
    return ok;
}

// The textbook safe replace of every file of an installation, the manifest's
// copy written and deleted again as the extraction does; a file that
// replaces none is written in place.
double TimeSafeReplace(const std::string& to, const std::vector<std::string>& entries,
                       const std::vector<std::string>& contents) {
    const double start = Now();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = to + "\\" + entries[i], temporary = path + ".tmp";
        const bool replaces = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!(replaces ? WriteAll(temporary, contents[i], true) &&
                             MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)
                       : WriteAll(path, contents[i], false))) {
            std::printf("replacing %s failed\n", entries[i].c_str());
            ExitProcess(1);
        }
    }
    DeleteFileA((to + "\\file.lst").c_str());
    return Now() - start;
}

void PrintRatio(const char* figure, const char* baseline, double ours, double theirs) {
    std::printf("%s: %.2f ms; %s (baseline): %.2f ms\n", figure, ours, baseline, theirs);
    std::printf("ratio %s: %.3f (goal: at most 1.2) %s\n", figure, ours / theirs,
                ours <= 1.2 * theirs ? "met" : "MISSED");
}

}  // namespace

int main() {
    const std::string base = testfiles::Fresh(Here() + "\\extract-bench");
    const std::vector<std::string> entries = Entries();

    // The copy's source: one complete extraction, the manifest's copy included.
    const std::string source = testfiles::Fresh(base + "\\source");
    TimeExtraction(source);
    {
        FolderChanges manifest;
        ExtractResourceToFile(GetModuleHandleA(nullptr), (source + "\\").c_str(), "FILE_LST", "file.lst", manifest);
        manifest.Commit();
    }
    unsigned long long bytes = 0;
    for (const std::string& e : entries) {
        std::string content;
        testfiles::Read(source + "\\" + e, content);
        bytes += content.size();
    }

    // Fresh: a new folder each.
    std::vector<double> extract, copy;
    for (int round = 0; round < kRounds; ++round) {
        const std::string a = testfiles::Fresh(base + "\\extract");
        const std::string b = testfiles::Fresh(base + "\\copy");
        if (round % 2 == 0) {
            extract.push_back(TimeExtraction(a));
            copy.push_back(TimeCopy(source, b, entries));
        } else {
            copy.push_back(TimeCopy(source, b, entries));
            extract.push_back(TimeExtraction(a));
        }
    }

    // Upgrade: each side's folder holds the installation first, made
    // outside the time.
    const std::vector<std::string> contents = Contents(source, entries);
    std::vector<double> upgrade, replace, commits;
    for (int round = 0; round < kRounds; ++round) {
        const std::string a = testfiles::Fresh(base + "\\upgrade");
        const std::string b = testfiles::Fresh(base + "\\replace");
        TimeCopy(source, a, entries);
        TimeCopy(source, b, entries);
        double commit = 0;
        if (round % 2 == 0) {
            upgrade.push_back(TimeExtraction(a, &commit));
            replace.push_back(TimeSafeReplace(b, entries, contents));
        } else {
            replace.push_back(TimeSafeReplace(b, entries, contents));
            upgrade.push_back(TimeExtraction(a, &commit));
        }
        commits.push_back(commit);
    }
    testfiles::Remove(base);

    std::printf("payload: %u files, %llu bytes; medians of %d rounds\n", static_cast<unsigned>(entries.size()), bytes,
                kRounds);
    PrintRatio("fresh, ExtractAllFiles/CopyFileA", "CopyFileA of the same files", Median(extract), Median(copy));
    PrintRatio("upgrade, ExtractAllFiles/safe replace", "temporary name, flush, rename over the old file",
               Median(upgrade), Median(replace));
    std::printf("of the upgrade, the commit: %.2f ms: each earlier file renamed aside, the new one renamed in, the "
                "earlier one deleted once all is in place, so that a failure takes the whole installation back "
                "(two renames and a deletion where the safe replace makes one rename, which keeps single files "
                "whole but not the installation)\n", Median(commits));
    return 0;
}
