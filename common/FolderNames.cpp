#include "FolderNames.h"

DWORD FullPath(const wchar_t* name, wchar_t* full) {
    full[0] = L'\0';
    if (!*name) return 0;
    DWORD length = GetFullPathNameW(name, MAX_PATH, full, nullptr);
    if (!length) length = MAX_PATH;  // no path the system can make of it
    if (length >= MAX_PATH) {
        full[0] = L'\0';
        return length;
    }
    if (length > 3 && full[length - 1] == L'\\') full[--length] = L'\0';
    return length;
}

bool ToAnsi(const wchar_t* folder, char* ansi) {
    wchar_t back[MAX_PATH];
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder, -1, ansi, MAX_PATH, nullptr, nullptr) &&
           MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, MAX_PATH) && lstrcmpW(back, folder) == 0;
}

bool FullFolderName(const char* name, char* chosen) {
    wchar_t wide[MAX_PATH], full[MAX_PATH];
    chosen[0] = '\0';
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH)) return false;
    return FullPath(wide, full) <= LongestFolder && full[0] && ToAnsi(full, chosen);
}


namespace {

// `name` as a long, full path without a trailing backslash (a drive's root
// keeps it), into `longName` (MAX_PATH); its length, 0 when it has none. The
// part of it that exists takes its long form; the rest, which has no other
// form, follows as it stands.
int LongFullPath(const char* name, wchar_t* longName) {
    wchar_t wide[MAX_PATH], full[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH)) return 0;
    DWORD cut = FullPath(wide, full);
    if (!cut || cut >= MAX_PATH) return 0;
    lstrcpyW(wide, full);
    for (;;) {
        const DWORD made = GetLongPathNameW(wide, longName, MAX_PATH);
        if (made && made + lstrlenW(full + cut) < MAX_PATH) {
            lstrcatW(longName, full + cut);
            break;
        }
        while (cut > 3 && full[cut - 1] != L'\\') --cut;
        if (cut <= 3) {
            lstrcpyW(longName, full);
            break;
        }
        wide[--cut] = L'\0';
    }
    int n = lstrlenW(longName);
    if (n > 3 && longName[n - 1] == L'\\') longName[--n] = L'\0';
    return n;
}

}  // namespace

bool IsWithinFolder(const char* path, const char* folder) {
    wchar_t p[MAX_PATH], f[MAX_PATH];
    const int pn = LongFullPath(path, p), fn = LongFullPath(folder, f);
    if (!pn || !fn || pn < fn || CompareStringOrdinal(p, fn, f, fn, TRUE) != CSTR_EQUAL) return false;
    return pn == fn || p[fn] == L'\\' || f[fn - 1] == L'\\';
}

bool IsSameFolder(const char* a, const char* b) { return IsWithinFolder(a, b) && IsWithinFolder(b, a); }
