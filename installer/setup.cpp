// setup: the installer's start-up.
//
// setup.exe carries no C run-time start-up code (Startup.h): the entry point
// below runs the global constructors and ends the process with the message
// loop's exit code.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include "DllSearch.h"
#include "InstallLog.h"
#include "LicencjaTXnl.h"
#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unattended.h"

namespace {

// The form object is reachable through its reference before its window is
// built, so that FormCreate may use it. A run that shows nothing builds no
// window.
template <class F>
void CreateForm(F*& reference, bool window) {
    reference = new F;
    if (window) reference->Create();
    else reference->CreateWithoutWindow();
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
        InitCommonControls();
    }
    CreateForm(Form2, windows);
    CreateForm(Form3, windows);
    if (windows) CreateForm(FormLicencjaNL, true);  // a run that shows nothing never asks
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
