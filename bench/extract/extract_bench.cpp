// ExtractAllFiles of the shipped payload into a fresh folder, against
// CopyFileA of the same files into another fresh folder, in the same run and
// the same Wine prefix. Rounds alternate the two; the figure is the ratio of
// the medians. Goal: at most 1.1.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MyTools.h"
#include "TestFiles.h"

namespace {

const int kRounds = 9;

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

double TimeExtraction(const std::string& folder) {
    const double start = Now();
    FolderChanges changes;
    const bool ok = ExtractAllFiles(folder.c_str(), changes, [](void*, int, int) {}, nullptr) &&
                    changes.Commit() == FolderChanges::Done;
    const double ms = Now() - start;
    if (!ok) {
        std::printf("extraction into %s failed\n", folder.c_str());
        ExitProcess(1);
    }
    return ms;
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
    testfiles::Remove(base);

    const double e = Median(extract), c = Median(copy);
    std::printf("payload: %u files, %llu bytes; medians of %d rounds\n", static_cast<unsigned>(entries.size()), bytes,
                kRounds);
    std::printf("ExtractAllFiles: %.2f ms\n", e);
    std::printf("CopyFileA of the same files (baseline): %.2f ms\n", c);
    std::printf("ratio extract/copy: %.2f (goal: at most 1.10) %s\n", e / c, e / c <= 1.1 ? "met" : "MISSED");
    return 0;
}
