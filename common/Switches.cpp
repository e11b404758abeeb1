#include "Switches.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare in ASCII letter case only: a switch means the same on every
// code page and locale.
bool SameName(const char* name, unsigned length, const char* wanted) {
    for (unsigned i = 0; i < length; ++i, ++wanted)
        if (!*wanted || Upper(name[i]) != Upper(*wanted)) return false;
    return !*wanted;
}

// One argument from `p` on: its text without the quotes, and where it ends.
// False when a quote is left open.
bool NextArgument(const char*& p, Text& argument) {
    bool quoted = false;
    for (; *p && (quoted || !IsBlank(*p)); ++p) {
        if (*p == '"') quoted = !quoted;
        else argument += *p;
    }
    return !quoted;
}

int Find(const Text& argument, unsigned nameLength, const Switch* table, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (SameName(argument.c_str(), nameLength, table[i].name)) return static_cast<int>(i);
    return -1;
}

bool ValueFits(SwitchValue kind, bool hasValue, const Text& value) {
    if (hasValue) return kind != NoValue && !value.empty();
    return kind != NeedsValue;
}

}  // namespace

const char* ArgumentsOf(const char* commandLine) {
    const char* p = commandLine;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && !IsBlank(*p)) ++p;
    }
    while (IsBlank(*p)) ++p;
    return p;
}

// Every argument is read, also after a fault, so that the switches that say
// how to report it (a log, no message boxes) still count.
bool ParseSwitches(const char* arguments, const Switch* table, unsigned count, GivenSwitch* given, Text& error) {
    for (unsigned i = 0; i < count; ++i) {
        given[i].given = false;
        given[i].value.Clear();
    }
    error.Clear();
    for (const char* p = arguments;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) return error.empty();
        const char* start = p;
        Text argument;
        const bool closed = NextArgument(p, argument);
        const Text written(start, static_cast<unsigned>(p - start));

        unsigned nameLength = 0;
        while (nameLength < argument.size() && argument[nameLength] != '=') ++nameLength;
        const int row = argument.c_str()[0] == '/' ? Find(argument, nameLength, table, count) : -1;
        const bool hasValue = nameLength < argument.size();
        const Text value(argument.c_str() + nameLength + hasValue, argument.size() - nameLength - hasValue);
        const char* fault = row < 0 ? "Unknown switch: "
                            : !closed || !ValueFits(table[row].value, hasValue, value) ? "Malformed switch: " : nullptr;
        if (fault) {
            if (error.empty()) error = Text(fault) + written;
            continue;
        }
        given[row].given = true;
        given[row].value = value;
    }
}
