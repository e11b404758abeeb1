// setup.exe without the payload it carries, against the x86 stub of a
// common installer builder (92,672 bytes). Goal: less than half of it.
// The payload is every resource the manifest names, and the manifest.
//   size_bench SETUP.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Manifest.h"

namespace {

const unsigned long kStubBytes = 92672;

unsigned long ResourceSize(HMODULE module, const std::string& name) {
    HRSRC info = FindResourceA(module, name.c_str(), RT_RCDATA);
    return info ? SizeofResource(module, info) : 0;
}

unsigned long FileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: size_bench SETUP.exe\n");
        return 2;
    }
    const unsigned long total = FileSize(argv[1]);
    HMODULE setup = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!total || !setup) {
        std::printf("%s is not built: no figure (setup.exe comes from the installer's own build)\n", argv[1]);
        return 77;
    }
    HRSRC manifest = FindResourceA(setup, "FILE_LST", RT_RCDATA);
    const char* text = manifest ? static_cast<const char*>(LockResource(LoadResource(setup, manifest))) : nullptr;
    if (!text) {
        std::printf("%s carries no manifest: no figure\n", argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    SplitManifestLines(text, SizeofResource(setup, manifest),
                       [&lines](const char* line, unsigned length) { lines.emplace_back(line, length); });
    // The manifest, then the resource of every line but the last (the
    // manifest's own entry names the manifest, counted once).
    unsigned long payload = ResourceSize(setup, "FILE_LST");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string name = lines[i];
        for (char& c : name) c = ResourceNameChar(c);
        if (lstrcmpiA(name.c_str(), "FILE_LST") != 0) payload += ResourceSize(setup, name);
    }
    FreeLibrary(setup);

    const unsigned long rest = total - payload;
    std::printf("setup.exe: %lu bytes, of which payload %lu bytes (%u manifest lines)\n", total, payload, static_cast<unsigned>(lines.size()));
    std::printf("setup.exe without its payload: %lu bytes\n", rest);
    std::printf("installer-builder stub (baseline): %lu bytes\n", kStubBytes);
    std::printf("ratio: %.3f (goal: less than 0.5) %s\n", static_cast<double>(rest) / kStubBytes,
                rest * 2 < kStubBytes ? "met" : "MISSED");
    return 0;
}
