#include "RecordCheck.h"
#include "FolderNames.h"
#include "MyTools.h"

namespace {

// What a line is checked against: the uninstaller's folder, the folder as
// the record writes it, which names the value and the shortcuts' target,
// the entry's key, which names the Active Setup component, and whether the
// installation is for every user.
struct Installation {
    const Text& folder;
    Text recordFolder;
    Text entry;
    bool forEveryUser;
};

// Each check gives nullptr for a line that may stand, or why it may not.
typedef const char* (*LineCheck)(const Installation& in, const Text* fields);

const char* NotEmpty(const Installation&, const Text* f) { return f[0].empty() ? "empty" : nullptr; }

const char* OwnFolder(const Installation& in, const Text* f) {
    return SameFolder(f[0].c_str(), in.folder.c_str()) ? nullptr : "not the folder of this uninstaller";
}

// A relative name of a file below the folder: no drive, stream or root, no
// component that is empty, "." or "..", or that the system would shorten
// (trailing dots and spaces: "." and ".." end in a dot too), no wildcard or
// control character.
bool IsPlainName(const char* name) {
    for (const char *p = name, *part = name;; ++p) {
        if (*p && (static_cast<unsigned char>(*p) < 32 || IsOneOf(*p, ":*?\"<>|/"))) return false;
        if (*p && *p != '\\') continue;
        if (p == part || p[-1] == '.' || p[-1] == ' ') return false;
        if (!*p) return true;
        part = p + 1;
    }
}

// No folder on the way to the file may lead elsewhere (a junction or link).
bool NoLinkOnTheWay(const Text& folder, const Text& name) {
    for (unsigned i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') continue;
        const DWORD attributes = GetFileAttributesA((folder + "\\" + name.Left(i)).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    }
    return true;
}

const char* FileInFolder(const Installation& in, const Text* f) {
    DWORD n = 0;
    if (!IsPlainName(f[0].c_str())) return "no plain file name";
    const Text path = PathInFolder(in.folder, (Text("\\") + f[0]).c_str());
    if (!IsWithinFolder(path.c_str(), in.folder.c_str())) return "outside the folder";
    if (!NoLinkOnTheWay(in.folder, f[0])) return "behind a link to another folder";
    return ParseHex(f[1], n) && ParseHex(f[2], n) ? nullptr : "no size and checksum";
}

const char* OurValue(const Installation& in, const Text* f) {
    return lstrcmpiA(f[0].c_str(), LocalesKey) == 0 &&
                   lstrcmpiA(f[1].c_str(), PathInFolder(in.recordFolder, InstalledProgram).c_str()) == 0
               ? nullptr
               : "not this folder's Locales value";
}

const char* OurEntry(const Installation&, const Text* f) {
    for (unsigned i = 0; i < f[0].size(); ++i)
        if (f[0][i] == '\\') return "not one key of the list of installed programs";
    return f[0].empty() || f[0].size() > 255 ? "not one key of the list of installed programs" : nullptr;
}

const char* MachineScope(const Installation&, const Text* f) {
    return f[0] == "machine" ? nullptr : "no line that TarviX's setup writes";
}

// The machine's value, of an installation for every user alone.
const char* OurMachineValue(const Installation& in, const Text* f) {
    return in.forEveryUser ? OurValue(in, f) : "not this folder's Locales value";
}

// The component, of an installation for every user alone, is named by the
// entry's key, as setup names it.
const char* OurComponent(const Installation& in, const Text* f) {
    return in.forEveryUser && f[0] == in.entry.c_str() ? nullptr : "not this installation's component";
}

// A key on the way to the Locales value, below the root's SOFTWARE: the
// user's, or the machine's of an installation for every user.
const char* KeyOnTheWay(const Installation& in, const Text* f) {
    if (!(f[0] == "user") && !(in.forEveryUser && f[0] == "machine")) return "not a root that setup writes to";
    for (const char* key : KeysOnTheWay)
        if (lstrcmpiA(f[1].c_str(), key) == 0) return nullptr;
    return "no key on the way to the Locales value";
}

// The places where setup saves the shortcut: on the desktop, and in the
// group of the Start menu.
const bool OnDesktop[] = {true, false};

// `path` is where setup saves the shortcut, or with `group` the folder
// that it saves it in.
bool IsShortcutPlace(const Installation& in, const Text& path, bool group) {
    Text link, linkFolder;
    for (const bool desktop : OnDesktop) {
        if (group && desktop) continue;  // the group is the Start menu's
        if (ShellLinkPath(PathInFolder(in.recordFolder, ShortcutTarget), ShortcutGroup, desktop, link, linkFolder,
                          in.forEveryUser) &&
            lstrcmpiA((group ? linkFolder : link).c_str(), path.c_str()) == 0)
            return true;
    }
    return false;
}

const char* OurLink(const Installation& in, const Text* f) {
    if (lstrcmpiA(f[1].c_str(), PathInFolder(in.recordFolder, ShortcutTarget).c_str()) != 0)
        return "no shortcut to TarviX in this folder";
    return IsShortcutPlace(in, f[0], false) ? nullptr : "not where setup saves the shortcut";
}

const char* OurGroup(const Installation& in, const Text* f) {
    return IsShortcutPlace(in, f[0], true) ? nullptr : "not the Start-menu group of the shortcut";
}

// A folder that the installation made: one on the way to its folder (made
// with it), the folder itself, or one inside it; never a drive's root.
const char* FolderOnTheWay(const Installation& in, const Text* f) {
    const char* made = f[0].c_str();
    if (f[0].size() > 3 && (IsWithinFolder(in.folder.c_str(), made) || IsWithinFolder(made, in.folder.c_str())))
        return nullptr;
    return "no folder on the way to this one";
}

// Every kind of line that this edition writes, with its fields and what
// they may name; `once`: exactly one such line.
struct LineRule {
    const char* kind;
    unsigned fields;
    bool once;
    LineCheck check;
};

const LineRule Rules[] = {
    {"version",       1, true,  NotEmpty},
    {"folder",        1, true,  OwnFolder},
    {"scope",         1, false, MachineScope},
    {"entry",         1, false, OurEntry},
    {"value",         2, false, OurValue},
    {"machine-value", 2, false, OurMachineValue},
    {"made-key",      2, false, KeyOnTheWay},
    {"component",     1, false, OurComponent},
    {"file",          3, false, FileInFolder},
    {"link",          2, false, OurLink},
    {"group",         1, false, OurGroup},
    {"made",          1, false, FolderOnTheWay},
};

// The line with its fields apart by spaces, as a log line takes no TAB.
bool Refuse(Text& why, const Text& line, const char* reason) {
    why.Clear();
    for (unsigned i = 0; i < line.size(); ++i) why += line[i] == '\t' ? ' ' : line[i];
    (why += ": ") += reason;
    return false;
}

}  // namespace

bool IsConfined(const InstallRecord& record, const Text& folder, Text& why) {
    const Installation in{folder, record.First("folder"), record.First("entry"), IsPerMachine(record)};
    for (const LineRule& rule : Rules) {
        unsigned count = 0;
        for (unsigned i = 0; i < record.Count(); ++i) count += record.Is(i, rule.kind);
        if (rule.once && count != 1) return Refuse(why, Text(rule.kind), count ? "more than once" : "missing");
    }
    for (unsigned i = 0; i < record.Count(); ++i) {
        const LineRule* rule = nullptr;
        Text f[4];
        for (const LineRule& r : Rules)
            if (record.Is(i, r.kind, f, 4)) rule = &r;
        if (!rule) return Refuse(why, record.Line(i), "no line that TarviX's setup writes");
        if (!f[rule->fields].empty() || f[rule->fields - 1].empty())
            return Refuse(why, record.Line(i), "not its fields");
        if (const char* reason = rule->check(in, f)) return Refuse(why, record.Line(i), reason);
    }
    return true;
}
