#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace SQLite
{
class Database;
}

// A table change the database or the column rules refused; the message says why.
class EEditorTableError : public std::runtime_error
{
public:
    explicit EEditorTableError(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString()), FMessage(aMessage)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// One column of a reference table as the editor uses it.
struct TEditorColumn
{
    enum TKind
    {
        ckText,
        ckInteger,
        ckBlob
    };
    QString Name;
    TKind Kind = ckText;
    int Width = 0; // characters of a text column; 0 for no limit
    bool Required = false;
};

// A reference table of the contacts database (countries, cities, states),
// read whole when opened, ordered by id. A change to a stored row is written
// at once; a new row stays in memory until its required columns are filled
// and is then inserted. Every change is announced before and after so that
// one model adapter can follow it.
class TEditorTable : public QObject
{
    Q_OBJECT

public:
    TEditorTable(QString aTableName, QList<TEditorColumn> aColumns, QObject* aParent = nullptr);
    ~TEditorTable() override;

    const QString& TableName() const { return FTableName; }
    const QList<TEditorColumn>& Columns() const { return FColumns; }
    // Position of a column by name; -1 for "id" and unknown names.
    int ColumnIndex(const QString& aName) const;

    // Reads every row; raises EEditorTableError when the table cannot be read.
    // The database must outlive the table or a Close.
    void Open(SQLite::Database& aDatabase);
    void Close();
    bool Active() const { return FDatabase != nullptr; }

    int RecordCount() const { return static_cast<int>(FRows.size()); }
    bool IsEmpty() const { return FRows.isEmpty(); }
    // The row's id; null for a new row not inserted yet.
    QVariant Id(int aRow) const;
    QVariant Value(int aRow, const QString& aColumn) const;
    QVariant Value(int aRow, int aColumn) const;
    // The row whose id is aId, or -1.
    int FindId(qint64 aId) const;

    // Why aValue cannot go into the column; empty when it can.
    QString CheckValue(int aColumn, const QVariant& aValue) const;
    // Each raises EEditorTableError and changes nothing when the value or the
    // database refuses.
    void SetValue(int aRow, int aColumn, const QVariant& aValue);
    int Append();
    void Delete(int aRow);

signals:
    void AboutToInsert(int aRow);
    void Inserted(int aRow);
    void AboutToDelete(int aRow);
    void Deleted(int aRow);
    void ValueChanged(int aRow, int aColumn);
    void AboutToReset();
    void Reset();

private:
    struct TRow
    {
        QVariant Id;
        QList<QVariant> Values;
    };
    void CheckRow(int aRow) const;
    bool Complete(const TRow& aRow) const;
    void InsertRow(TRow& aRow);
    void UpdateValue(const TRow& aRow, int aColumn, const QVariant& aValue);

    QString FTableName;
    QList<TEditorColumn> FColumns;
    QList<TRow> FRows;
    SQLite::Database* FDatabase = nullptr;
};
