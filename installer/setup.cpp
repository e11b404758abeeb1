// setup: the installer's start-up.
//
// setup.exe carries no C run-time start-up code (Startup.h): the entry point
// below runs the global constructors and ends the process with the message
// loop's exit code.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include "DllSearch.h"
#include "InstallLog.h"
#include "LicencjaTXnl.h"
#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unattended.h"

namespace {

// The shell is needed only for shortcuts, long after the window is up, and
// loading it with the program costs about a sixth of the start-up under
// Wine. Its one function that the installer calls is bound at its first call
// instead: this import slot stands in for the import library's.
HRESULT WINAPI BindSHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path) {
    const auto bound = reinterpret_cast<decltype(&SHGetFolderPathW)>(
        dllsearch::SystemFunction("shell32.dll", "SHGetFolderPathW"));
    return bound ? bound(owner, folder, token, flags, path) : HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
}

}  // namespace

extern "C" decltype(&SHGetFolderPathW) const ShellFolderImport __asm__("__imp__SHGetFolderPathW@20");
decltype(&SHGetFolderPathW) const ShellFolderImport = BindSHGetFolderPathW;

namespace {

// The form object is reachable through its reference before its window is
// built, so that FormCreate may use it.
template <class F>
void CreateForm(F*& reference) {
    reference = new F;
    reference->Create();
}

template <class F>
void CreateFormWithoutWindow(F*& reference) {
    reference = new F;
    reference->CreateWithoutWindow();
}

// The common controls are loaded only now, after the DLL search is locked:
// imported at load time, they would bring the theme library in from the
// program's folder before its first line. Loaded by name, they come in the
// version that the manifest binds.
void InitCommonControlsLate() {
    using Init = void(WINAPI*)();
    const auto init = reinterpret_cast<Init>(dllsearch::SystemFunction("comctl32.dll", "InitCommonControls"));
    if (init) init();
}

// The exit code tells a deployment tool what happened (Unattended.h): the
// command line decides first whether there is anything to do.
int RunInstaller() {
    if (!ReadCommandLine()) return SetupExitCode;

    // A run that shows nothing has no window, and needs neither the common
    // controls nor the component objects that decode the side picture (the
    // shortcuts start those for themselves).
    const bool windows = !Mode.verySilent;
    if (windows) {
        CoInitialize(nullptr);
        InitCommonControlsLate();
        CreateForm(Form2);
        CreateForm(Form3);
        CreateForm(FormLicencjaNL);
    } else {
        CreateFormWithoutWindow(Form2);
        CreateFormWithoutWindow(Form3);
    }
    if (Unattended()) Form2->InstallUnattended();
    else TForm::Run(*Form2);
    if (windows) CoUninitialize();
    return SetupExitCode;
}

}  // namespace

extern "C" void __stdcall SetupMain() {
    // Before anything can load a DLL: none may come from the folder that
    // setup.exe was started from.
    dllsearch::LockDllSearch();
    RunGlobalConstructors();
    const int exitCode = RunInstaller();
    char code[24];
    wsprintfA(code, "exit code %d", exitCode);
    Log.Write("End", Text(), code);
    ExitProcess(exitCode);
}
