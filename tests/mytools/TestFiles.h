// File helpers for the MyTools tests: plain ANSI Win32 calls, so that the
// tests see the files as the installer does.
#pragma once
#include <windows.h>
#include <string>

namespace testfiles {

inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file's bytes; false when it cannot be opened for reading.
inline bool Read(const std::string& path, std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bytes.assign(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    const bool ok = bytes.empty() || (ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    CloseHandle(h);
    return ok;
}

inline bool Write(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

// Removes a folder with everything in it; read-only files included.
inline void Remove(const std::string& path) {
    WIN32_FIND_DATAA f;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &f);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = f.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                Remove(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(find, &f));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

// An empty folder of that name, whatever was there before.
inline std::string Fresh(const std::string& path) {
    Remove(path);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

}  // namespace testfiles
