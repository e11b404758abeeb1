// A stand-in for a system DLL, planted beside a program under that DLL's
// name. A process that loads it gets NAME.loaded beside it, holding the
// loading program's path. It exports nothing: a process that calls into it
// fails, which a test notices as well.
#include <windows.h>

extern "C" BOOL WINAPI StandInEntry(HINSTANCE self, DWORD reason, void*) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char marker[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameA(self, marker, MAX_PATH);
    if (!length || length >= MAX_PATH) return TRUE;
    lstrcpyA(marker + length, ".loaded");
    char program[MAX_PATH];
    const DWORD programLength = GetModuleFileNameA(nullptr, program, MAX_PATH);
    const HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRUE;
    DWORD written;
    WriteFile(file, program, programLength, &written, nullptr);
    CloseHandle(file);
    return TRUE;
}
