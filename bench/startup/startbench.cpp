// Start-up figure: the time from process start until the program's first
// window is visible, for setup.exe and for a program that shows one window
// and nothing else, alternately in the same run; the medians and their
// ratio. The goal is setup.exe at most 1.5 times the baseline.
//
// Usage: startbench ROUNDS PROGRAM BASELINE (Unix paths are taken as Z:).
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTools.h"

namespace {

using bench::Now;

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK VisibleOfProcess(HWND hwnd, LPARAM p) {
    Search& s = *reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s.pid || !IsWindowVisible(hwnd)) return TRUE;
    s.found = hwnd;
    return FALSE;
}

// Milliseconds from CreateProcess until a visible window; the program is
// closed again through its window. Negative on failure.
double StartUp(const std::string& program) {
    std::string line = "\"" + program + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    const double start = Now();
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    Search s = {pi.dwProcessId, nullptr};
    const double deadline = start + 60000;
    while (!s.found && Now() < deadline) {
        EnumWindows(VisibleOfProcess, reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(1);
    }
    const double elapsed = Now() - start;
    if (s.found) PostMessageA(s.found, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return s.found ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startbench ROUNDS PROGRAM BASELINE\n");
        return 2;
    }
    // Wine starts its desktop process for the first window on a desktop and
    // ends it when the last one closes: a hidden window of our own keeps it,
    // so that neither program pays for it.
    CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const int rounds = std::atoi(argv[1]);
    const std::string program = bench::WindowsPath(argv[2]), baseline = bench::WindowsPath(argv[3]);
    StartUp(baseline);  // warms the file cache and the wineserver
    StartUp(program);
    std::vector<double> programTimes, baselineTimes;
    for (int i = 0; i < rounds; ++i) {
        const double p = StartUp(program), b = StartUp(baseline);
        if (p < 0 || b < 0) {
            std::printf("start-up: a program showed no window\n");
            return 1;
        }
        programTimes.push_back(p);
        baselineTimes.push_back(b);
    }
    const double p = bench::Median(programTimes), b = bench::Median(baselineTimes);
    const double pBest = bench::Fastest(programTimes);
    const double bBest = bench::Fastest(baselineTimes);
    std::printf("start-up until the main window is visible, median of %d: setup.exe %.0f ms, "
                "one-window program %.0f ms (fastest: %.0f and %.0f ms)\n", rounds, p, b, pBest, bBest);
    std::printf("start-up ratio: %.2f (goal: at most 1.5; fastest against fastest: %.2f)\n", p / b, pBest / bBest);
    return 0;
}
