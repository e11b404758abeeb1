// ANSI byte strings and lists of them for the installer.
//
// setup.exe carries no C++ run-time library: the standard containers pull in
// the exception machinery and more than the whole installer's own code. These
// two small types are what the installer needs instead: an owned, growable,
// NUL-terminated byte string in the ANSI code page, and a list of such lines.
// Memory comes from the process heap; an allocation failure ends the process,
// as running out of memory at this size means the machine cannot run us.
#pragma once
#include <windows.h>

// `block` grown (or first allocated) to `bytes`; the old contents move along.
// One copy for all callers: inlined into each, it pushes setup.exe over the
// next 512-byte step of its file alignment.
__attribute__((noinline)) inline void* HeapResize(void* block, unsigned bytes) {
    HANDLE heap = GetProcessHeap();
    void* p = block ? HeapReAlloc(heap, 0, block, bytes) : HeapAlloc(heap, 0, bytes);
    if (!p) ExitProcess(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

class Text {
public:
    Text() = default;
    Text(const char* s) { Append(s); }
    Text(const char* s, unsigned n) { Append(s, n); }
    Text(const Text& o) { Append(o.data_, o.size_); }
    Text(Text&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) { o.data_ = nullptr; o.size_ = o.cap_ = 0; }
    ~Text() { if (data_) HeapFree(GetProcessHeap(), 0, data_); }
    Text& operator=(Text o) noexcept { Swap(o); return *this; }

    const char* c_str() const { return data_ ? data_ : ""; }
    unsigned size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](unsigned i) const { return data_[i]; }

    // The two appends are called from everywhere: one copy of each in the
    // program, where the compiler would give every source file its own
    // variant (a clone is private to its file).
    __attribute__((noinline, noclone)) Text& Append(const char* s, unsigned n) {
        Reserve(size_ + n);
        CopyMemory(data_ + size_, s, n);
        size_ += n;
        data_[size_] = '\0';
        return *this;
    }
    __attribute__((noinline, noclone)) Text& Append(const char* s) { return Append(s, lstrlenA(s)); }
    Text& Append(const Text& t) { return Append(t.data_ ? t.data_ : "", t.size_); }
    Text& operator+=(const char* s) { return Append(s); }
    Text& operator+=(const Text& t) { return Append(t); }
    Text& operator+=(char c) { return Append(&c, 1); }

    Text Left(unsigned n) const { return Text(c_str(), n < size_ ? n : size_); }
    void Clear() { size_ = 0; if (data_) data_[0] = '\0'; }
    // Room for n bytes and the terminator; for filling from a Win32 call.
    char* Buffer(unsigned n) { Reserve(n); size_ = n; data_[n] = '\0'; return data_; }
    void Resize(unsigned n) { if (n < size_) { size_ = n; data_[n] = '\0'; } }

    void Swap(Text& o) noexcept {
        char* d = data_; data_ = o.data_; o.data_ = d;
        unsigned s = size_; size_ = o.size_; o.size_ = s;
        unsigned c = cap_; cap_ = o.cap_; o.cap_ = c;
    }

private:
    void Reserve(unsigned n) {
        if (n < cap_) return;
        unsigned cap = cap_ ? cap_ : 16;
        while (cap <= n) cap *= 2;
        data_ = static_cast<char*>(HeapResize(data_, cap));
        cap_ = cap;
    }

    char* data_ = nullptr;
    unsigned size_ = 0;
    unsigned cap_ = 0;
};

inline Text operator+(Text a, const char* b) { a += b; return a; }
inline Text operator+(Text a, const Text& b) { a += b; return a; }
inline bool operator==(const Text& a, const char* b) { return lstrcmpA(a.c_str(), b) == 0; }

// A list of lines, like the string lists that the manifest is read into.
class TextList {
public:
    TextList() = default;
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;
    ~TextList() { Clear(); if (items_) HeapFree(GetProcessHeap(), 0, items_); }

    unsigned Count() const { return count_; }
    const Text& operator[](unsigned i) const { return items_[i]; }
    const Text& Last() const { return items_[count_ - 1]; }

    void Add(Text t) {
        if (count_ == cap_) Grow();
        ZeroMemory(&items_[count_], sizeof(Text));  // the empty Text
        items_[count_].Swap(t);
        ++count_;
    }
    void Clear() {
        for (unsigned i = 0; i < count_; ++i) items_[i].~Text();
        count_ = 0;
    }

private:
    void Grow() {
        unsigned cap = cap_ ? cap_ * 2 : 16;
        // Text holds only a pointer and two sizes: moving its bytes moves it.
        items_ = static_cast<Text*>(HeapResize(items_, cap * sizeof(Text)));
        cap_ = cap;
    }

    Text* items_ = nullptr;
    unsigned count_ = 0;
    unsigned cap_ = 0;
};
