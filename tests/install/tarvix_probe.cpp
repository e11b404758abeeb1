// Meets the installed folder as TarviX does: imports the fourteen event-text
// functions by name from "TovrelX.dll" at load time (so it starts only where
// that file lies beside it or on the search path), and calls each through the
// register convention with a zeroed kind word and a zeroed 256-byte buffer.
//
// Usage: tarvix_probe CODE...
// For every code and every export, one line:
//   EXPORT <TAB> CODE <TAB> LENGTH <TAB> TEXT <TAB> KIND
// TEXT is the record's characters as written, LENGTH its length byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TovrelX.h"

namespace {

typedef __attribute__((regparm(3))) void (*Export)(unsigned short, unsigned short*, unsigned char*);

struct Named {
    const char* name;
    Export call;
};

const Named exports[] = {
    {"ZdarzK000", ZdarzK000}, {"ZdaRe000", ZdaRe000}, {"ZdarzK010", ZdarzK010}, {"ZdaRe010", ZdaRe010},
    {"ZdarzK011", ZdarzK011}, {"ZdaRe011", ZdaRe011}, {"ZdarzK100", ZdarzK100}, {"ZdaRe100", ZdaRe100},
    {"ZdarzK101", ZdarzK101}, {"ZdaRe101", ZdaRe101}, {"ZdarzK110", ZdarzK110}, {"ZdaRe110", ZdaRe110},
    {"ZdarzK111", ZdarzK111}, {"ZdaRe111", ZdaRe111},
};

void Report(const Named& e, unsigned short code) {
    unsigned short kind = 0;
    unsigned char text[256];
    std::memset(text, 0, sizeof text);
    e.call(code, &kind, text);
    std::printf("%s\t%u\t%u\t%.*s\t%u\n", e.name, code, text[0], text[0], reinterpret_cast<const char*>(text + 1), kind);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const Named& e : exports) Report(e, static_cast<unsigned short>(std::strtoul(argv[i], nullptr, 10)));
    return 0;
}
