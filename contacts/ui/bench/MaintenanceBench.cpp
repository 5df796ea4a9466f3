// Backup and restore of an address book of 100,000 people (QOR_BENCH_PEOPLE:
// another number of people, in the same proportions; QOR_BENCH_BOOK: a file
// that keeps the book between runs), each beside `cp` + `sync` of the same
// file in the same run. Not run by CTest:
//   build/bin/maintenance_bench [rounds]
//
// - The data module's backup and restore (medians of the rounds); each
//   restore writes a book that differs from the one it replaces.
// - The ribbon's Backup and Restore in the program: from the command until
//   the cards show again, against 4 times (`cp` + `sync`) of the book as it
//   stands before the command plus the time a start takes to show the cards
//   of the same book; the longest the window did not answer while the
//   progress window showed (target 100 ms).
// - The file's size after the start, after the Backup and after the Restore
//   (once the search cache is written), against the same book with its
//   search cache emptied and vacuumed (target 2.5 times).
// - The ribbon's Backup once more, clicked while the search cache is being
//   built (as just after a start): the longest the window did not answer.
#include "TABSDatabase.h"
#include "TBenchProgram.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewCommands.h"
#include "TContactsStartup.h"
#include "TDatabaseDialogs.h"
#include "TModalDialogSpy.h"
#include "TPaintWatch.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"
#include "TStallWatch.h"
#include "TTempHome.h"
#include "TZubDatabaseLocations.h"
#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "TfrmContactView.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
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
    return double(timer.nsecsElapsed()) / 1e6;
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

double MiB(qint64 aBytes)
{
    return double(aBytes) / 1048576.0;
}

// `cp` of aFile, then `sync` of the copy: what a backup must match.
double CpSync(const QString& aFile)
{
    const QString copy = aFile + ".cp";
    QFile::remove(copy);
    const double ms = Time(
        [&]
        {
            QProcess::execute("cp", {aFile, copy});
            QProcess::execute("sync", {copy});
        });
    QFile::remove(copy);
    return ms;
}

// The size of aFile's book with its search cache emptied and vacuumed.
qint64 EmptiedCacheSize(const QString& aFile)
{
    const QString copy = aFile + ".emptied";
    QFile::remove(copy);
    QFile::copy(aFile, copy);
    {
        SQLite::Database db(copy.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM fulltextsearch");
        db.exec("VACUUM");
    }
    const qint64 size = QFileInfo(copy).size();
    QFile::remove(copy);
    return size;
}

// A book in aFile, kept in aKept between runs when that is set.
void MakeBook(const QString& aTemplate, const QString& aFile, const QString& aKept,
              const TSampleContacts::TCounts& aCounts)
{
    if (!aKept.isEmpty() && QFile::exists(aKept))
    {
        QFile::remove(aFile);
        QFile::copy(aKept, aFile);
        return;
    }
    TSampleContacts::Create(aTemplate, aFile, aCounts);
    if (!aKept.isEmpty())
        QFile::copy(aFile, aKept);
}

// Tells a stall watch when the progress window shows and hides.
class TProgressHides : public QObject
{
public:
    explicit TProgressHides(TStallWatch& aWatch) : FWatch(aWatch)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TProgressHides() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* aObject, QEvent* aEvent) override
    {
        if (!aObject->inherits("TfrmDBOperationProgress"))
            return false;
        if (aEvent->type() == QEvent::Show)
            FWatch.MarkBegan();
        else if (aEvent->type() == QEvent::Hide || aEvent->type() == QEvent::Destroy)
            FWatch.MarkEnded();
        return false;
    }

private:
    TStallWatch& FWatch;
};

// Until the cards have painted (at most 20 s).
void UntilCardsPainted(TPaintWatch& aCards)
{
    QElapsedTimer waited;
    waited.start();
    while (!aCards.Painted && waited.elapsed() < 20000)
        QCoreApplication::processEvents();
}

// What a ribbon command took.
struct TCommandRun
{
    double CpSync = 0;
    double Ms = 0;
    double LongestWhileProgress = 0;
    double Longest = 0;
    std::vector<TStallWatch::TGap> Stalls; // over 50 ms
    qint64 SizeAfter = 0;
};

TCommandRun RunCommand(TfrmContactView& aWindow, TdmABSData& aData, QAction& aAction,
                       const QString& aFile)
{
    TCommandRun run;
    run.CpSync = CpSync(aFile);
    TPaintWatch cards;
    aWindow.Cards().tvContactCards->viewport()->installEventFilter(&cards);
    {
        TStallWatch stalls;
        const TProgressHides hides(stalls);
        QElapsedTimer timer;
        timer.start();
        aAction.trigger();
        cards.Painted = false;
        UntilCardsPainted(cards);
        run.Ms = double(timer.nsecsElapsed()) / 1e6;
        run.Longest = stalls.Longest;
        run.LongestWhileProgress = stalls.LongestMarked;
        run.Stalls = stalls.Long;
    }
    aWindow.Cards().tvContactCards->viewport()->removeEventFilter(&cards);
    aData.SearchCache().FinishRebuild();
    run.SizeAfter = QFileInfo(aFile).size();
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTempHome home;
    QApplication app(argc, argv);
    TModalDialogSpy spy;
    const TBenchProgram program;
    QDir().mkpath(GetDataDir());
    const QString templateFile = TBenchProgram::EmptyTemplate();
    const QString database = GetDataDir() + "qor.ABS";
    // A second book that differs from the first: every restore changes the file.
    const QString other = GetDataDir() + "other.ABS";
    const TSampleContacts::TCounts counts = TSampleContacts::BenchBook();
    TSampleContacts::TCounts otherCounts = counts;
    otherCounts.Contacts += counts.Contacts / 10;
    otherCounts.Numbers += counts.Numbers / 10;
    otherCounts.Seed = counts.Seed + 1;
    const QString kept = qEnvironmentVariable("QOR_BENCH_BOOK");
    std::printf("writing the address books (%d and %d people)...\n", counts.Contacts,
                otherCounts.Contacts);
    std::fflush(stdout);
    MakeBook(templateFile, database, kept, counts);
    MakeBook(templateFile, other, kept.isEmpty() ? QString() : kept + ".other", otherCounts);
    const qint64 emptied = EmptiedCacheSize(database);
    const qint64 otherEmptied = EmptiedCacheSize(other);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const QString loadBefore = LoadAverage();

    // ---- the data module's backup and restore ----
    std::vector<double> cpSyncs, backups, restores;
    {
        TdmZubOptions options(program.Folder());
        TdmABSData data(std::make_unique<TZubDatabaseLocations>(&options),
                        std::make_unique<TDatabaseDialogs>());
        const QString sources[] = {GetDataDir() + "source0.ABS", GetDataDir() + "source1.ABS"};
        QFile::copy(other, sources[0]);
        QFile::copy(database, sources[1]);
        // Rounds interleave the ways, so that a busy moment of the machine
        // falls on all of them alike.
        for (int round = 0; round < rounds * 2; ++round)
        {
            cpSyncs.push_back(CpSync(database));
            backups.push_back(Time([&] { data.BackupDatabase(); }));
            restores.push_back(
                Time([&] { data.RestoreDatabaseFrom(sources[round % 2], dboRestore); }));
        }
        for (const QString& source : sources)
            QFile::remove(source);
        for (const QString& backup : data.GetBackupFilesList())
            QFile::remove(backup);
    }
    std::printf("\nThe data module, %d rounds (medians), load %s before\n", rounds * 2,
                qPrintable(loadBefore));
    std::printf("  cp, then sync       %8.1f ms\n", Median(cpSyncs));
    std::printf("  backup              %8.1f ms  %5.2fx cp and sync\n", Median(backups),
                Median(backups) / Median(cpSyncs));
    std::printf("  restore (another book) %5.1f ms  %5.2fx cp and sync\n", Median(restores),
                Median(restores) / Median(cpSyncs));

    // ---- the program: the start, then the ribbon's Backup and Restore ----
    QFile::remove(database);
    MakeBook(templateFile, database, kept, counts);
    QElapsedTimer started;
    started.start();
    TContactsStartup startup(program.Folder());
    if (!startup.Start())
        return 1;
    TfrmContactView& window = *startup.Objects().ContactView;
    TdmABSData& data = *startup.Objects().Data;
    TPaintWatch cards;
    window.Cards().tvContactCards->viewport()->installEventFilter(&cards);
    UntilCardsPainted(cards);
    window.Cards().tvContactCards->viewport()->removeEventFilter(&cards);
    const double startMs = double(started.nsecsElapsed()) / 1e6;
    data.SearchCache().FinishRebuild();
    const qint64 afterStart = QFileInfo(database).size();

    const TCommandRun backup = RunCommand(window, data, window.Bars().actDBBackup, database);
    // The other book is the newest backup; the ribbon's Restore backs the
    // current book up first and then restores it.
    QDir().mkpath(GetDataDir() + "backup");
    QFile::copy(other, GetDataDir() + "backup/qor_99991231-235959.ABS");
    window.Commands().OnConfirm = [](const QString&, const QString&) { return true; };
    const TCommandRun restore = RunCommand(window, data, window.Bars().actDBRestore, database);
    const bool restored = data.tblContacts.RecordCount() == otherCounts.Contacts;
    // The same build as after a start, still running when Backup is clicked.
    data.RecreateSearchTable();
    const bool building = data.SearchCache().Building();
    const TCommandRun duringBuild =
        RunCommand(window, data, window.Bars().actDBBackup, database);

    std::printf("\nThe ribbon's commands, %d people, from the command until the cards show "
                "again; a start to the cards takes %.0f ms; load %s\n",
                counts.Contacts, startMs, qPrintable(LoadAverage()));
    const std::pair<const char*, const TCommandRun&> runs[] = {
        {"Backup", backup}, {"Restore", restore}, {"Backup*", duringBuild}};
    for (const auto& [name, run] : runs)
    {
        const double target = 4 * run.CpSync + startMs;
        std::printf("  %-8s %8.0f ms; cp and sync %6.0f ms: target %6.0f ms, %s; longest stall "
                    "while the progress window shows %5.0f ms (target 100), at all %5.0f ms\n",
                    name, run.Ms, run.CpSync, target, run.Ms <= target ? "met" : "NOT met",
                    run.LongestWhileProgress, run.Longest);
    }
    std::printf("  (Backup*: clicked while the search cache was %s)\n",
                building ? "being built" : "built already");
    for (const auto& [name, run] : runs)
        for (const TStallWatch::TGap& gap : run.Stalls)
            std::printf("    %s: the window did not answer at %.0f ms for %.0f ms (%.0f ms of "
                        "them with the progress window shown)\n",
                        name, gap.At, gap.Ms, gap.MarkedMs);
    if (!restored)
        std::printf("  the restore did not bring the other book back (%d people)\n",
                    data.tblContacts.RecordCount());

    std::printf("\nThe file against its book with the search cache emptied and vacuumed "
                "(%.1f MiB; the other book %.1f MiB; target 2.5 times)\n",
                MiB(emptied), MiB(otherEmptied));
    const auto size = [](const char* aWhen, qint64 aSize, qint64 aBase)
    {
        std::printf("  after %-8s %8.1f MiB  %5.2fx\n", aWhen, MiB(aSize),
                    double(aSize) / double(aBase));
    };
    size("start", afterStart, emptied);
    size("Backup", backup.SizeAfter, emptied);
    size("Restore", restore.SizeAfter, otherEmptied);
    for (const TSeenDialog& seen : spy.Seen())
        std::printf("dialog: %s %s\n", qPrintable(seen.Headline), qPrintable(seen.Text));
    return spy.Count() == 0 && restored ? 0 : 1;
}
