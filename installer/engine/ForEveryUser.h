// What an installation for every user of the machine writes beyond the
// user's own value: TarviX's value in the machine's registry, which some
// generations of its run time read, and an Active Setup component that
// writes each user's own value the next time that user logs on.
#pragma once
#include "Text.h"
#include "engine/Registration.h"

class RegistryChanges;

// `value` = `data` under the machine's root, and the component `component`
// whose StubPath writes the same under each user's HKEY_CURRENT_USER, again
// when `version` grows; through `machine`, so that a later step's failure
// takes them back. False, after its line in the log, when either cannot be
// written.
bool WriteForEveryUser(const RegistryValue& value, const char* data, const Text& component, const Text& version,
                       RegistryChanges& machine);

// The command that the component runs at a user's logon: the system's
// reg.exe by its full path, the value's name in quotes. Windows starts it
// without a shell, so nothing in a folder's name ("&", "%") is read as a
// command or a variable.
Text StubCommand(const RegistryValue& value, const char* data);
