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


void FolderIdentity(const char* folder, wchar_t* identity) {
    wchar_t wide[MAX_PATH], full[MAX_PATH];
    identity[0] = L'\0';
    DWORD cut = 0;
    if (!MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH) || (cut = FullPath(wide, full)) >= MAX_PATH ||
        !full[0])
        return;
    // The part that exists takes its long form; the rest, which has no
    // other, follows as it stands.
    lstrcpyW(wide, full);
    for (;;) {
        const DWORD length = GetLongPathNameW(wide, identity, MAX_PATH);
        if (length && length + lstrlenW(full + cut) < MAX_PATH) {
            lstrcatW(identity, full + cut);
            break;
        }
        while (cut > 3 && full[cut - 1] != L'\\') --cut;
        if (cut <= 3) {
            lstrcpyW(identity, full);
            break;
        }
        wide[--cut] = L'\0';
    }
    // The invariant locale: the same letters on every machine.
    const int size = lstrlenW(identity);
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, identity, size, identity, size);
}

bool SameFolder(const char* a, const char* b) {
    wchar_t first[MAX_PATH], second[MAX_PATH];
    FolderIdentity(a, first);
    FolderIdentity(b, second);
    return first[0] && lstrcmpW(first, second) == 0;
}

bool IsWithinFolder(const char* path, const char* folder) {
    wchar_t p[MAX_PATH], f[MAX_PATH];
    FolderIdentity(path, p);
    FolderIdentity(folder, f);
    const int pn = lstrlenW(p), fn = lstrlenW(f);
    if (!pn || !fn || pn < fn) return false;
    for (int i = 0; i < fn; ++i)
        if (p[i] != f[i]) return false;
    return pn == fn || p[fn] == L'\\' || f[fn - 1] == L'\\';
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Up to the next separator; false when that part is empty.
bool SkipPart(const char*& p) {
    const char* start = p;
    while (*p && !IsSeparator(*p)) ++p;
    return p != start;
}

// "C:\..." or "\\server\share...": the only paths that mean the same
// folder whatever the current folders of the process are. Device and
// long-path forms ("\\.\", "\\?\") are not folders that setup takes.
bool IsFullPath(const char* p) {
    const bool letter = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    if (letter && p[1] == ':') return IsSeparator(p[2]);
    if (!IsSeparator(p[0]) || !IsSeparator(p[1]) || p[2] == '?' || (p[2] == '.' && IsSeparator(p[3]))) return false;
    p += 2;
    return SkipPart(p) && IsSeparator(*p) && SkipPart(++p);
}

// The value of the environment variable `name`; false when it is not set.
bool Variable(const Text& name, Text& value) {
    const DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (!size) return false;
    char* buffer = value.Buffer(size);
    value.Resize(GetEnvironmentVariableA(name.c_str(), buffer, size));
    return true;
}

// `text` with each %NAME% replaced; false, with the name in `unset`, at the
// first variable that is not set.
bool ExpandVariables(const char* text, Text& expanded, Text& unset) {
    for (const char* p = text; *p;) {
        const char* end = p + 1;
        while (*p == '%' && *end && *end != '%' && *end != '\\') ++end;
        if (*p != '%' || *end != '%' || end == p + 1) {
            expanded += *p++;
            continue;
        }
        const Text name(p + 1, static_cast<unsigned>(end - p - 1));
        Text value;
        if (!Variable(name, value)) {
            unset = name;
            return false;
        }
        expanded += value;
        p = end + 1;
    }
    return true;
}

}  // namespace

FolderFault CommandLineFolder(const char* text, char* folder, Text& detail) {
    folder[0] = '\0';
    Text expanded;
    if (!ExpandVariables(text, expanded, detail)) return VariableNotSet;
    if (!IsFullPath(expanded.c_str())) return NotFullPath;
    return FullFolderName(expanded.c_str(), folder) ? FolderTaken : NoFolder;
}
