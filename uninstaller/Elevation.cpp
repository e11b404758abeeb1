/*
 * Decides whether removal needs administrator rights and, if so, runs this uninstaller again
 * through the shell's runas verb and returns that process's exit code. Rights are needed when this
 * process lacks them and the record is per-machine or the folder refuses a probe file.
 */
#include "Elevation.h"
#include <shellapi.h>
#include "Account.h"
#include "RunMode.h"
#include "Switches.h"
#include "Win32.h"

namespace {

// A file can be made and removed there: what removing the installation does.
bool MayChange(const Text& folder) {
    char probe[MAX_PATH];
    // Only a refusal of access counts as unchangeable; any other failure to make the probe file is
    // left to the removal itself.
    if (!GetTempFileNameA(folder.c_str(), "tvx", 0, probe)) return GetLastError() != ERROR_ACCESS_DENIED;
    DeleteFileA(probe);
    return true;
}

}  // namespace

bool NeedsRaisedRights(const InstallRecord& record, const Text& folder) {
    return !HasAdministratorRights() && (IsPerMachine(record) || !MayChange(folder));
}

int RunWithRaisedRights(const Text& self, DWORD& error) {
    char temp[MAX_PATH];
    SHELLEXECUTEINFOA run = {};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    run.lpVerb = "runas";
    run.lpFile = self.c_str();
    run.lpParameters = ArgumentsOf(GetCommandLineA());
    // Not the install folder, which the other process removes.
    run.lpDirectory = GetTempPathA(MAX_PATH, temp) ? temp : nullptr;
    run.nShow = SW_SHOWNORMAL;
    error = ERROR_SUCCESS;
    if (!ShellExecuteExA(&run) || !run.hProcess) {
        error = GetLastError();
        return error == ERROR_CANCELLED ? ExitCancelled : ExitFailed;
    }
    FileHandle process(run.hProcess);
    // Stays ExitFailed if the exit code cannot be read.
    DWORD code = ExitFailed;
    WaitForSingleObject(process.Get(), INFINITE);
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}
