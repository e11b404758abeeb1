// Loads system DLLs by name as a program that runs elevated does, and prints
// where each came from.
//   dllsearch_probe open NAME...      LoadLibraryA, nothing locked
//   dllsearch_probe locked NAME...    LockDllSearch, then LoadSystemLibrary
//   dllsearch_probe fallback NAME...  as on a system without
//                                     SetDefaultDllDirectories: the lock
//                                     without it, LoadSystemLibraryByPath
// One line per name: NAME, a TAB, the loaded module's path (or "not loaded").
// The probe carries a manifest that binds the common controls, version 6.
#include <objbase.h>

#include <cstdio>
#include <cstring>

#include "DllSearch.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "locked") == 0) dllsearch::LockDllSearch();
    else if (std::strcmp(mode, "fallback") == 0) dllsearch::LockDllSearchWith(nullptr);
    else if (std::strcmp(mode, "open") != 0) return 2;
    // As in setup.exe: the component object system, and with ole32 the user
    // interface and registry DLLs, come in with the program.
    CoInitialize(nullptr);
    for (int i = 2; i < argc; ++i) {
        const HMODULE module = std::strcmp(mode, "open") == 0     ? LoadLibraryA(argv[i])
                               : std::strcmp(mode, "locked") == 0 ? dllsearch::LoadSystemLibrary(argv[i])
                                                                  : dllsearch::LoadSystemLibraryByPath(argv[i]);
        char path[MAX_PATH] = "not loaded";
        if (module) GetModuleFileNameA(module, path, MAX_PATH);
        std::printf("%s\t%s\n", argv[i], path);
    }
    return 0;
}
