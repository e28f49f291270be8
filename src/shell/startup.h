// Start-up and the main loop.
#pragma once

// Runs the program on the installed console until it ends (ProgramEnd).
// With attachModule false the caller has attached the services already.
void RunProgram(const char* programPath, bool attachModule);
// Start-up without the loop: everything up to the first table screen.
void StartUp(const char* programPath, bool attachModule);
// Waits for F10 and runs the menu, for ever.
[[noreturn]] void MainLoop();

