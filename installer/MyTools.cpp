#include "MyTools.h"
#include "Manifest.h"
#include "ui/Gauge.h"

namespace {

// Closes a file when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { if (IsOpen()) CloseHandle(h_); }
    bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};

bool IsOneOf(char c, const char* set) {
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

// Bytes of the character at s[i] in the ANSI code page: 2 for a double-byte
// character, whose second byte may be 0x5C and is then no backslash.
unsigned CharLength(const Text& s, unsigned i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Position of the last character of `s` that is one of `delimiters`, or -1.
int LastDelimiter(const Text& s, const char* delimiters) {
    int last = -1;
    for (unsigned i = 0, n = 1; i < s.size(); i += n) {
        n = CharLength(s, i);
        if (n == 1 && IsOneOf(s[i], delimiters)) last = static_cast<int>(i);
    }
    return last;
}

// The bytes of the named RCDATA resource of `module`, straight from the
// loaded image. False when there is no such resource.
bool ResourceBytes(HMODULE module, const char* name, const void*& data, DWORD& size) {
    HRSRC info = FindResourceA(module, name, RT_RCDATA);
    if (!info) return false;
    size = SizeofResource(module, info);
    data = LockResource(LoadResource(module, info));
    return data != nullptr || size == 0;
}

// Creates every missing folder of `path`, which ends in a backslash or colon.
// Failures are left for the file's creation inside the folder to show.
void CreateFolders(const Text& path) {
    bool afterSeparator = true;  // a root or a doubled backslash names no folder
    for (unsigned i = 0, n = 1; i < path.size(); i += n) {
        n = CharLength(path, i);
        const bool separator = n == 1 && (path[i] == '\\' || path[i] == ':');
        if (separator && path[i] == '\\' && !afterSeparator)
            CreateDirectoryA(path.Left(i).c_str(), nullptr);
        afterSeparator = separator;
    }
}

// Replaces `path` with exactly `size` bytes of `data` in one write. A full
// disk can report success having written less (Wine does), so the count of
// bytes written decides.
bool WriteWholeFile(const Text& path, const void* data, DWORD size) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), data, size, &written, nullptr) && written == size;
}

// Writes the manifest's files, all lines but the last, stopping at the first
// that fails. The counters are 16 bits wide: a manifest holds at most 65,535
// files besides its version line.
bool ExtractEntries(const Text& folder, const TextList& lines, TGauge& gauge) {
    const HMODULE self = GetModuleHandleA(nullptr);
    const WORD entries = static_cast<WORD>(lines.Count() > 0 ? lines.Count() - 1 : 0);
    for (WORD i = 0; i < entries; ++i) {
        if (!ExtractResourceToFile(self, folder, ResourceNameOf(lines[i]), lines[i]))
            return false;
        gauge.AddProgress(1);
    }
    return true;
}

}  // namespace

Text ResourceNameOf(const Text& entry) {
    Text name(entry);
    const WORD length = static_cast<WORD>(name.size());
    char* chars = name.Buffer(name.size());
    for (WORD i = 0; i < length; ++i)
        chars[i] = ResourceNameChar(chars[i]);
    return name;
}

Text FileBaseName(const Text& path) {
    const int nameStart = LastDelimiter(path, "\\:") + 1;
    const int lastDot = LastDelimiter(path, ".\\:");
    // The extension, when there is one, lies inside the name.
    const unsigned extension = lastDot >= 0 && path[lastDot] == '.' ? path.size() - lastDot : 0;
    return Text(path.c_str() + nameStart, path.size() - nameStart - extension);
}

bool LoadResourceLines(const char* name, TextList& lines, Text& error) {
    lines.Clear();
    const void* text = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(nullptr, name, text, size)) {
        error = Text("Resource ") + name + " not found";
        return false;
    }
    SplitManifestLines(static_cast<const char*>(text), size,
                       [&lines](const char* line, unsigned length) { lines.Add(Text(line, length)); });
    return true;
}

bool ExtractResourceToFile(HMODULE module, const Text& folder, const Text& resourceName, const Text& entry) {
    const void* data = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(module, resourceName.c_str(), data, size)) return false;

    const int folderEnd = LastDelimiter(entry, "\\:");
    if (folderEnd >= 0)
        CreateFolders(folder + entry.Left(folderEnd + 1));
    return WriteWholeFile(folder + entry, data, size);
}

bool ExtractAllFiles(const Text& folder, TGauge& gauge) {
    const Text target = folder + "\\";
    TextList lines;
    Text error;
    if (!LoadResourceLines("file_lst", lines, error))
        return false;
    gauge.SetProgress(0);
    gauge.SetMaxValue(static_cast<int>(lines.Count()) - 1);
    const bool written = ExtractEntries(target, lines, gauge);
    // The manifest's own copy goes, complete or not, once the manifest was read.
    DeleteFileA((target + "file.lst").c_str());
    return written;
}
