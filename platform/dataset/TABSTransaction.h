#pragma once

class TABSDatabase;

// A transaction of the database that rolls back unless committed, so a batch
// that fails half-way leaves nothing half-done. It takes the write lock at
// once (other programs wait for it, up to their busy timeout). Inside another
// transaction it is a savepoint of that one: its rollback undoes only its own
// part, its commit leaves the outer one to decide.
class TABSTransaction
{
public:
    explicit TABSTransaction(TABSDatabase& aDatabase);
    ~TABSTransaction();
    TABSTransaction(const TABSTransaction&) = delete;
    TABSTransaction& operator=(const TABSTransaction&) = delete;

    void Commit();
    void Rollback();

private:
    TABSDatabase& FDatabase;
    bool FNested;
    bool FDone = false;
};
