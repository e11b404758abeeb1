// The window, drawing, common-control, component-object and shell libraries
// are delay-loaded (delayload/*.def, cmake/DelayImports.cmake): each of their
// functions is bound at its first call, not at load time, so a run that
// shows nothing and makes no shortcut never loads them, and loading them is
// most of the time such a run takes.
//
// The toolchain's delay-import libraries give each function an import slot
// that first holds a thunk; the thunk hands the slot and its library's
// descriptor to __delayLoadHelper2, defined here. libmingwex.a has one, with
// hooks for where a library comes from, but also with unloading, bound
// imports and unwinding tables that setup has no use for: 1,536 bytes more in
// setup.exe. This one does only what setup needs; libmingwex's is then not
// linked.
#include <windows.h>
#include <delayimp.h>
#include "DllSearch.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The descriptors hold addresses relative to the image.
template <class T>
T* At(RVA rva) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&__ImageBase) + rva);
}

// Loaded by its bare name, a library would be searched for in the program's
// folder wherever the search cannot be locked: the system's copy is taken.
HMODULE Library(PCImgDelayDescr library) {
    HMODULE& module = *At<HMODULE>(library->rvaHmod);
    if (!module) module = dllsearch::LoadSystemLibrary(At<const char>(library->rvaDLLName));
    return module;
}

}  // namespace

// The function of `slot`, written into it. The .def files name functions,
// never ordinals, which are no contract of a system library. A system that
// lacks the library or the function leaves the program nothing to go on
// with: it ends with the reason as its exit code.
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr library, FARPROC* slot) {
    const HMODULE module = Library(library);
    if (!module) ExitProcess(ERROR_MOD_NOT_FOUND);
    const IMAGE_THUNK_DATA& name = At<IMAGE_THUNK_DATA>(library->rvaINT)[slot - At<FARPROC>(library->rvaIAT)];
    const FARPROC function = GetProcAddress(module, At<IMAGE_IMPORT_BY_NAME>(name.u1.AddressOfData)->Name);
    if (!function) ExitProcess(ERROR_PROC_NOT_FOUND);
    *slot = function;
    return function;
}
