#include "SelfRemoval.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "Win32.h"

const char HandOverSwitch[] = "/HANDOVER";

namespace {

// A new folder in %TEMP% for the copy, made by this run so that nothing
// else can lie beside the copy when it starts; into `folder` (MAX_PATH + 32
// bytes).
bool MakePrivateFolder(char* folder) {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    if (!length || length >= MAX_PATH) return false;
    for (DWORD n = GetTickCount(), tries = 0; tries < 100; ++n, ++tries) {
        wsprintfA(folder, "%sTarviX-uninstall-%08lX", temp, n);
        if (CreateDirectoryA(folder, nullptr)) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

unsigned long Number(HANDLE handle) { return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(handle)); }

// Starts the copy, in its folder, with `arguments` and the two handles that
// it inherits: this process, to wait for, and the pipe's end to write the
// exit code to. Its message boxes come to the front as this program's would.
bool StartCopy(const char* folder, const char* copy, const Text& arguments, HANDLE pipe,
               PROCESS_INFORMATION& started) {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return false;
    char line[1024];  // two paths and a few switches
    wsprintfA(line, "\"%s\" %s %s=%08lX,%08lX", copy, arguments.c_str(), HandOverSwitch, Number(self), Number(pipe));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    AllowSetForegroundWindow(ASFW_ANY);
    const bool ok = CreateProcessA(copy, line, nullptr, nullptr, TRUE, 0, nullptr, folder, &startup, &started);
    CloseHandle(self);
    return ok;
}

// A program's file stays locked a moment after the program has ended, and a
// virus scanner may look at it a moment longer: tried for five seconds.
bool DeleteWithin5s(const char* path) {
    for (int tries = 0; tries < 50; ++tries, Sleep(100))
        if (DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    return false;
}

void DeleteSoon(const char* path) {
    if (!DeleteWithin5s(path)) MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

bool RunCopy(const Text& self, const Text& arguments, DWORD& code) {
    char folder[MAX_PATH + 32] = "", copy[MAX_PATH + 64] = "";
    HANDLE reader = nullptr, ours = nullptr, writer = nullptr;
    PROCESS_INFORMATION started = {};
    const Text log = Log.Path();
    // The copy inherits only its own end of the pipe.
    bool ok = MakePrivateFolder(folder) && wsprintfA(copy, "%s%s", folder, UninstallerName) &&
              CopyFileA(self.c_str(), copy, TRUE) && CreatePipe(&reader, &ours, nullptr, 0) &&
              DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &writer, 0, TRUE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
    if (ok) {
        Log.Write("run from a copy", copy);
        Log.Close();  // the copy writes it
        ok = StartCopy(folder, copy, arguments, writer, started);
    }
    const DWORD error = GetLastError();
    if (writer) CloseHandle(writer);  // the copy's is the only writer now: its end breaks the pipe
    FileHandle readEnd(reader), process(started.hProcess), thread(started.hThread);
    DWORD read = 0;
    if (ok && ReadFile(reader, &code, sizeof code, &read, nullptr) && read == sizeof code) return true;
    if (ok) {
        // It ended without handing over: this file stays, and the copy can go.
        WaitForSingleObject(started.hProcess, INFINITE);
        GetExitCodeProcess(started.hProcess, &code);
    } else {
        DWORD ignored;
        if (!Log.IsOpen() && !log.empty()) Log.OpenFile(log, ignored);
        Log.Failed("run from a copy", copy[0] ? copy : "%TEMP%", error);
    }
    // The copy's file may stay locked a moment after its process has ended:
    // what cannot be deleted by then goes at the next restart.
    DeleteSoon(copy);
    if (!RemoveDirectoryA(folder) && GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES)
        MoveFileExA(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return ok;
}

Original::~Original() {
    if (process_) CloseHandle(process_);
    if (pipe_) CloseHandle(pipe_);
}

bool Original::Take(const Text& value) {
    // Two handles of eight hex digits each, as RunCopy writes them.
    DWORD process = 0, pipe = 0;
    if (value.size() != 17 || value[8] != ',' || !ParseHex(value.Left(8), process) ||
        !ParseHex(Text(value.c_str() + 9), pipe))
        return false;
    process_ = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(process));
    pipe_ = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(pipe));
    char path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameA(process_, 0, path, &size)) return false;
    path_ = Text(path, size);
    return true;
}

void Original::HandOver(DWORD code) {
    DWORD written;
    WriteFile(pipe_, &code, sizeof code, &written, nullptr);
    CloseHandle(pipe_);
    pipe_ = nullptr;
}

bool Original::Remove() {
    WaitForSingleObject(process_, 60000);
    // An uninstaller that started the original for the rights that it
    // lacked runs from the same file until just after the original ends.
    if (DeleteWithin5s(path_.c_str())) {
        Log.Write("remove uninstaller", path_);
        return true;
    }
    Log.Failed("remove uninstaller", path_, GetLastError());
    return false;
}

bool DeleteAtRestart(const Text& path) {
    if (MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        Log.Write("delete at restart", path);
        return true;
    }
    Log.Failed("delete at restart", path, GetLastError());
    return false;
}

void RemoveCopyAtRestart() {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!length || length >= MAX_PATH) return;
    DeleteAtRestart(self);
    DeleteAtRestart(FolderOf(self));
}
