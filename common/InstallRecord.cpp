/*
 * Defines the names and registry places that setup and the uninstaller share, and reads and writes
 * the installation record. Save writes each line with CR LF, then an end line holding the CRC-32
 * of every byte before it. Load reads the whole file and asks WholeLength how many leading bytes
 * that end line vouches for; only those bytes are split into lines, and a file that fails the
 * check loads nothing. The remaining helpers check a file's size and CRC against its record line,
 * compare folders ignoring case, and turn numbers into hex and back.
 */
#include "InstallRecord.h"
#include "Crc32.h"
#include "Manifest.h"
#include "MyTools.h"

const char UninstallerName[] = "\\TarviX-NL-uninstall.exe";
const char RecordName[] = "\\TarviX-NL-uninstall.dat";
const char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char LocalesKey[] = "SOFTWARE\\Borland\\Locales";
const char* const KeysOnTheWay[KeysOnTheWayCount] = {"SOFTWARE\\Borland", LocalesKey};
const char InstalledProgram[] = "\\tarviX.exe";
const char ShortcutTarget[] = "\\TarviX.exe";
const char ShortcutGroup[] = "Movra";
const char ComponentsKey[] = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components";
const RegistryRoot UserRoot = {HKEY_CURRENT_USER, 0, "HKCU", "HKEY_CURRENT_USER"};
const RegistryRoot MachineRoot = {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "HKLM", "HKEY_LOCAL_MACHINE"};

LONG OpenKey(const RegistryRoot& root, const char* key, REGSAM access, HKEY* opened) {
    // The root's view is added to every open, so setup and the uninstaller look at the same 32-bit
    // view of the machine's keys.
    return RegOpenKeyExA(root.root, key, 0, access | root.view, opened);
}

bool KeyExists(const RegistryRoot& root, const char* key) {
    RegKey opened;
    return OpenKey(root, key, KEY_QUERY_VALUE, opened.Out()) == ERROR_SUCCESS;
}

namespace {

// WholeLength skips exactly four bytes after the line's start, which is this kind's length.
const char EndKind[] = "end\t";
const char FirstKind[] = "version\t";

DWORD Crc(const char* bytes, unsigned size) {
    return Crc32(bytes, size);
}

// Stops at `size`, so `text` need not end with a NUL; an empty `start` always matches.
bool BeginsWith(const char* text, unsigned size, const char* start) {
    for (unsigned i = 0; start[i]; ++i)
        if (i >= size || text[i] != start[i]) return false;
    return true;
}

// The length of the lines before the end line when `text` ends with an end
// line whose checksum they give; otherwise 0. A record holds no NUL.
unsigned WholeLength(const char* text, unsigned size) {
    // Traced on "version\t1\r\nend\tXXXXXXXX\r\n": start walks back from the last CR to 11, just
    // after the first LF; the hex between start + 4 and the final CR must equal the CRC of bytes 0
    // to 10. A file holding only the end line leaves start at 0 and gives 0.
    if (size < 2 || text[size - 2] != '\r' || text[size - 1] != '\n') return 0;
    unsigned start = size - 2;
    while (start > 0 && text[start - 1] != '\n') --start;
    DWORD crc = 0;
    if (start == 0 || !BeginsWith(text + start, size - 2 - start, EndKind) ||
        !ParseHex(Text(text + start + 4, size - 2 - start - 4), crc) || crc != Crc(text, start))
        return 0;
    // A NUL would end SplitManifestLines early, silently losing the lines after it.
    for (unsigned i = 0; i < start; ++i)
        if (!text[i]) return 0;
    return start;
}

// The field `index` of a TAB-separated line.
Text Field(const Text& line, unsigned index) {
    unsigned start = 0;
    // i runs one past the end so that the last field ends at the line's end. For "file\tA\tB",
    // index 0 gives "file", index 2 gives "B", and index 3 gives empty.
    for (unsigned i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != '\t') continue;
        if (index-- == 0) return Text(line.c_str() + start, i - start);
        start = i + 1;
    }
    return Text();
}

}  // namespace

void InstallRecord::Add(const char* kind, const Text& a, const Text& b, const Text& c) {
    Text line(kind);
    line += '\t';
    line += a;
    // An empty field adds no tab, so Is reads a missing field back as empty.
    if (!b.empty()) (line += '\t') += b;
    if (!c.empty()) (line += '\t') += c;
    lines_.Add(line);
}

bool InstallRecord::Is(unsigned i, const char* kind, Text* fields, unsigned count) const {
    if (!(Field(lines_[i], 0) == kind)) return false;
    for (unsigned f = 0; f < count; ++f) fields[f] = Field(lines_[i], f + 1);
    return true;
}

Text InstallRecord::First(const char* kind) const {
    Text field;
    for (unsigned i = 0; i < Count(); ++i)
        if (Is(i, kind, &field, 1)) return field;
    return Text();
}

bool InstallRecord::Save(const Text& path) const {
    Text text;
    for (unsigned i = 0; i < Count(); ++i) (text += lines_[i]) += "\r\n";
    ((text += EndKind) += Hex(Crc(text.c_str(), text.size()))) += "\r\n";
    return WriteWholeFile(path, text.c_str(), text.size());
}

bool InstallRecord::Load(const Text& path) {
    lines_.Clear();
    damaged_ = false;
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return false;
    const DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE) return false;
    Text text;
    DWORD read = 0;
    if (!ReadFile(file.Get(), text.Buffer(size), size, &read, nullptr) || read != size) return false;
    const unsigned whole = WholeLength(text.c_str(), size);
    // Only a file that starts like a record of this edition counts as damaged; any other file just
    // fails to load.
    damaged_ = !whole && BeginsWith(text.c_str(), size, FirstKind);
    // Only the vouched bytes are split, so the end line never becomes a line; empty lines are
    // dropped.
    SplitManifestLines(text.c_str(), whole, [this](const char* line, unsigned length) {
        if (length) lines_.Add(Text(line, length));
    });
    return whole != 0;
}

bool IsPerMachine(const InstallRecord& record) { return record.First("scope") == "machine"; }

bool FileChecksum(const Text& path, DWORD& size, DWORD& crc) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return false;
    size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE) return false;
    crc = 0;
    if (size == 0) return true;  // a mapping of nothing cannot be made
    FileHandle mapping(CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.IsOpen()) return false;
    View bytes(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!bytes.Get()) return false;
    crc = Crc32(bytes.Get(), size);
    return true;
}

bool FileAsRecorded(const Text& path, const Text& sizeText, const Text& crcText) {
    DWORD size = 0, crc = 0, wantSize = 0, wantCrc = 0;
    return ParseHex(sizeText, wantSize) && ParseHex(crcText, wantCrc) && FileChecksum(path, size, crc) &&
           size == wantSize && crc == wantCrc;
}

bool IsInFolder(const Text& path, const Text& folder) {
    const unsigned n = folder.size();
    if (path.size() < n || CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), n,
                                          folder.c_str(), n) != CSTR_EQUAL)
        return false;
    // Folder "C:\A" holds "C:\A" and "C:\A\x" but not "C:\AB"; a folder ending in a backslash,
    // such as "C:\", holds everything below it.
    return path.size() == n || path[n] == '\\' || (n && folder[n - 1] == '\\');
}

Text Hex(DWORD n) {
    char digits[9];
    // Always eight uppercase, zero-padded digits: 255 gives "000000FF".
    wsprintfA(digits, "%08lX", static_cast<unsigned long>(n));
    return Text(digits);
}

bool ParseHex(const Text& text, DWORD& n) {
    n = 0;
    // At most eight digits, so n cannot overflow a DWORD. "1f" parses to 31.
    if (text.empty() || text.size() > 8) return false;
    for (unsigned i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 :
                          c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        n = n * 16 + static_cast<DWORD>(digit);
    }
    return true;
}
