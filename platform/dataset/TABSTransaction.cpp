#include "TABSTransaction.h"

#include "TABSDatabase.h"

TABSTransaction::TABSTransaction(TABSDatabase& aDatabase) : FDatabase(aDatabase)
{
    FDatabase.StartTransaction();
}

TABSTransaction::~TABSTransaction()
{
    if (FDone || !FDatabase.InTransaction())
        return;
    try
    {
        FDatabase.Rollback();
    }
    catch (...)
    {
        // Never throw from a destructor; the engine rolls back on close anyway.
    }
}

void TABSTransaction::Commit()
{
    FDatabase.Commit();
    FDone = true;
}
