// The payload manifest's two rules: how its text splits into lines, and how
// an entry names its resource. The installer reads the manifest with them, and
// the build that embeds the payload reads it with them too (a host tool
// compiles this header), so that the two can never disagree about a line or a
// name. Plain C++ without any header, for both compilers.
#pragma once

// The resource-name rule for one byte: space, hyphen-minus, full stop and
// backslash become an underscore; every other byte, letters with their case,
// stays as it is. Resource names are looked up without regard to case.
inline char ResourceNameChar(char c) {
    return (c == ' ' || c == '-' || c == '.' || c == '\\') ? '_' : c;
}

// Calls line(start, length) for each line of text[0, size), in order. A line
// ends at CR LF, at a lone CR or at a lone LF; the text ends at its first NUL.
// A terminator after the last line adds no empty line; lines are verbatim.
template <class LineFn>
void SplitManifestLines(const char* text, unsigned size, LineFn line) {
    unsigned start = 0;
    unsigned i = 0;
    for (; i < size && text[i] != '\0'; ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        line(text + start, i - start);
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (i > start)
        line(text + start, i - start);
}
