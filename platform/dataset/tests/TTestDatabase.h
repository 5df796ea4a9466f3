#pragma once

#include "TABSDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway database file with a small slice of the contacts schema,
// declared the way the real template declares its columns.
class TTestDatabase
{
public:
    TTestDatabase();

    QString FileName() const { return FDir.filePath("test.ABS"); }
    QString Folder() const { return FDir.path(); }
    TABSDatabase& Database() { return FDatabase; }
    // Runs statements on the open database.
    void Execute(const QString& aSql);
    // Number of rows of a table, through a connection of its own.
    int CountRows(const QString& aTable);

private:
    QTemporaryDir FDir;
    TABSDatabase FDatabase;
};
