// TovrelX: the Dutch event texts of the CALVORA event log.
//
// Each export turns a 16-bit event code into a 47-byte text record (one
// length byte, then 46 characters) and a 16-bit kind word. The register
// convention is the one TarviX calls with: code in AX (the upper half of
// EAX is ignored), kind word address in EDX, text record address in ECX;
// EBX, ESI, EDI and EBP are preserved; plain ret. GCC's regparm(3) on i686
// gives exactly that. These are the declarations a caller imports; the
// library itself implements the fourteen in assembly (Komunikaty.cpp).
#ifndef TOVRELX_H
#define TOVRELX_H

#define TOVRELX_EXPORT __declspec(dllimport) __attribute__((regparm(3)))

#ifdef __cplusplus
extern "C" {
#endif

TOVRELX_EXPORT void ZdarzK000(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe000(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK010(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe010(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK011(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe011(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK100(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe100(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK101(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe101(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK110(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe110(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdarzK111(unsigned short code, unsigned short* kind, unsigned char* text);
TOVRELX_EXPORT void ZdaRe111(unsigned short code, unsigned short* kind, unsigned char* text);

#ifdef __cplusplus
}
#endif

#endif
