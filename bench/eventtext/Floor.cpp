// The floor of an event-text call: a bare copy of one 47-byte record and one
// 16-bit store, nothing looked up. Fourteen such functions in a DLL built
// like TovrelX, called through the same fourteen-way mix of targets, so that
// the two differ only in the work done inside the call.
struct Record {
    unsigned char bytes[47];
};
extern "C" const Record floorRecord = {{46, 'A', 'l', 'a', 'r', 'm', ' ', '(', 'f', 'l', 'o', 'o', 'r', ')'}};

// Each writes its own kind, so that no two are the same function to the
// compiler, which would otherwise merge them into one.
#define FLOOR(n)                                                                                   \
    extern "C" __declspec(dllexport) __attribute__((regparm(3))) void Floor##n(                    \
        unsigned short, unsigned short* kind, unsigned char* text)                                 \
    {                                                                                              \
        __builtin_memcpy(text, &floorRecord, sizeof floorRecord);                                  \
        *kind = n;                                                                                 \
    }
FLOOR(0) FLOOR(1) FLOOR(2) FLOOR(3) FLOOR(4) FLOOR(5) FLOOR(6)
FLOOR(7) FLOOR(8) FLOOR(9) FLOOR(10) FLOOR(11) FLOOR(12) FLOOR(13)

extern "C" int __stdcall DllEntry(void*, unsigned long, void*) { return 1; }
