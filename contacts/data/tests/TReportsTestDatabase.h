#pragma once

#include "TABSDatabase.h"

#include <QVariant>
#include <QVariantMap>

// A reports database as the reports program makes it, at a given path, open,
// with small helpers to write and read rows by statement.
class TReportsTestDatabase
{
public:
    explicit TReportsTestDatabase(const QString& aFileName);

    TABSDatabase& Database() { return FDatabase; }

    // Runs aSql with the parameters; returns the last auto number.
    qint64 Exec(const QString& aSql, const QVariantMap& aParams = {});
    // The first column of the first row; empty when there is none.
    QVariant Value(const QString& aSql, const QVariantMap& aParams = {});
    int Count(const QString& aTable, const QString& aWhere = QString(),
              const QVariantMap& aParams = {});
    // Makes the engine refuse to write a row of aTable whose aColumn holds
    // aText (a fixed text of the test), as a damaged or locked row would.
    void RefuseRowsWith(const QString& aTable, const QString& aColumn, const QString& aText);

private:
    TABSDatabase FDatabase;
};
