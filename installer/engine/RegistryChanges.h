// RegistryChanges: values under HKEY_CURRENT_USER that an installation
// writes and takes back when a later step fails. Before a value changes,
// what it held (or that it was missing) is kept, and so is every key that
// is about to be made; Undo puts all of that back, the latest first.
#pragma once
#include <windows.h>
#include "Text.h"

class RegistryChanges {
public:
    RegistryChanges() = default;
    RegistryChanges(const RegistryChanges&) = delete;
    RegistryChanges& operator=(const RegistryChanges&) = delete;

    // Keeps the value `name` of `key` as it is now, and every missing key on
    // the way to `key` (which writing the value makes), for Undo.
    void Remember(const Text& key, const Text& name);
    // Writes a value after remembering it; false when it cannot be written.
    bool Set(const Text& key, const Text& name, DWORD type, const void* data, DWORD size);
    // Every remembered value as it was, the keys made since removed.
    void Undo();

private:
    void RememberKeys(const Text& key);
    bool IsMade(const Text& key) const;

    // The value's key, its name, and its earlier content: empty when it was
    // missing, else its type (4 bytes) and its data.
    TextList keys_, names_, earlier_;
    TextList made_;  // keys that did not exist, each before those below it
};
