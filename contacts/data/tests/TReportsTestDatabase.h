#pragma once

#include "TABSDatabase.h"
#include "TTestStatements.h"

#include <QVariant>
#include <QVariantMap>

// A reports database as the reports program makes it, at a given path, open,
// with small helpers to write and read rows by statement.
class TReportsTestDatabase : public TTestStatements
{
public:
    explicit TReportsTestDatabase(const QString& aFileName);

    TABSDatabase& Database() { return FDatabase; }

    // Makes the engine refuse to write a row of aTable whose aColumn holds
    // aText (a fixed text of the test), as a damaged or locked row would.
    void RefuseRowsWith(const QString& aTable, const QString& aColumn, const QString& aText);

private:
    TABSDatabase FDatabase;
};
