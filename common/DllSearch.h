// Where a program's DLLs come from: the system folder, never the program's own.
//
// setup.exe runs with its user's highest rights and is started from wherever
// it was saved, a Downloads folder as often as not, where any web page can
// leave a file. Windows looks for a DLL that it does not protect as a known
// DLL in the program's own folder first. So a program that runs elevated
// imports at load time only known DLLs (kernel32, user32, gdi32, advapi32,
// ole32, oleaut32, shell32 and the like), makes LockDllSearch() its first
// act, and loads every other DLL afterwards with LoadSystemLibrary().
#pragma once
#include <windows.h>

namespace dllsearch {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// With setDefault null (Windows 7 without its security update, Vista), only
// the current folder leaves the search; LoadSystemLibrary then names full
// paths. What a system DLL loads by name later still searches the program's
// folder there.
inline void LockDllSearchWith(SetDefaultDllDirectoriesFunction setDefault) {
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryA("");
}

// SetDefaultDllDirectories is looked up: the program must also start where
// it is missing.
inline void LockDllSearch() {
    LockDllSearchWith(reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32"), "SetDefaultDllDirectories"))));
}

// A system DLL by its file name, where SetDefaultDllDirectories is missing.
// A DLL that the program's manifest binds (the common controls, version 6)
// comes from the side-by-side store, which the loader consults before any
// folder; every other one comes from System32, and so do the DLLs it imports.
inline HMODULE LoadSystemLibraryByPath(const char* name) {
    ACTCTX_SECTION_KEYED_DATA bound = {};
    bound.cbSize = sizeof bound;
    if (FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &bound))
        return LoadLibraryA(name);
    char path[MAX_PATH];
    const int room = MAX_PATH - 1 - lstrlenA(name);
    const UINT length = room > 0 ? GetSystemDirectoryA(path, room) : 0;
    if (!length || static_cast<int>(length) >= room) return nullptr;
    path[length] = '\\';
    lstrcpyA(path + length + 1, name);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A system DLL by its file name. Where SetDefaultDllDirectories exists, so
// does the search flag, and the side-by-side store still comes first; where
// it does not, the flag is refused.
inline HMODULE LoadSystemLibrary(const char* name) {
    const HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? module : LoadSystemLibraryByPath(name);
}

// A function of a system DLL, bound at run time; null when either is missing.
// The caller casts it to its type.
inline void* SystemFunction(const char* dll, const char* name) {
    const HMODULE module = LoadSystemLibrary(dll);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace dllsearch
