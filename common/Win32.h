// Thin owners of the kernel, registry and component-object handles that
// setup.exe and the uninstaller use: each gives its handle back when it goes
// out of scope. No exceptions, no copies.
#pragma once
#include <windows.h>

// A file or other kernel handle.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { if (IsOpen()) CloseHandle(h_); }
    bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};

// A registry key.
class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { if (h_) RegCloseKey(h_); }
    HKEY Get() const { return h_; }
    HKEY* Out() { return &h_; }

private:
    HKEY h_ = nullptr;
};

// A mapped view of a file.
class View {
public:
    explicit View(const void* p) : p_(p) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() { if (p_) UnmapViewOfFile(p_); }
    const BYTE* Get() const { return static_cast<const BYTE*>(p_); }

private:
    const void* p_;
};

// A COM interface pointer.
template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { if (p_) p_->Release(); }
    I* operator->() const { return p_; }
    I** Out() { return &p_; }
    void** OutVoid() { return reinterpret_cast<void**>(&p_); }
    // Hands the pointer over to an owner that outlives this scope.
    I* Detach() { I* p = p_; p_ = nullptr; return p; }

private:
    I* p_ = nullptr;
};
