#pragma once

#include "TABSDatabase.h"
#include "TTempHome.h"
#include "TTestStatements.h"

#include <QVariant>
#include <QVariantMap>

// A copy of the empty contacts template in a throwaway home, open, with small
// helpers to write and read rows by statement.
class TContactsTestDatabase : public TTestStatements
{
public:
    TContactsTestDatabase();

    TABSDatabase& Database() { return FDatabase; }
    QString FileName() const { return FFileName; }
    QString TemplateFileName() const;

private:
    TTempHome FHome;
    QString FFileName;
    TABSDatabase FDatabase;
};
