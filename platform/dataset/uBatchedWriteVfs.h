#pragma once

// The name of a file system layer of the engine over the system's own that
// gathers the writes to a database and its journal into blocks of 64 KB: the engine writes every
// page (and each journal record in three pieces) with a call of its own, some 250,000 calls for a
// 200 MB copy. Whatever the engine reads, syncs, truncates, unlocks or closes sees every write made
// before, so the file on disk is at every sync what the engine made it; the engine never writes the
// database before its journal is synced. Registered on first use.
const char* BatchedWriteVfs();
