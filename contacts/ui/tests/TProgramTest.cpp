/*
 * Builds a throwaway program folder with its database and starts the program there. FileValue and
 * FileExec open the database file themselves and can be used before the start, whereas Window and
 * DataModule dereference FStartup and need a successful StartProgram first.
 */
#include "TProgramTest.h"

#include "TABSDatabase.h"
#include "TTestStatements.h"
#include "TfrmContactView.h"
#include "uQorOptionsUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

void TProgramTest::SetUp()
{
    for (const char* file : {"QorOptions.dll", "JexSkins.dll"})
        ASSERT_TRUE(QFile::copy(QorBuildBinDir() + "/" + file, ProgramDir() + file));
    // Looked for by name only.
    for (const char* file : {"QorOptionsView.exe", "secman.dll"})
    {
        // Opening for writing is enough to create the file; it stays empty.
        QFile touched(ProgramDir() + file);
        ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
    }
    const QString source = QString(QOR_TEMPLATES_DIR) + "/qor_empty.ABS";
    ASSERT_TRUE(QDir().mkpath(GetEmptyDatabaseDir()));
    ASSERT_TRUE(QFile::copy(source, GetEmptyDatabaseDir() + "qor_empty.ABS"));
    ASSERT_TRUE(QFile::copy(source, DatabaseFile()));
    // QFile::copy takes over the permissions of its source, so a copy of a read-only template
    // could not be written.
    QFile::setPermissions(DatabaseFile(), QFile::ReadOwner | QFile::WriteOwner);
}

QString TProgramTest::DatabaseFile()
{
    return GetDataDir() + "qor.ABS";
}

QVariant TProgramTest::FileValue(const QString& aSql, const QVariantMap& aParameters)
{
    // The connection is local to the call, so none is held between statements.
    TABSDatabase database;
    database.SetFileName(DatabaseFile());
    database.Open();
    return TTestStatements(database).Value(aSql, aParameters);
}

qint64 TProgramTest::FileExec(const QString& aSql, const QVariantMap& aParameters)
{
    TABSDatabase database;
    database.SetFileName(DatabaseFile());
    database.Open();
    return TTestStatements(database).Exec(aSql, aParameters);
}

void TProgramTest::StartProgram()
{
    FStartup = std::make_unique<TContactsStartup>(ProgramDir());
    ASSERT_TRUE(FStartup->Start());
    // Handles what the start has posted, so that a test sees the settled state.
    QCoreApplication::processEvents();
}

TdmABSData& TProgramTest::DataModule() const
{
    return *FStartup->Objects().Data;
}

TfrmContactView& TProgramTest::Window() const
{
    return *FStartup->Objects().ContactView;
}
