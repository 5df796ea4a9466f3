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
//     window does, printing "start" before and "done <result>" after.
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
#include <string>

namespace
{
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
    else if (aOperation == "restore")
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
