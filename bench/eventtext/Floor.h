/*
 * Declares the fourteen floor functions, imported from their DLL with the regparm(3) register
 * convention, so the benchmark's Export pointers can call them.
 */
#ifndef BENCH_EVENTTEXT_FLOOR_H
#define BENCH_EVENTTEXT_FLOOR_H

#define FLOOR(n)                                                                                   \
    extern "C" __declspec(dllimport) __attribute__((regparm(3))) void Floor##n(                    \
        unsigned short, unsigned short* kind, unsigned char* text);
FLOOR(0) FLOOR(1) FLOOR(2) FLOOR(3) FLOOR(4) FLOOR(5) FLOOR(6)
FLOOR(7) FLOOR(8) FLOOR(9) FLOOR(10) FLOOR(11) FLOOR(12) FLOOR(13)
#undef FLOOR

#endif
