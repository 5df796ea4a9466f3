#pragma once

#include "TABSDatabase.h"
#include "TTempHome.h"

#include <QVariant>
#include <QVariantMap>

// A copy of the empty contacts template in a throwaway home, open, with small
// helpers to write and read rows by statement.
class TContactsTestDatabase
{
public:
    TContactsTestDatabase();

    TABSDatabase& Database() { return FDatabase; }
    QString FileName() const { return FFileName; }
    QString TemplateFileName() const;

    // Runs aSql with the parameters; returns the last auto number.
    qint64 Exec(const QString& aSql, const QVariantMap& aParams = {});
    // The first column of the first row; empty when there is none.
    QVariant Value(const QString& aSql, const QVariantMap& aParams = {});
    int Count(const QString& aTable, const QString& aWhere = QString(),
              const QVariantMap& aParams = {});

private:
    TTempHome FHome;
    QString FFileName;
    TABSDatabase FDatabase;
};
