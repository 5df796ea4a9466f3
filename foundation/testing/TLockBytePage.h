#pragma once

// The page of a database file that holds the engine's lock bytes, which the
// engine never writes: at 1 GiB, or, while an object of this class lives,
// moved to the start of the 17th page of 4 KiB, so that files of a few
// megabytes reach past it as books over 1 GiB do. It moves in this process
// and in the programs it starts meanwhile that read QOR_PENDING_BYTE.
// Files made while it is moved are for reading while it is moved.
class TLockBytePage
{
public:
    static constexpr unsigned kMovedTo = 16 * 4096;

    explicit TLockBytePage(bool aMove);
    ~TLockBytePage();
    TLockBytePage(const TLockBytePage&) = delete;
    TLockBytePage& operator=(const TLockBytePage&) = delete;

    // False when it was to move and the engine's library has no test
    // controls to move it with.
    bool Placed() const { return !FMove || FBefore > 0; }

private:
    bool FMove;
    int FBefore = 0;
};
