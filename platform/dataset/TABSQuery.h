#pragma once

#include "TDataset.h"

#include <QMap>

struct sqlite3_stmt;

// Statement text of one or several statements separated by ";" (a ";" inside
// quotes or comments separates nothing), with named parameters (":name")
// bound as values, never pasted into the text. Open runs every statement and
// keeps the rows of the last one that returns rows, read-only; ExecSQL runs
// them all.
class TABSQuery : public TDataset
{
    Q_OBJECT

public:
    explicit TABSQuery(TABSDatabase* aDatabase = nullptr, QObject* aParent = nullptr);

    const QString& SQL() const { return FSQL; }
    // Closes the query; parameters of the new text start empty, except the
    // values of names that the old text had too.
    void SetSQL(const QString& aText);
    void SetSQL(const QStringList& aLines) { SetSQL(aLines.join('\n')); }
    void ClearSQL() { SetSQL(QString()); }
    void AddSQL(const QString& aLine);

    // Names in the order they first appear, without the colon.
    const QStringList& ParamNames() const { return FParamNames; }
    // Names match without regard to case; an unknown name raises EDatabaseError.
    void SetParam(const QString& aName, const QVariant& aValue);
    QVariant Param(const QString& aName) const;
    void ClearParams();

    // Runs every statement; rows that they return are dropped.
    void ExecSQL();
    // Rows changed by the last ExecSQL (or Open), all statements together.
    int RowsAffected() const { return FRowsAffected; }

    bool ReadOnly() const override { return true; }

protected:
    TDatasetRows FetchRows() override;

private:
    // Runs the statements in order; one that returns rows goes to aResultSet
    // (when given), which reads it.
    void RunStatements(const std::function<void(sqlite3_stmt*)>& aResultSet);
    QString CheckedParamName(const QString& aName) const;

    QString FSQL;
    QStringList FParamNames;
    QMap<QString, QVariant> FParams; // folded name -> value
    int FRowsAffected = 0;
};
