// Resources that travel compressed: the bytes' length (4 bytes,
// little-endian), then the bytes compressed in the LZNT1 format
// (tools/lznt1-compress), which the system decompresses. The licence text and
// the uninstaller travel so. A header of its own, so that the window layer
// and the install steps share it without depending on each other.
#pragma once
#include <windows.h>
#include "Text.h"

extern "C" LONG WINAPI RtlDecompressBuffer(USHORT format, BYTE* out, ULONG outSize, BYTE* in, ULONG inSize, ULONG* outLength);

// The named RCDATA resource of the program's own module, decompressed into
// `bytes`. False when it is missing or does not come out whole: a part of it
// is never used.
inline bool LoadCompressedResource(const char* name, Text& bytes) {
    HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    BYTE* data = size >= 4 ? static_cast<BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    if (!data) return false;
    ULONG length, got = 0;
    CopyMemory(&length, data, 4);
    const LONG status = RtlDecompressBuffer(COMPRESSION_FORMAT_LZNT1, reinterpret_cast<BYTE*>(bytes.Buffer(length)),
                                            length, data + 4, size - 4, &got);
    return status == 0 && got == length;  // STATUS_SUCCESS, and every byte
}
