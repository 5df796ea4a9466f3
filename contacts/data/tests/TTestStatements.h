#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class TABSDatabase;

// A test's own statements on a database: write and read rows by statement.
class TTestStatements
{
public:
    // aDatabase must outlive this object; it need not be open yet.
    explicit TTestStatements(TABSDatabase& aDatabase) : FDatabase(aDatabase) {}

    // Runs aSql with the parameters; returns the last auto number.
    qint64 Exec(const QString& aSql, const QVariantMap& aParams = {});
    // The first column of the first row; empty when there is none.
    QVariant Value(const QString& aSql, const QVariantMap& aParams = {});
    int Count(const QString& aTable, const QString& aWhere = QString(),
              const QVariantMap& aParams = {});

private:
    TABSDatabase& FDatabase;
};
