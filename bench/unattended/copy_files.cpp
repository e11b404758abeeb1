// The baseline of the unattended figure: makes the target folder and copies
// every file of the source folder into it, and nothing else.
//   copy_files SOURCE TARGET
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string source = argv[1], target = argv[2];
    if (!CreateDirectoryA(target.c_str(), nullptr)) return 1;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((source + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 1;
    int code = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string name = std::string("\\") + found.cFileName;
        if (!CopyFileA((source + name).c_str(), (target + name).c_str(), TRUE)) code = 1;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return code;
}
