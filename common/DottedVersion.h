// Versions as the manifest's last line writes them: numbers separated by
// full stops ("1.05.001"). Header-only: setup and the tests share it.
#pragma once

// The number at `p` (its digits only), and `p` moved past it and past one
// full stop after it. A part without digits counts as 0.
inline unsigned long NextVersionPart(const char*& p) {
    unsigned long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + static_cast<unsigned long>(*p - '0');
    while (*p && *p != '.') ++p;
    if (*p == '.') ++p;
    return n;
}

// Negative, zero or positive as `a` is older than, the same as or newer
// than `b`, part by part as numbers: 1.05.001 < 1.10.0, and 1.5 equals
// 1.05.0 (a missing part is 0).
inline int CompareVersions(const char* a, const char* b) {
    while (*a || *b) {
        const unsigned long x = NextVersionPart(a), y = NextVersionPart(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
