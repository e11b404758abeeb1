#include "MyTools.h"
#include "InstallLog.h"
#include <shlobj.h>

bool IsOneOf(char c, const char* set) {
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

namespace {

// Bytes of the character at s[i] in the ANSI code page: 2 for a double-byte
// character, whose second byte may be 0x5C and is then no backslash.
unsigned CharLength(const Text& s, unsigned i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

int LastDelimiter(const Text& s, const char* delimiters) {
    int last = -1;
    for (unsigned i = 0, n = 1; i < s.size(); i += n) {
        n = CharLength(s, i);
        if (n == 1 && IsOneOf(s[i], delimiters)) last = static_cast<int>(i);
    }
    return last;
}

void CreateFolders(const Text& path, TextList* made) {
    bool afterSeparator = true;  // a root or a doubled backslash names no folder
    for (unsigned i = 0, n = 1; i < path.size(); i += n) {
        n = CharLength(path, i);
        const bool separator = n == 1 && (path[i] == '\\' || path[i] == ':');
        if (separator && path[i] == '\\' && !afterSeparator && CreateDirectoryA(path.Left(i).c_str(), nullptr) &&
            made)
            made->Add(path.Left(i));
        afterSeparator = separator;
    }
}

Text FileBaseName(const Text& path) {
    const int nameStart = LastDelimiter(path, "\\:") + 1;
    const int lastDot = LastDelimiter(path, ".\\:");
    // The extension, when there is one, lies inside the name.
    const unsigned extension = lastDot >= 0 && path[lastDot] == '.' ? path.size() - lastDot : 0;
    return Text(path.c_str() + nameStart, path.size() - nameStart - extension);
}

Text FolderOf(const Text& path) {
    const int last = LastDelimiter(path, "\\");
    if (last <= 0) return Text();
    // A drive's root keeps its backslash: "C:" alone is the current folder there.
    return path.Left(path[last - 1] == ':' ? last + 1 : last);
}

// A full disk can report success having written less (Wine does), so the
// count of bytes written decides.
bool WriteWholeFile(const Text& path, const void* data, DWORD size) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), data, size, &written, nullptr) && written == size;
}

Text PathInFolder(const Text& folder, const char* name) {
    const int last = LastDelimiter(folder, "\\");
    if (name[0] == '\\' && last >= 0 && static_cast<unsigned>(last) + 1 == folder.size()) ++name;
    return folder + name;
}

bool IsFolder(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const Text& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFileInUse(const Text& path) {
    // Write and delete access is what replacing the file needs; a program
    // that shares neither, or runs from the file, keeps it.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// ---- shell links ----------------------------------------------------------------

namespace {

const char ExplorerKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";

// The shell's link object needs the component object system on this
// thread, as a single-threaded apartment: started for each use, so that a
// run that makes and reads no shortcut never starts it. Declared before the
// interfaces, which must be released first.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() { if (started_) CoUninitialize(); }

private:
    bool started_;
};

// The error's message: what failed, and the system's words for the code or,
// where the system has none (Wine has none for most COM codes), the code.
bool Failed(const char* what, HRESULT result, Text& error) {
    const Text words = SystemMessage(static_cast<DWORD>(result));
    error = what;
    if (!words.empty()) {
        error += ": ";
        error += words;
    } else {
        char code[32];
        wsprintfA(code, " (error 0x%08lX)", static_cast<unsigned long>(result));
        error += code;
    }
    return false;
}

// The text value `name` of the "Shell Folders" subkey of `explorer`, whole,
// into `folder` (MAX_PATH characters): in UTF-16, since a profile folder's
// name may hold characters that the ANSI code page lacks. A value or subkey
// that is missing or cannot be opened reads as empty text; a value that is
// not text, or too long for a folder that can hold a link, is an error.
bool ReadShellFolder(HKEY explorer, const wchar_t* name, wchar_t* folder, Text& error) {
    folder[0] = L'\0';
    RegKey shellFolders;
    if (!explorer || RegOpenKeyExW(explorer, L"Shell Folders", 0, KEY_QUERY_VALUE, shellFolders.Out()) != ERROR_SUCCESS)
        return true;
    char what[32];
    wsprintfA(what, "%ls", name);
    DWORD type = REG_NONE, size = (MAX_PATH - 1) * sizeof(wchar_t);
    const LONG status = RegQueryValueExW(shellFolders.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return true;
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        folder[0] = L'\0';
        error = Text("Invalid data type for '") + what + "'";
        return false;
    }
    if (status == ERROR_MORE_DATA) {
        folder[0] = L'\0';
        error = Text("The folder '") + what + "' is too long";
        return false;
    }
    folder[size / sizeof(wchar_t)] = L'\0';  // the value need not end with one
    return true;
}

// Appends an ANSI text to a UTF-16 path of MAX_PATH characters; false when
// it does not fit.
bool AppendAnsi(wchar_t* path, const Text& text) {
    const int used = lstrlenW(path);
    return MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, path + used, MAX_PATH - used) > 0;
}

// The file takes its path in UTF-16 only. A path longer than MAX_PATH could
// not be opened anyway: it becomes empty, and the call fails.
void WidePath(const Text& path, wchar_t (&wide)[MAX_PATH]) {
    if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) wide[0] = L'\0';
}

// The folder that receives a link, into `path` (MAX_PATH characters): the
// desktop, or the Start-menu group, the user's or those that every user
// sees. The registry names the user's, the shell every user's and the
// user's where the registry names none; a link at the root of the current
// drive would be no shortcut that anyone finds. `fits` false when the
// group's path does not fit. False, with `error`, when a folder value
// cannot be read.
bool LinkFolder(bool desktop, const Text& group, wchar_t* path, bool& fits, Text& error, bool allUsers) {
    path[0] = L'\0';
    RegKey explorer;
    if (!allUsers) {
        RegCreateKeyExA(HKEY_CURRENT_USER, ExplorerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, explorer.Out(),
                        nullptr);
        if (!ReadShellFolder(explorer.Get(), desktop ? L"Desktop" : L"Programs", path, error)) return false;
    }
    static const int shellFolders[2][2] = {{CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY},
                                           {CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY}};
    const int shellFolder = shellFolders[allUsers][desktop];
    if (!path[0] && FAILED(SHGetFolderPathW(nullptr, shellFolder, nullptr, SHGFP_TYPE_CURRENT, path))) path[0] = L'\0';
    fits = desktop || (AppendAnsi(path, "\\") && AppendAnsi(path, group));
    return true;
}

// The link file in the folder `path` for `target`, named after it; false
// when it does not fit.
bool AppendLinkName(wchar_t* path, const Text& target) {
    return AppendAnsi(path, "\\") && AppendAnsi(path, FileBaseName(target)) && AppendAnsi(path, ".lnk");
}

// A UTF-16 path in the ANSI code page; false when a character has no place
// in it.
bool AnsiPath(const wchar_t* path, Text& ansi) {
    char bytes[MAX_PATH * 2];
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, bytes, sizeof bytes, nullptr, &lossy);
    if (!length || lossy) return false;
    ansi = bytes;
    return true;
}

}  // namespace

bool CreateShellLink(const Text& target, const Text& arguments, const Text& workingFolder,
                     const Text& group, bool desktop, Text& error, bool allUsers) {
    ComApartment apartment;
    ComPtr<IShellLinkA> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IShellLinkA, link.OutVoid());
    if (FAILED(result)) return Failed("The shell's link object cannot be created", result, error);
    ComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.OutVoid());
    if (FAILED(result)) return Failed("The shell's link object cannot be saved to a file", result, error);
    link->SetArguments(arguments.c_str());
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(workingFolder.c_str());

    wchar_t path[MAX_PATH];  // the link's folder, then its file
    bool fits = true;
    if (!LinkFolder(desktop, group, path, fits, error, allUsers)) return false;
    if (fits && !desktop) CreateDirectoryW(path, nullptr);  // it may well exist already
    // The save's result goes into the log only: a folder that is not there
    // simply gets no link, and neither does one whose link path would be too
    // long.
    if (fits && AppendLinkName(path, target)) {
        result = file->Save(path, FALSE);
        char shown[2 * MAX_PATH];
        if (!WideCharToMultiByte(CP_ACP, 0, path, -1, shown, sizeof shown, nullptr, nullptr)) shown[0] = '\0';
        if (FAILED(result)) Log.Failed("Save shortcut", shown, static_cast<DWORD>(result));
        else Log.Write("Save shortcut", shown);
    } else {
        Log.Failed("Save shortcut", FileBaseName(target) + ".lnk", ERROR_FILENAME_EXCED_RANGE);
    }
    return true;
}

bool ShellLinkPath(const Text& target, const Text& group, bool desktop, Text& linkFile, Text& folder,
                   bool allUsers) {
    wchar_t path[MAX_PATH];
    bool fits = true;
    Text error;
    if (!LinkFolder(desktop, group, path, fits, error, allUsers) || !fits || !AnsiPath(path, folder)) return false;
    return AppendLinkName(path, target) && AnsiPath(path, linkFile);
}

bool ShellLinkTarget(const Text& linkFile, Text& target) {
    wchar_t wide[MAX_PATH];
    WidePath(linkFile, wide);
    if (GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES) return false;
    ComApartment apartment;
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    char path[MAX_PATH];
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IShellLinkA,
                                link.OutVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid())) || FAILED(file->Load(wide, STGM_READ)) ||
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK)
        return false;
    target = path;
    return true;
}

Text GetSystemDir() {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // A longer folder does not fit: the call then gives the room it needs
    // instead, and there is no folder to give.
    return Text(folder, length < MAX_PATH ? length : 0);
}
