#pragma once

// The calling thread's last error code, as the routines that report failure
// through it leave it (ExecAndWait: the child's exit code + 8192). Each thread
// has its own; it starts at 0.
int GetLastErrorCode();
void SetLastErrorCode(int aCode);
