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

// The identities that this run has found, by full path: finding one looks
// at every folder on the path, and a run asks for the same few folders
// again and again. A folder that the run makes or removes keeps the
// identity it had: the part made or removed is named as it stands either
// way.
struct KnownIdentity {
    wchar_t full[MAX_PATH];
    wchar_t identity[MAX_PATH];
};
KnownIdentity known[4];
unsigned nextKnown;

const KnownIdentity* Known(const wchar_t* full) {
    for (const KnownIdentity& k : known)
        if (k.full[0] && lstrcmpW(k.full, full) == 0) return &k;
    return nullptr;
}

void Remember(const wchar_t* full, const wchar_t* identity) {
    KnownIdentity& k = known[nextKnown++ % (sizeof known / sizeof known[0])];
    lstrcpyW(k.full, full);
    lstrcpyW(k.identity, identity);
}

}  // namespace

void FolderIdentity(const char* folder, wchar_t* identity) {
    wchar_t wide[MAX_PATH], full[MAX_PATH];
    identity[0] = L'\0';
    DWORD cut = 0;
    if (!MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH) || (cut = FullPath(wide, full)) >= MAX_PATH ||
        !full[0])
        return;
    if (const KnownIdentity* k = Known(full)) {
        lstrcpyW(identity, k->identity);
        return;
    }
    // The part that exists takes its long form; the rest, which has no
    // other, follows as it stands. That part is found by its attributes:
    // the long form of a path looks at every folder on it, once for each
    // part that is cut off.
    lstrcpyW(wide, full);
    for (;;) {
        const DWORD length =
            GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES ? GetLongPathNameW(wide, identity, MAX_PATH) : 0;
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
    Remember(full, identity);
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
