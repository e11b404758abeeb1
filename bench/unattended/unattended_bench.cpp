// Unattended figure: `setup.exe /VERYSILENT /SUPPRESSMSGBOXES /NOICONS
// /DIR=<new folder>` as a whole process, against a program that only makes
// the folder and copies the same files (also a whole process), alternately,
// each into a fresh folder, and a program that only exits; the medians and
// two ratios. Whole processes: setup.exe at most 1.5 times the copy. The work
// each does, with the cost of starting and ending a process (the empty
// program's time) taken from both: setup.exe at most 2 times the copy. On a
// machine that emulates 32-bit code a process start costs ten times more, and
// the first ratio hides the work that the second shows.
//
// Usage: unattended_bench ROUNDS SETUP COPY SOURCE EMPTY (Unix paths are taken
// as Z:).
// Every folder, registry value and entry of the installed programs that the
// rounds make is removed again.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTools.h"

namespace {

const char kBase[] = "C:\\unattended-bench";
const char kLocales[] = "SOFTWARE\\Borland\\Locales";
const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Milliseconds from CreateProcess until the process has ended; negative when
// it could not start or ended with another code than 0.
double WholeProcess(const std::string& program, const std::string& arguments) {
    std::string line = "\"" + program + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    const double start = bench::Now();
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    const double elapsed = bench::Now() - start;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (code != 0) std::printf("%s %s: exit code %lu\n", program.c_str(), arguments.c_str(), code);
    return code == 0 ? elapsed : -1;
}

// A folder of files, and the folder.
void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string path = folder + "\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

bool UnderBase(const char* path) { return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, sizeof kBase - 1, kBase, -1) == CSTR_EQUAL; }

// setup.exe's registry value and entry of each folder under the base.
void ForgetInstallations() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLocales, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char name[MAX_PATH];
        for (DWORD i = 0, length = sizeof name; RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             length = sizeof name) {
            if (UnderBase(name)) RegDeleteValueA(key, name);
            else ++i;
        }
        RegCloseKey(key);
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUninstall, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char name[MAX_PATH], location[MAX_PATH];
        for (DWORD i = 0, length = sizeof name; RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             length = sizeof name) {
            DWORD size = sizeof location;
            if (RegGetValueA(key, name, "InstallLocation", RRF_RT_REG_SZ, nullptr, location, &size) == ERROR_SUCCESS &&
                UnderBase(location))
                RegDeleteKeyA(key, name);
            else
                ++i;
        }
        RegCloseKey(key);
    }
}

// Where setup.exe's own time goes: the steps of its log, each line written
// when its step has ended, grouped. What stays buys safety; the lines say what.
struct Phase {
    const char* name;
    const char* why;
};
const Phase kPhases[] = {
    {"integrity check", "size and CRC-32 of every file that setup carries, before anything is written: "
                        "a damaged setup.exe changes nothing"},
    {"payload files", "written under their staged names, whole (the count written decides); not flushed in a "
                      "new folder, not read back"},
    {"uninstaller and record", "decompressed and written, so that the installation can be removed"},
    {"placing", "each staged file moved to its name: the installation appears whole or not at all"},
    {"registry", "the Locales value and the entry in the list of installed programs"},
    {"folder", "an earlier installation looked for (its version, files in use), the folder made"},
    {"other steps", "the log's header, the scope, the manifest, the end"},
};

int PhaseOf(const std::string& step, const std::string& what) {
    if (step == "Check setup") return 0;
    if (step == "Write file") return what.find("-uninstall.") != std::string::npos ? 2 : 1;
    if (step == "Move file") return 3;
    if (step.compare(0, 6, "Write ") == 0) return 4;
    if (step == "Create folder" || step == "Target folder") return 5;
    return 6;
}

// Milliseconds of the day of a log line's time, "YYYY-MM-DDTHH:MM:SS.mmm".
double LineTime(const std::string& line) {
    if (line.size() < 23) return -1;
    return ((std::atoi(line.c_str() + 11) * 60 + std::atoi(line.c_str() + 14)) * 60 + std::atoi(line.c_str() + 17)) *
               1000.0 + std::atoi(line.c_str() + 20);
}

// Each phase's time in one run's log; false when it cannot be read.
bool PhaseTimes(const std::string& log, std::vector<double>& times) {
    times.assign(sizeof kPhases / sizeof kPhases[0], 0);
    FILE* file = std::fopen(log.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    double previous = -1;
    while (std::fgets(buffer, sizeof buffer, file)) {
        const std::string line(buffer);
        const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
        const double t = LineTime(line);
        if (a == std::string::npos || b == std::string::npos || t < 0) continue;
        if (previous >= 0) times[PhaseOf(line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1))] += t - previous;
        previous = t;
    }
    std::fclose(file);
    return previous >= 0;
}

// Rounds of their own, with /LOG, apart from the timed ones: writing the log
// costs time of its own.
void PrintPhases(const std::string& setup, int rounds) {
    std::vector<std::vector<double>> byPhase(sizeof kPhases / sizeof kPhases[0]);
    for (int i = 0; i < rounds; ++i) {
        const std::string folder = std::string(kBase) + "\\phases" + std::to_string(i);
        const std::string log = std::string(kBase) + "\\phases.log";
        DeleteFileA(log.c_str());
        std::vector<double> times;
        const bool ok = WholeProcess(setup, "/VERYSILENT /SUPPRESSMSGBOXES /NOICONS /LOG=" + log + " /DIR=" + folder) >= 0 &&
                        PhaseTimes(log, times);
        RemoveFolder(folder);
        ForgetInstallations();
        DeleteFileA(log.c_str());
        if (!ok) return;
        for (size_t p = 0; p < times.size(); ++p) byPhase[p].push_back(times[p]);
    }
    std::printf("where setup.exe's own time goes, from its log's times (median of %d runs with /LOG):\n", rounds);
    for (size_t p = 0; p < byPhase.size(); ++p)
        std::printf("  %7.1f ms  %-24s %s\n", bench::Median(byPhase[p]), kPhases[p].name, kPhases[p].why);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: unattended_bench ROUNDS SETUP COPY SOURCE EMPTY\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::string setup = bench::WindowsPath(argv[2]), copy = bench::WindowsPath(argv[3]);
    const std::string source = bench::WindowsPath(argv[4]), empty = bench::WindowsPath(argv[5]);
    CreateDirectoryA(kBase, nullptr);
    auto runSetup = [&](int round) {
        const std::string folder = std::string(kBase) + "\\setup" + std::to_string(round);
        const double t = WholeProcess(setup, "/VERYSILENT /SUPPRESSMSGBOXES /NOICONS /DIR=" + folder);
        // Each round is a first installation: no earlier one to look at.
        RemoveFolder(folder);
        ForgetInstallations();
        return t;
    };
    auto runCopy = [&](int round) {
        const std::string folder = std::string(kBase) + "\\copy" + std::to_string(round);
        const double t = WholeProcess(copy, "\"" + source + "\" " + folder);
        RemoveFolder(folder);
        return t;
    };
    // One round of each first, unmeasured: the file cache and the wineserver.
    bool ok = runCopy(0) >= 0 && runSetup(0) >= 0 && WholeProcess(empty, "") >= 0;
    std::vector<double> setupTimes, copyTimes, emptyTimes;
    for (int i = 1; ok && i <= rounds; ++i) {
        const double s = runSetup(i), c = runCopy(i), e = WholeProcess(empty, "");
        ok = s >= 0 && c >= 0 && e >= 0;
        setupTimes.push_back(s);
        copyTimes.push_back(c);
        emptyTimes.push_back(e);
    }
    if (!ok) {
        ForgetInstallations();
        RemoveDirectoryA(kBase);
        std::printf("unattended: a run failed, no figure\n");
        return 1;
    }
    const double s = bench::Median(setupTimes), c = bench::Median(copyTimes), e = bench::Median(emptyTimes);
    std::printf("unattended installation as a whole process, median of %d: setup.exe %.1f ms, "
                "making the folder and copying the same files %.1f ms, a program that only exits %.1f ms "
                "(fastest: %.1f, %.1f and %.1f ms)\n",
                rounds, s, c, e, bench::Fastest(setupTimes), bench::Fastest(copyTimes), bench::Fastest(emptyTimes));
    std::printf("unattended ratio, whole processes: %.2f (goal: at most 1.5) %s\n", s / c,
                s <= 1.5 * c ? "met" : "MISSED");
    std::printf("unattended ratio, the work beyond starting a process: (%.1f - %.1f) / (%.1f - %.1f) = %.2f "
                "(goal: at most 2.0) %s\n",
                s, e, c, e, (s - e) / (c - e), s - e <= 2.0 * (c - e) ? "met" : "MISSED");
    PrintPhases(setup, 5);
    ForgetInstallations();
    RemoveDirectoryA(kBase);
    return 0;
}
