// The CRC-32 of ISO 3309 and zip files, the one that Windows computes as
// RtlComputeCrc32: eight bytes a step. The system's takes one byte a step,
// and setup checks every byte that it carries before it writes one, the
// uninstaller every byte that it removes. Shared with the build's host tool
// payload-rc, which writes the checksums that setup checks.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace crc32 {

// Eight tables of 256: the first the byte-wise one, each further one a byte
// further ahead. Filled at the first use: in a program's zeroed data, not in
// its file.
struct Tables {
    uint32_t t[8][256];
    bool filled;
};

inline const Tables& Filled() {
    static Tables tables;
    if (!tables.filled) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            tables.t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i)
                tables.t[k][i] = (tables.t[k - 1][i] >> 8) ^ tables.t[0][tables.t[k - 1][i] & 255];
        tables.filled = true;
    }
    return tables;
}

inline uint32_t Little(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace crc32

// `crc` continued over `size` bytes (0 to begin), as RtlComputeCrc32(crc, ...).
// One copy for all its callers: it is small beside the bytes it goes over.
__attribute__((noinline)) inline uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0) {
    const crc32::Tables& k = crc32::Filled();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (; size >= 8; size -= 8, p += 8) {
        const uint32_t a = crc ^ crc32::Little(p), b = crc32::Little(p + 4);
        crc = k.t[7][a & 255] ^ k.t[6][(a >> 8) & 255] ^ k.t[5][(a >> 16) & 255] ^ k.t[4][a >> 24] ^
              k.t[3][b & 255] ^ k.t[2][(b >> 8) & 255] ^ k.t[1][(b >> 16) & 255] ^ k.t[0][b >> 24];
    }
    for (; size; --size) crc = k.t[0][(crc ^ *p++) & 255] ^ (crc >> 8);
    return ~crc;
}
