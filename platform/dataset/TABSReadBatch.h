#pragma once

class TABSDatabase;

// Reads that follow one another on the connection (rows read one by one)
// share one read transaction while the object lives: the file's lock is
// taken and the file looked at once, not for every read. Other programs may
// read meanwhile; one that commits waits until the batch ends, so a batch is
// kept short (a step of work on the window's thread). Inside a transaction
// of the caller's it does nothing. Never raises.
class TABSReadBatch
{
public:
    explicit TABSReadBatch(TABSDatabase& aDatabase);
    ~TABSReadBatch();
    TABSReadBatch(const TABSReadBatch&) = delete;
    TABSReadBatch& operator=(const TABSReadBatch&) = delete;

private:
    TABSDatabase& FDatabase;
    bool FBegun = false;
};
