// Backup and restore of a 200 MB contacts database by the data module,
// against a plain `cp` of the same file in the same run. Not run by CTest:
//   build/bin/maintenance_bench [megabytes [rounds]]
// Prints the median of each and the ratios against cp, sync and the check.
#include "TABSDatabase.h"
#include "TDatabaseDialogs.h"
#include "TDatabaseSnapshot.h"
#include "TJexFileCopy.h"
#include "TModalDialogSpy.h"
#include "TTempHome.h"
#include "TZubDatabaseLocations.h"
#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// Milliseconds one run of aRun takes.
double Time(const std::function<void()>& aRun)
{
    QElapsedTimer timer;
    timer.start();
    aRun();
    return timer.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0 : aValues[aValues.size() / 2];
}

QString LoadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QString();
}

// Companies with long names until the file reaches the size.
void Fill(const QString& aFile, qint64 aBytes)
{
    SQLite::Database db(aFile.toStdString(), SQLite::OPEN_READWRITE);
    while (QFileInfo(aFile).size() < aBytes)
    {
        db.exec("BEGIN");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                "INSERT INTO companies (name) SELECT printf('Company %08d ', i) || "
                "hex(randomblob(40)) FROM n");
        db.exec("COMMIT");
    }
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const qint64 megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 200;
    TTempHome home;
    QApplication app(argc, argv);
    TModalDialogSpy spy;
    QTemporaryDir programDir;
    for (const char* file : {"QorOptions.dll", "JexSkins.dll"})
        QFile::copy(QorBuildBinDir() + "/" + file, programDir.filePath(file));
    QFile editor(programDir.filePath("QorOptionsView.exe"));
    editor.open(QIODevice::WriteOnly);
    editor.close();
    QDir().mkpath(GetEmptyDatabaseDir());
    const QString templateFile = QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
    const QString database = GetDataDir() + "qor.ABS";
    QFile::copy(templateFile, database);
    QFile::copy(templateFile, GetEmptyDatabaseDir() + "qor_empty.ABS");
    std::printf("filling %lld MB...\n", megabytes);
    std::fflush(stdout);
    Fill(database, megabytes << 20);
    const qint64 size = QFileInfo(database).size();

    TdmZubOptions options(programDir.path() + "/");
    TdmABSData data(std::make_unique<TZubDatabaseLocations>(&options),
                    std::make_unique<TDatabaseDialogs>());
    const QString copy = GetDataDir() + "copy.ABS";
    auto cp = [&]
    {
        QFile::remove(copy);
        QProcess::execute("cp", {database, copy});
    };
    // A backup must reach the disk before it is listed; so does this.
    auto cpSync = [&]
    {
        cp();
        QProcess::execute("sync", {copy});
    };
    // The backup's copy alone: the snapshot read in 1 KB blocks, without the window.
    auto bareCopy = [&]
    {
        TDatabaseSnapshot snapshot(database, 15000);
        TJexFileCopy copier(database, copy, 1);
        copier.SetSourceReader([&](qint64 aOffset, char* aBuffer, qint64 aLength)
                               { return snapshot.Read(aOffset, aBuffer, aLength); },
                               snapshot.Size());
        copier.Copy();
    };
    // The restore's copy alone, with its check beside, without the window.
    auto bareRestore = [&]
    {
        TABSDatabase target;
        target.SetFileName(database);
        (void)target.RestoreFrom(data.LastBackupDBPath());
    };
    // Rounds interleave the ways, so that a busy moment of the machine falls
    // on all of them alike; the median of each is printed.
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    std::vector<double> cps, cpSyncs, backups, checks, copies, restores, restoreCopies;
    const QString loadBefore = LoadAverage();
    cpSync();
    for (int round = 0; round < rounds; ++round)
    {
        cps.push_back(Time(cp));
        cpSyncs.push_back(Time(cpSync));
        backups.push_back(Time([&] { data.BackupDatabase(); }));
        checks.push_back(Time([&] { TABSDatabase::CheckFile(copy); }));
        copies.push_back(Time(bareCopy));
        // Restoring the newest backup writes the same content over the file.
        restores.push_back(Time([&] { data.RestoreDatabase(false); }));
        restoreCopies.push_back(Time(bareRestore));
    }
    const double plainCp = Median(cps);
    const double synced = Median(cpSyncs);
    const double check = Median(checks);
    const double backup = Median(backups);
    const double restore = Median(restores);
    std::printf("database            %8.1f MB, %d rounds, load %s before, %s after\n",
                size / 1048576.0, rounds, qPrintable(loadBefore), qPrintable(LoadAverage()));
    std::printf("cp                  %8.1f ms\n", plainCp);
    std::printf("cp, then sync       %8.1f ms\n", synced);
    std::printf("the check alone     %8.1f ms\n", check);
    std::printf("backup              %8.1f ms  %5.2fx cp, sync and check\n", backup,
                backup / (synced + check));
    std::printf("  its copy alone    %8.1f ms\n", Median(copies));
    std::printf("restore             %8.1f ms  %5.2fx cp and sync\n", restore, restore / synced);
    std::printf("  its copy alone    %8.1f ms\n", Median(restoreCopies));
    for (const TSeenDialog& seen : spy.Seen())
        std::printf("dialog: %s %s\n", qPrintable(seen.Headline), qPrintable(seen.Text));
    return spy.Count() == 0 ? 0 : 1;
}
