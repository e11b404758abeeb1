// The window, drawing, common-control, component-object and shell libraries
// are delay-loaded (delayload/*.def, cmake/DelayImports.cmake): each of their
// functions is bound at its first call, not at load time, so a run that
// shows nothing and makes no shortcut never loads them, and loading them is
// most of the time such a run takes. The run-time library's helper does the
// binding; these hooks decide where a library comes from and what a missing
// one, or a missing function, does.
#include <windows.h>
#include <delayimp.h>
#include "DllSearch.h"

namespace {

// By itself the helper loads a library by its bare name, which searches the
// program's folder wherever the search cannot be locked; the system's copy is
// taken instead. A system that lacks the library or the function leaves the
// program nothing to go on with: it ends with the reason as its exit code,
// where the helper's own answer, an exception that nothing handles, would
// end it with a crash report.
FARPROC WINAPI Bind(unsigned note, PDelayLoadInfo info) {
    if (note == dliNotePreLoadLibrary) {
        if (const HMODULE module = dllsearch::LoadSystemLibrary(info->szDll))
            return reinterpret_cast<FARPROC>(module);
        ExitProcess(ERROR_MOD_NOT_FOUND);
    }
    if (note == dliFailGetProc) ExitProcess(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

}  // namespace

// The helper's hooks: these definitions take the place of its null ones.
PfnDliHook __pfnDliNotifyHook2 = Bind;
PfnDliHook __pfnDliFailureHook2 = Bind;
