// setup.exe without the payload it carries, against the x86 stub of a
// common installer builder (92,672 bytes). Goal: less than half of it; where
// it is missed, the figure says by how much and what the relocation table,
// which size gives way to, takes of it.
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

// The bytes that the file spends on its base relocation table, which lets the
// loader place the image at a random address: the section that holds it.
unsigned long RelocationBytes(const char* path) {
    std::vector<unsigned char> head(4096);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    if (file == INVALID_HANDLE_VALUE) return 0;
    ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
    CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    if (got < sizeof(IMAGE_DOS_HEADER) || dos->e_lfanew <= 0 ||
        static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > got)
        return 0;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(head.data() + dos->e_lfanew);
    const DWORD relocations = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].VirtualAddress;
    const auto* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (reinterpret_cast<const unsigned char*>(section + 1) > head.data() + got) break;
        if (relocations && section->VirtualAddress <= relocations &&
            relocations < section->VirtualAddress + section->Misc.VirtualSize)
            return section->SizeOfRawData;
    }
    return 0;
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
    const unsigned long relocations = RelocationBytes(argv[1]);
    if (rest * 2 >= kStubBytes) {
        std::printf("over the goal by %lu bytes", rest - (kStubBytes - 1) / 2);
        if (relocations)
            std::printf("; the base relocation table, kept for address-space randomisation since setup.exe "
                        "runs elevated, takes %lu bytes (security before size)", relocations);
        std::printf("\n");
    }
    return 0;
}
