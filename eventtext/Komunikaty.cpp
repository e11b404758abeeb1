// placeholder, replaced by the event-text module
#include <windows.h>
extern "C" BOOL WINAPI DllEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#define X(n) extern "C" __attribute__((regparm(3))) void n(unsigned short, unsigned short* k, unsigned char* t) { t[0] = 10; for (int i = 1; i <= 10; ++i) t[i] = '?'; *k = 0; }
X(ZdaRe111) X(ZdarzK111) X(ZdaRe110) X(ZdarzK110) X(ZdaRe101) X(ZdarzK101) X(ZdaRe100) X(ZdarzK100)
X(ZdaRe011) X(ZdarzK011) X(ZdaRe010) X(ZdarzK010) X(ZdaRe000) X(ZdarzK000)
