#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <memory>

class TABSDatabase;
struct sqlite3_stmt;

// One prepared statement, stepped row by row without holding its rows: for
// bulk work (hundreds of thousands of rows) where a dataset's row copies would
// cost more than the work. Parameters are bound by position (1-based), never
// pasted into the text; column values are read while the row is current.
// Errors raise EDatabaseError.
class TABSStatement
{
public:
    TABSStatement(TABSDatabase& aDatabase, const QString& aSQL);
    ~TABSStatement();
    TABSStatement(const TABSStatement&) = delete;
    TABSStatement& operator=(const TABSStatement&) = delete;

    void BindNull(int aIndex);
    void BindInt(int aIndex, qint64 aValue);
    // A null text or blob binds NULL.
    void BindText(int aIndex, const QString& aValue);
    // The blob must stay unchanged until the next Step or Reset.
    void BindBlob(int aIndex, const QByteArray& aValue);
    // A text already in UTF-8, which must stay unchanged until the next Step
    // or Reset (a null view binds NULL).
    void BindUtf8(int aIndex, QByteArrayView aValue);

    // Runs to the next row: true when there is one, false at the end.
    bool Step();
    // Ready to run again; the bindings stay.
    void Reset();

    bool IsNull(int aColumn) const;
    qint64 Int(int aColumn) const;
    // Null for NULL, else the text (an empty text is empty, not null).
    QString Text(int aColumn) const;
    QByteArray Blob(int aColumn) const;

private:
    void Check(int aResult) const;

    TABSDatabase& FDatabase;
    struct TDeleter
    {
        void operator()(sqlite3_stmt* aStatement) const;
    };
    std::unique_ptr<sqlite3_stmt, TDeleter> FStatement;
};
