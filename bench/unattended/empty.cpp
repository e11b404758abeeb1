// The floor of the unattended figure: a Windows program that only exits.
// What setup.exe and the copy take beyond it is the work each does.
#include <windows.h>

int main() { return 0; }
