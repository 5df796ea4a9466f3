// Another program on the contacts database, for the tests of the module's
// maintenance while the file is shared:
//
//   maintenance_peer write <db> <rows per commit>
//     commits companies "w<n>" (n counting from 0) in transactions of the
//     given size, one every millisecond or so, until it is killed.
//   maintenance_peer hold <db>
//     keeps the database open and answers one line per command read:
//     "count <name>" (companies of that name), "add <name>", "quit".
//   maintenance_peer workfile <db> <compact|repair>
//     holds a work file of that operation beside the database, prints its
//     name and waits for "quit" (or to be killed).
//   maintenance_peer run <program folder> <backup|restore|empty|repair|compact>
//     runs one maintenance operation of the data module the way the main
//     window does, printing "start" before and "done <result>" after, and
//     then "dialog <headline>: <text>" for every error dialog shown.
//   maintenance_peer run <program folder> restore-disk-full
//     the same for a restore on a disk that fills up as soon as the restore
//     has committed its journal: from then on no database file grows.
//
// With QOR_PENDING_BYTE set (a number), the engine keeps its lock bytes
// there instead of at 1 GiB, as the test that runs the peer does.
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TDatabaseDialogs.h"
#include "TMaintenanceWorkFile.h"
#include "TModalDialogSpy.h"
#include "TZubDatabaseLocations.h"
#include "TdmABSData.h"
#include "TdmZubOptions.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{
// The system's file layer with one change: once a database file has a
// journal (the restore's commit), writes that would make it larger than it
// was then fail as on a full disk.
namespace FullDisk
{
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
const sqlite3_io_methods* gRealMethods = nullptr;
sqlite3_io_methods gMethods;
// The path of each open database file, and its size once it got a journal.
std::map<const sqlite3_file*, std::string> gPaths;
std::map<std::string, sqlite3_int64> gLimits;

int Write(sqlite3_file* aFile, const void* aData, int aAmount, sqlite3_int64 aOffset)
{
    const auto path = gPaths.find(aFile);
    if (path != gPaths.end() && ::access((path->second + "-journal").c_str(), F_OK) == 0)
    {
        auto limit = gLimits.find(path->second);
        if (limit == gLimits.end())
        {
            sqlite3_int64 size = 0;
            gRealMethods->xFileSize(aFile, &size);
            limit = gLimits.emplace(path->second, size).first;
        }
        if (aOffset + aAmount > limit->second)
            return SQLITE_FULL;
    }
    return gRealMethods->xWrite(aFile, aData, aAmount, aOffset);
}

// The system layer's file sits where the engine put it; only its table of
// operations is ours, with every entry but the write its own.
int Open(sqlite3_vfs*, sqlite3_filename aName, sqlite3_file* aFile, int aFlags, int* aOutFlags)
{
    const int result = gReal->xOpen(gReal, aName, aFile, aFlags, aOutFlags);
    if (result != SQLITE_OK || !aFile->pMethods)
        return result;
    if (!gRealMethods)
    {
        gRealMethods = aFile->pMethods;
        gMethods = *gRealMethods;
        gMethods.xWrite = Write;
    }
    if (aFile->pMethods != gRealMethods)
        return result;
    if ((aFlags & SQLITE_OPEN_MAIN_DB) && aName)
        gPaths[aFile] = aName;
    else
        gPaths.erase(aFile);
    aFile->pMethods = &gMethods;
    return result;
}

// Before the dataset layer first asks for the system's file layer.
void Install()
{
    gReal = sqlite3_vfs_find(nullptr);
    gVfs = *gReal;
    gVfs.zName = "qor-full-disk";
    gVfs.xOpen = Open;
    sqlite3_vfs_register(&gVfs, 1);
}
} // namespace FullDisk

void Say(const std::string& aLine)
{
    std::cout << aLine << std::endl;
}

int Write(const QString& aFile, int aBatch)
{
    TABSDatabase database;
    database.SetFileName(aFile);
    database.Open();
    TABSQuery insert(&database);
    insert.SetSQL("INSERT INTO companies (name) VALUES (:N)");
    Say("writing");
    for (qint64 n = 0;;)
    {
        database.StartTransaction();
        for (int i = 0; i < aBatch; ++i, ++n)
        {
            insert.SetParam("N", "w" + QString::number(n));
            insert.ExecSQL();
        }
        database.Commit();
        // A person at a keyboard, not a flood: readers get their turn.
        QThread::usleep(1000);
    }
}

int Hold(const QString& aFile)
{
    TABSDatabase database;
    database.SetFileName(aFile);
    database.Open();
    Say("open");
    std::string line;
    while (std::getline(std::cin, line))
    {
        const QString command = QString::fromStdString(line).section(' ', 0, 0);
        const QString name = QString::fromStdString(line).section(' ', 1);
        TABSQuery query(&database);
        if (command == "count")
        {
            query.SetSQL("SELECT count(*) FROM companies WHERE name = :N");
            query.SetParam("N", name);
            query.Open();
            Say(std::to_string(query.Fields(0).AsInteger()));
        }
        else if (command == "add")
        {
            query.SetSQL("INSERT INTO companies (name) VALUES (:N)");
            query.SetParam("N", name);
            query.ExecSQL();
            Say("added");
        }
        else if (command == "quit")
        {
            break;
        }
    }
    database.Close();
    return 0;
}

int HoldWorkFile(const QString& aFile, const QString& aKind)
{
    TMaintenanceWorkFile work(aFile, aKind);
    Say(work.FileName().toStdString());
    std::string line;
    while (std::getline(std::cin, line) && line != "quit")
    {
    }
    return 0;
}

int Run(const QString& aProgramDir, const QString& aOperation)
{
    // Error dialogs are answered, so a failure cannot hang the program.
    TModalDialogSpy spy;
    TdmZubOptions options(aProgramDir);
    TdmABSData data(std::make_unique<TZubDatabaseLocations>(&options),
                    std::make_unique<TDatabaseDialogs>());
    Say("start");
    bool result = false;
    if (aOperation == "backup")
        result = data.BackupDatabase();
    else if (aOperation == "restore" || aOperation == "restore-disk-full")
        result = data.RestoreDatabase(false);
    else if (aOperation == "empty")
        result = data.RestoreDatabase(true);
    else if (aOperation == "repair")
        result = data.RepairDatabase();
    else if (aOperation == "compact")
        result = data.CompactDatabase();
    else
        return 2;
    Say(std::string("done ") + (result ? "true" : "false"));
    for (const TSeenDialog& seen : spy.Seen())
        Say(("dialog " + seen.Headline + ": " + seen.Text).toStdString());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray pending = qgetenv("QOR_PENDING_BYTE"); !pending.isEmpty())
        sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, pending.toUInt(nullptr, 0));
    if (argc > 3 && std::string(argv[3]) == "restore-disk-full")
        FullDisk::Install();
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString first = QString::fromLocal8Bit(argv[2]);
    const QString second = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    try
    {
        if (mode == "write")
            return Write(first, second.toInt());
        if (mode == "hold")
            return Hold(first);
        if (mode == "workfile")
            return HoldWorkFile(first, second);
        if (mode == "run")
            return Run(first, second);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 2;
}
