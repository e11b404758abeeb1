// The resources that setup carries and their extraction into the install
// folder: apart from the other helpers, so that a program that extracts
// nothing (the uninstaller) links neither these nor the functions of the
// system that they call, whose imports a program keeps whether or not it
// calls them.
#include "MyTools.h"
#include "InstallLog.h"
#include "Manifest.h"

namespace {

// The folders that CreateFolderWithParents made in this run.
TextList FoldersMade;

// Writes the manifest's files, all lines but the last, stopping at the first
// that fails. The counters are 16 bits wide: a manifest holds at most 65,535
// files besides its version line.
bool ExtractEntries(const Text& folder, const TextList& lines, FolderChanges& changes, ExtractProgress progress,
                    void* context) {
    const HMODULE self = GetModuleHandleA(nullptr);
    const WORD entries = static_cast<WORD>(lines.Count() > 0 ? lines.Count() - 1 : 0);
    progress(context, 0, entries);
    for (WORD i = 0; i < entries; ++i) {
        if (!ExtractResourceToFile(self, folder, ResourceNameOf(lines[i]), lines[i], changes))
            return false;
        progress(context, i + 1, entries);
    }
    return true;
}

}  // namespace

bool ResourceBytes(HMODULE module, const char* name, const void*& data, DWORD& size) {
    HRSRC info = FindResourceA(module, name, RT_RCDATA);
    if (!info) return false;
    size = SizeofResource(module, info);
    data = LockResource(LoadResource(module, info));
    return data != nullptr || size == 0;
}

Text ResourceNameOf(const Text& entry) {
    Text name(entry);
    const WORD length = static_cast<WORD>(name.size());
    char* chars = name.Buffer(name.size());
    for (WORD i = 0; i < length; ++i)
        chars[i] = ResourceNameChar(chars[i]);
    return name;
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

bool ExtractResourceToFile(HMODULE module, const Text& folder, const Text& resourceName, const Text& entry,
                           FolderChanges& changes) {
    const Text path = folder + entry;
    const void* data = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(module, resourceName.c_str(), data, size)) {
        Log.Failed("Write file", path, ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }

    const int folderEnd = LastDelimiter(entry, "\\:");
    if (folderEnd >= 0)
        CreateFolders(folder + entry.Left(folderEnd + 1));
    return changes.Stage(path, data, size);
}

bool ExtractAllFiles(const Text& folder, FolderChanges& changes, ExtractProgress progress, void* context) {
    const Text target = PathInFolder(folder, "\\");
    TextList lines;
    Text error;
    if (!LoadResourceLines("file_lst", lines, error)) {
        Log.Failed("Read manifest", "file_lst", ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    if (!ExtractEntries(target, lines, changes, progress, context)) return false;
    // The manifest's own copy is written like every other file and not kept.
    // A file of that name in the folder is none of ours: it stays.
    changes.Unstage(target + "file.lst");
    return true;
}

void CreateFolderWithParents(const Text& folder) { CreateFolders(folder + "\\", &FoldersMade); }

const TextList& FoldersCreated() { return FoldersMade; }

