/*
 * Answers the database module's questions by asking the options client each time, so values
 * fetched by a refresh show up without a copy to update here. The data folder and database name
 * come from the common record, the other paths from the client itself.
 */
#include "TZubDatabaseLocations.h"

#include "TdmZubOptions.h"

QString TZubDatabaseLocations::DataDir() const
{
    return FOptions ? FOptions->Common()->DataDir() : QString();
}

QString TZubDatabaseLocations::DatabaseName() const
{
    return FOptions ? FOptions->Common()->DatabaseName() : QString();
}

QString TZubDatabaseLocations::EmptyDBFullName() const
{
    return FOptions ? FOptions->EmptyDBFullName() : QString();
}

QString TZubDatabaseLocations::DefaultDBFullName() const
{
    return FOptions ? FOptions->DefaultDBFullName() : QString();
}

QString TZubDatabaseLocations::BackupPath() const
{
    return FOptions ? FOptions->BackupPath() : QString();
}

// The client holds a single handler, so this replaces an earlier one; with no client the handler
// is dropped.
void TZubDatabaseLocations::SetOnDefaultsChanged(TDefaultsEvent aHandler)
{
    if (FOptions)
        FOptions->SetOnRefreshOptions(std::move(aHandler));
}

void TZubDatabaseLocations::RefreshDefaults()
{
    if (FOptions)
        FOptions->RefreshOptions();
}
