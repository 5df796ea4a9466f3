#include "TABSTransaction.h"

#include "TABSDatabase.h"
#include "uSqliteHelpers.h"

TABSTransaction::TABSTransaction(TABSDatabase& aDatabase)
    : FDatabase(aDatabase), FNested(aDatabase.InTransaction())
{
    if (FNested)
        ExecuteSql(FDatabase.CheckedHandle(), QStringLiteral("SAVEPOINT qor_transaction"));
    else
        FDatabase.StartTransaction();
}

TABSTransaction::~TABSTransaction()
{
    if (FDone)
        return;
    try
    {
        Rollback();
    }
    catch (...)
    {
        // Never throw from a destructor; the engine rolls back on close anyway.
    }
}

void TABSTransaction::Commit()
{
    if (FNested)
        ExecuteSql(FDatabase.CheckedHandle(), QStringLiteral("RELEASE qor_transaction"));
    else
        FDatabase.Commit();
    FDone = true;
}

void TABSTransaction::Rollback()
{
    FDone = true;
    if (!FDatabase.InTransaction())
        return; // the engine already rolled back (a failed statement can end it)
    if (FNested)
        ExecuteSql(FDatabase.CheckedHandle(),
                   QStringLiteral("ROLLBACK TO qor_transaction; RELEASE qor_transaction"));
    else
        FDatabase.Rollback();
}
