// RegistryChanges: values in one root of the registry (the user's or the
// machine's) that an installation writes and takes back when a later step
// fails. Before a value changes, what it held (or that it was missing) is
// kept, and so is every key that is about to be made; Undo puts all of that
// back, the latest first.
#pragma once
#include <windows.h>
#include "InstallRecord.h"
#include "Text.h"

class RegistryChanges {
public:
    explicit RegistryChanges(const RegistryRoot& root) : root_(root) {}
    RegistryChanges(const RegistryChanges&) = delete;
    RegistryChanges& operator=(const RegistryChanges&) = delete;

    // Keeps the value `name` of `key` as it is now, and every missing key on
    // the way to `key` (which writing the value makes), for Undo.
    void Remember(const Text& key, const Text& name);
    // Writes a value after remembering it; false, after the log's line, when
    // it cannot be written.
    bool Set(const Text& key, const Text& name, DWORD type, const void* data, DWORD size);
    bool SetString(const Text& key, const Text& name, const Text& data);
    bool SetNumber(const Text& key, const Text& name, DWORD n);
    // A string value that the log names with its data once it is written.
    bool WriteValue(const Text& key, const Text& name, const Text& data);
    // Every remembered value as it was, the keys made since removed.
    void Undo();
    // The root's name and `key` below it, as setup's log writes keys.
    Text Named(const Text& key) const { return Text(root_.fullName) + "\\" + key; }

private:
    void RememberKeys(const Text& key);
    bool IsMade(const Text& key) const;
    Text ValueNow(const Text& key, const Text& name) const;
    LONG PutBack(const Text& key, const Text& name, const Text& kept) const;
    LONG Open(const Text& key, REGSAM access, HKEY* opened) const;

    const RegistryRoot& root_;
    // The value's key, its name, and its earlier content: empty when it was
    // missing, else its type (4 bytes) and its data.
    TextList keys_, names_, earlier_;
    TextList made_;  // keys that did not exist, each before those below it
};
