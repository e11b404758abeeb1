#include "InstallRecord.h"
#include "Manifest.h"
#include "MyTools.h"

extern "C" DWORD WINAPI RtlComputeCrc32(DWORD initial, const BYTE* data, INT length);

const char UninstallerName[] = "\\uninstall.exe";
const char RecordName[] = "\\uninstall.dat";
const char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char ComponentsKey[] = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components";
const RegistryRoot UserRoot = {HKEY_CURRENT_USER, 0, "HKCU"};
const RegistryRoot MachineRoot = {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "HKLM"};

namespace {

// The field `index` of a TAB-separated line.
Text Field(const Text& line, unsigned index) {
    unsigned start = 0;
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
    return WriteWholeFile(path, text.c_str(), text.size());
}

bool InstallRecord::Load(const Text& path) {
    lines_.Clear();
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return false;
    const DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE) return false;
    Text text;
    DWORD read = 0;
    if (!ReadFile(file.Get(), text.Buffer(size), size, &read, nullptr) || read != size) return false;
    SplitManifestLines(text.c_str(), size, [this](const char* line, unsigned length) {
        if (length) lines_.Add(Text(line, length));
    });
    return true;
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
    crc = RtlComputeCrc32(0, bytes.Get(), static_cast<INT>(size));
    return true;
}

Text EntryKeyFor(const Text& folder) {
    // Upper case as the folder comparisons see it (IsInFolder), by the
    // system's own library: the window library need not come in for it.
    Text upper(folder);
    LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_UPPERCASE, upper.c_str(), upper.size(), upper.Buffer(upper.size()),
                 upper.size());
    return Text("TarviX NL ") + Hex(RtlComputeCrc32(0, reinterpret_cast<const BYTE*>(upper.c_str()),
                                                      static_cast<INT>(upper.size())));
}

bool IsInFolder(const Text& path, const Text& folder) {
    const unsigned n = folder.size();
    if (path.size() < n || CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), n,
                                          folder.c_str(), n) != CSTR_EQUAL)
        return false;
    return path.size() == n || path[n] == '\\' || (n && folder[n - 1] == '\\');
}

Text Hex(DWORD n) {
    char digits[9];
    wsprintfA(digits, "%08lX", static_cast<unsigned long>(n));
    return Text(digits);
}

bool ParseHex(const Text& text, DWORD& n) {
    n = 0;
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
