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
#include "engine/Install.h"
#include "engine/RunScope.h"

namespace {

// The form object is reachable through its reference before its window is
// built, so that FormCreate may use it.
template <class F>
void CreateForm(F*& reference) {
    reference = new F;
    reference->Create();
}

// The exit code tells a deployment tool what happened (RunMode.h): the
// command line decides first whether there is anything to do, then whether
// another run of this edition is at work, then whether the scope may be had
// for the folder. A run that shows nothing builds no window: it needs
// neither the common controls nor the component objects that decode the
// side picture (the shortcuts start those for themselves).
int RunInstaller() {
    // The folder may still change at Next, and its scope is decided again
    // then.
    if (!ReadCommandLine() || !ScopeAllowsFolder(Options.folder)) return SetupExitCode;
    if (Mode.verySilent) {
        InstallWithoutWindow();
        return SetupExitCode;
    }
    CoInitialize(nullptr);
    InitCommonControls();
    CreateForm(Form2);
    CreateForm(Form3);
    CreateForm(FormLicencjaNL);
    if (Unattended()) Form2->InstallUnattended();
    else TForm::Run(*Form2);
    CoUninitialize();
    return SetupExitCode;
}

}  // namespace

extern "C" void __stdcall SetupMain() {
    // Before anything can load a DLL: none may come from the folder that
    // setup.exe was started from.
    dllsearch::LockDllSearch();
    RunGlobalConstructors();
    const int exitCode = RunInstaller();
    EndRunLog(SetupProgram, exitCode);
    ExitProcess(exitCode);
}
