// CommandLineFolder, apart from the other folder names: setup alone takes a
// folder from a command line, and the uninstaller, which links the rest,
// is kept from importing what this calls.
#include "FolderNames.h"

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
