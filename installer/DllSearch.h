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

// True once the system itself searches only System32 for DLLs loaded by name,
// also for those that system DLLs load on the program's behalf.
inline bool systemFolderOnly = false;

// With setDefault null (Windows 7 without its security update, Vista), the
// current folder leaves the search and LoadSystemLibrary names full paths,
// from which the DLLs that those import are looked for in System32 too; what
// a system DLL loads by name later still searches the program's folder there.
inline void LockDllSearchWith(SetDefaultDllDirectoriesFunction setDefault) {
    systemFolderOnly = setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!systemFolderOnly) SetDllDirectoryA("");
}

// SetDefaultDllDirectories is looked up: the program must also start where
// it is missing.
inline void LockDllSearch() {
    LockDllSearchWith(reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories"))));
}

// A system DLL by its file name. A DLL that the program's manifest binds
// (the common controls, version 6) comes from the side-by-side store, which
// the loader consults before any folder; every other one comes from System32.
inline HMODULE LoadSystemLibrary(const char* name) {
    ACTCTX_SECTION_KEYED_DATA bound = {};
    bound.cbSize = sizeof bound;
    if (systemFolderOnly ||
        FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &bound))
        return LoadLibraryA(name);
    char path[MAX_PATH];
    const int room = MAX_PATH - 1 - lstrlenA(name);
    const UINT length = room > 0 ? GetSystemDirectoryA(path, room) : 0;
    if (!length || static_cast<int>(length) >= room) return nullptr;
    path[length] = '\\';
    lstrcpyA(path + length + 1, name);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A function of a system DLL, bound at run time; null when either is missing.
template <class Function>
Function SystemFunction(const char* dll, const char* name) {
    const HMODULE module = LoadSystemLibrary(dll);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace dllsearch
