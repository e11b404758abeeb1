// Switches: the command line of an installer-style program, as deployment
// tools write it: /NAME or /NAME=VALUE, names in any letter case, a value in
// double quotes where it holds spaces (/DIR="C:\Program Files\x"). Quotes
// group text wherever they stand and are dropped ("/DIR=C:\a b" is the same
// switch), and a backslash is an ordinary character, so a folder may end in
// one. Each program passes its own table of switches.
#pragma once
#include <windows.h>
#include "Text.h"

// What a switch takes after its name.
enum SwitchValue : BYTE {
    NoValue,       // /NAME only
    NeedsValue,    // /NAME=VALUE with a value that is not empty
    MayHaveValue,  // /NAME, or /NAME=VALUE with a value that is not empty
};

struct Switch {
    const char* name;  // with its slash: "/DIR"
    SwitchValue value;
    // Taken because deployment tools pass it to every installer of a kind,
    // though it changes nothing in this program: the log says so.
    bool notUsed = false;
};

// How one switch of a table was given: `given` once it appeared (a later
// one wins), `value` empty when it came without one.
struct GivenSwitch {
    bool given;
    Text value;
};

// The command line without the program's name, as GetCommandLineA gives it.
const char* ArgumentsOf(const char* commandLine);

// Reads `arguments` against `table` (`count` rows) into `given`, one entry
// per row. False, with `error` naming the first argument as written, when an
// argument is no switch of the table, its value is missing, empty or not
// allowed, or a quote is left open; the other arguments are read all the
// same, so that `given` tells how the fault is to be reported.
bool ParseSwitches(const char* arguments, const Switch* table, unsigned count, GivenSwitch* given, Text& error);
