// Backup and restore of a 200 MB contacts database by the data module,
// against a plain `cp` of the same file in the same run. Not run by CTest:
//   build/bin/maintenance_bench [megabytes]
// Prints the best of three runs of each and the ratios.
#include "TABSDatabase.h"
#include "TDatabaseSnapshot.h"
#include "TJexFileCopy.h"
#include "TModalDialogSpy.h"
#include "TTempHome.h"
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

namespace
{
double BestOfThree(const std::function<void()>& aRun)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        aRun();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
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
    dmZubOptions = &options;
    TdmABSData data;
    const QString copy = GetDataDir() + "copy.ABS";
    const double cp = BestOfThree(
        [&]
        {
            QFile::remove(copy);
            QProcess::execute("cp", {database, copy});
        });
    const double backup = BestOfThree([&] { data.BackupDatabase(); });
    const double check = BestOfThree([&] { TABSDatabase::CheckFile(copy); });
    // The copy alone: the snapshot read in 1 KB blocks, without the window.
    const double bareCopy = BestOfThree(
        [&]
        {
            TDatabaseSnapshot snapshot(database, 15000);
            TJexFileCopy copier(database, copy, 1);
            copier.SetSourceReader([&](qint64 aOffset, char* aBuffer, qint64 aLength)
                                   { return snapshot.Read(aOffset, aBuffer, aLength); },
                                   snapshot.Size());
            copier.Copy();
        });
    // Restoring the newest backup writes the same content over the file.
    const double restore = BestOfThree([&] { data.RestoreDatabase(false); });
    const double cpAgain = BestOfThree(
        [&]
        {
            QFile::remove(copy);
            QProcess::execute("cp", {database, copy});
        });
    const double plainCp = std::min(cp, cpAgain);
    // A restore must reach the disk before it reports success; so does this.
    const double cpSync = BestOfThree(
        [&]
        {
            QFile::remove(copy);
            QProcess::execute("cp", {database, copy});
            QProcess::execute("sync", {copy});
        });
    std::printf("database            %8.1f MB\n", size / 1048576.0);
    std::printf("cp                  %8.1f ms\n", plainCp);
    std::printf("backup              %8.1f ms  %5.2fx cp\n", backup, backup / plainCp);
    std::printf("  the check alone   %8.1f ms\n", check);
    std::printf("  the copy alone    %8.1f ms\n", bareCopy);
    std::printf("cp, then sync       %8.1f ms\n", cpSync);
    std::printf("restore             %8.1f ms  %5.2fx cp, %5.2fx cp and sync\n", restore,
                restore / plainCp, restore / cpSync);
    for (const TSeenDialog& seen : spy.Seen())
        std::printf("dialog: %s %s\n", qPrintable(seen.Headline), qPrintable(seen.Text));
    dmZubOptions = nullptr;
    return spy.Count() == 0 ? 0 : 1;
}
