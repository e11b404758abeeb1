// The little of the C run-time start-up that our programs need: they carry
// none of it (it would cost more than their own code). Startup.cpp gives
// operator new and delete, also for arrays, over the process heap and an
// atexit that keeps nothing, since ExitProcess ends every program and the
// system takes back its memory and handles.
#pragma once

// Runs the constructors of the program's globals, in the linker's order.
// The entry point calls it first.
void RunGlobalConstructors();
