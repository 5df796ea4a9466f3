#pragma once

#include "TDatabaseLocations.h"

class TdmZubOptions;

// The database module's files and defaults as the options client names them.
// A null client reads as empty names and folders.
class TZubDatabaseLocations : public TDatabaseLocations
{
public:
    // aOptions must outlive this object.
    explicit TZubDatabaseLocations(TdmZubOptions* aOptions) : FOptions(aOptions) {}

    QString DataDir() const override;
    QString DatabaseName() const override;
    QString EmptyDBFullName() const override;
    QString DefaultDBFullName() const override;
    QString BackupPath() const override;
    void SetOnDefaultsChanged(TDefaultsEvent aHandler) override;
    void RefreshDefaults() override;

private:
    TdmZubOptions* FOptions;
};
