/*
 * Records, for each value written into one registry root, what it held before and which keys on
 * the way to it were missing, so that Undo can restore both. Set first calls Remember, which adds
 * the missing ancestor keys to made_ from the top down, then keeps the earlier content, key and
 * name in three parallel lists. Undo restores values latest first, then deletes the made keys
 * deepest first, and empties every list. Remember has to run before the key is created, or the key
 * would count as existing.
 */
#include "engine/RegistryChanges.h"
#include "InstallLog.h"
#include "Win32.h"

LONG RegistryChanges::Open(const Text& key, REGSAM access, HKEY* opened) const {
    return OpenKey(root_, key.c_str(), access, opened);
}

// The value's type and data, as kept; empty when it is missing.
Text RegistryChanges::ValueNow(const Text& key, const Text& name) const {
    RegKey k;
    DWORD type = REG_NONE, size = 0;
    // The first query only learns the type and size, so the buffer can hold 4 bytes of type
    // followed by the data; a REG_DWORD value is kept as 8 bytes.
    if (Open(key, KEY_QUERY_VALUE, k.Out()) != ERROR_SUCCESS ||
        RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return Text();
    Text kept;
    char* bytes = kept.Buffer(4 + size);
    CopyMemory(bytes, &type, 4);
    if (RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes + 4), &size) !=
        ERROR_SUCCESS)
        return Text();
    // The second query sets size to what it actually returned, which can be less than the first
    // query reported.
    kept.Resize(4 + size);
    return kept;
}

// The value back as kept: written again, or deleted when it was missing.
LONG RegistryChanges::PutBack(const Text& key, const Text& name, const Text& kept) const {
    RegKey k;
    LONG result = Open(key, KEY_SET_VALUE, k.Out());
    if (result != ERROR_SUCCESS) return result;
    // Empty means the value was missing before; a value that is already gone counts as put back.
    if (kept.empty()) {
        result = RegDeleteValueA(k.Get(), name.c_str());
        return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
    }
    DWORD type;
    // The first 4 bytes hold the type, as ValueNow stored it.
    CopyMemory(&type, kept.c_str(), 4);
    return RegSetValueExA(k.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(kept.c_str() + 4),
                          kept.size() - 4);
}

bool RegistryChanges::IsMade(const Text& key) const {
    for (unsigned i = 0; i < made_.Count(); ++i)
        if (lstrcmpiA(made_[i].c_str(), key.c_str()) == 0) return true;
    return false;
}

void RegistryChanges::RememberKeys(const Text& key) {
    // A key remembered before needs no second look: each registry call is a
    // round trip to the system.
    for (unsigned i = 0; i < keys_.Count(); ++i)
        if (lstrcmpiA(keys_[i].c_str(), key.c_str()) == 0) return;
    // From the top down, so that Undo removes the lowest first.
    for (unsigned i = 0; i <= key.size(); ++i) {
        // For "A\\B\\C" the levels are taken at each backslash and at the end: "A", "A\\B", then
        // "A\\B\\C".
        if (i < key.size() && key[i] != '\\') continue;
        const Text level = key.Left(i);
        // The IsMade check keeps an ancestor shared by two keys from being listed twice.
        if (!IsMade(level) && !KeyExists(root_, level.c_str())) made_.Add(level);
    }
}

void RegistryChanges::Remember(const Text& key, const Text& name) {
    RememberKeys(key);
    // In a key that is yet to be made, every value is missing.
    earlier_.Add(IsMade(key) ? Text() : ValueNow(key, name));
    keys_.Add(key);
    names_.Add(name);
}

bool RegistryChanges::Set(const Text& key, const Text& name, DWORD type, const void* data, DWORD size) {
    Remember(key, name);
    RegKey k;
    LONG result = RegCreateKeyExA(root_.root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE | root_.view, nullptr, k.Out(), nullptr);
    if (result == ERROR_SUCCESS)
        result = RegSetValueExA(k.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (result == ERROR_SUCCESS) return true;
    Log.Failed("Write registry value", Named(key) + " value " + name, static_cast<DWORD>(result));
    return false;
}

bool RegistryChanges::SetString(const Text& key, const Text& name, const Text& data) {
    // The size includes the terminating NUL that REG_SZ data carries.
    return Set(key, name, REG_SZ, data.c_str(), data.size() + 1);
}

bool RegistryChanges::SetNumber(const Text& key, const Text& name, DWORD n) {
    return Set(key, name, REG_DWORD, &n, sizeof n);
}

bool RegistryChanges::WriteValue(const Text& key, const Text& name, const Text& data) {
    if (!SetString(key, name, data)) return false;
    Log.Write("Write registry value", Named(key) + " value " + name, (Text("ok: ") + data).c_str());
    return true;
}

void RegistryChanges::Undo() {
    // Latest first, so a value written twice ends up with the content it had before the first
    // write.
    for (unsigned i = keys_.Count(); i-- > 0;) {
        const Text what = Named(keys_[i]) + " value " + names_[i];
        const LONG result = PutBack(keys_[i], names_[i], earlier_[i]);
        // A value under a key that was made stays missing with the key.
        if (result == ERROR_FILE_NOT_FOUND) continue;
        if (result != ERROR_SUCCESS) Log.Failed("Undo", what, static_cast<DWORD>(result));
        else Log.Write("Undo", what, earlier_[i].empty() ? "removed" : "as it was");
    }
    for (unsigned i = made_.Count(); i-- > 0;) {
        // A key that cannot be deleted, such as one with subkeys that were not made here, stays
        // and gets no log line.
        const LONG result = RegDeleteKeyExA(root_.root, made_[i].c_str(), root_.view, 0);
        if (result == ERROR_SUCCESS) Log.Write("Undo", Named(made_[i]), "key removed");
    }
    keys_.Clear();
    names_.Clear();
    earlier_.Clear();
    made_.Clear();
}
