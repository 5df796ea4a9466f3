#pragma once

// Exports of the security library "secman.dll": one process-wide switch that
// keeps the mail client's object-model security prompts away while the
// contacts folder is walked. The interchange loads the library at run time
// and looks the exports up by name; this header fixes their types.

// Non-zero turns the prompts off, zero turns them back on.
using TSecManSetDisableOOMWarnings = void (*)(int aDisable);
// Non-zero while the prompts are off.
using TSecManGetDisableOOMWarnings = int (*)();

extern "C" __attribute__((visibility("default"))) void SecManSetDisableOOMWarnings(int aDisable);
extern "C" __attribute__((visibility("default"))) int SecManGetDisableOOMWarnings();
