// The main window on an address book of 100,000 people and 200,000 numbers
// (QOR_BENCH_PEOPLE: another number of people, in the same proportions;
// QOR_BENCH_BOOK: a file that keeps the book between runs):
// the program's own start-up (offscreen), showing the window once the
// database is open, a key stroke of the typing filter, and moving to the
// next card with its detail panels. Prints a table of medians against the
// targets. Not run by CTest: build/bin/main_window_bench
#include "TBenchProgram.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactsStartup.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"
#include "TTempHome.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TBenchProgram.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0 : aValues[aValues.size() / 2];
}

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void Row(const char* aWhat, double aValue, const char* aUnit, double aTarget)
{
    std::printf("| %-44s | %10.1f %-3s | %8.0f %-3s | %s |\n", aWhat, aValue, aUnit, aTarget, aUnit,
                aValue <= aTarget ? "met" : "NOT met");
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTempHome home;
    QApplication app(argc, argv);
    const TBenchProgram program;
    const QString templ = TBenchProgram::EmptyTemplate();
    const TSampleContacts::TCounts counts = TSampleContacts::BenchBook();
    // QOR_BENCH_BOOK keeps the address book in that file between runs.
    const QString kept = qEnvironmentVariable("QOR_BENCH_BOOK");
    const QString book = kept.isEmpty() ? GetDataDir() + "qor.ABS" : kept;
    if (kept.isEmpty() || !QFile::exists(kept))
    {
        std::fprintf(stderr, "Writing the address book...\n");
        TSampleContacts::Create(templ, book, counts);
    }
    if (book != GetDataDir() + "qor.ABS")
    {
        QDir().mkpath(GetDataDir());
        QFile::copy(book, GetDataDir() + "qor.ABS");
    }

    const long before = ResidentKiB();
    QElapsedTimer clock;
    clock.start();
    TContactsStartup startup(program.Folder());
    if (!startup.Start())
        return 1;
    Settle();
    const double startMs = clock.elapsed();
    const long afterStart = ResidentKiB();
    TfrmContactView& window = *startup.Objects().ContactView;
    // The search cache is built in the background after the start; its memory
    // is not the card view's.
    startup.Objects().Data->SearchCache().FinishRebuild();
    Settle();
    // The card view's own share: the folded texts of the typing filter.
    const long beforeFilter = ResidentKiB();
    window.Cards().beContacts->setText(QStringLiteral("q"));
    Settle();
    window.Cards().ClearAllFilters();
    Settle();
    const long filterKiB = ResidentKiB() - beforeFilter;

    std::vector<double> shows;
    for (int i = 0; i < 5; ++i)
    {
        window.hide();
        clock.restart();
        window.show();
        Settle();
        shows.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::vector<double> keys;
    for (const char* text : {"a", "an", "ann", "anna", "m", "mü", "mül", "müll", "s", "sm", "smi",
                             "z", "ze", "zel", "zelt", "x", "xy"})
    {
        clock.restart();
        window.Cards().beContacts->setText(QString::fromUtf8(text));
        Settle();
        keys.push_back(clock.nsecsElapsed() / 1e6);
    }
    window.Cards().ClearAllFilters();
    Settle();

    std::vector<double> moves;
    const int firstCard = window.Cards().ViewContactNo();
    for (int i = 0; i < 60; ++i)
    {
        window.alContactsUpdate();
        clock.restart();
        window.Bars().actContactNext.trigger();
        Settle();
        moves.push_back(clock.nsecsElapsed() / 1e6);
    }
    if (window.Cards().ViewContactNo() != firstCard + 60)
        std::fprintf(stderr, "The moves did not happen (card %d)\n",
                     window.Cards().ViewContactNo());

    std::printf("\nMain window, %d people, %d numbers (offscreen)\n\n", counts.Contacts,
                counts.Numbers);
    std::printf("| %-44s | %14s | %12s | %s |\n", "measure", "value", "target", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(16, '-').c_str(),
                std::string(14, '-').c_str(), "-----");
    std::printf("| %-44s | %10.1f %-3s | %12s | %s |\n", "start-up to the window showing", startMs,
                "ms", "-", "");
    Row("showing the window, database open (median)", Median(shows), "ms", 300);
    Row("typing-filter key stroke (median)", Median(keys), "ms", 30);
    std::printf("| %-44s | %10.1f %-3s | %12s | %s |\n", "typing-filter key stroke (worst)",
                *std::max_element(keys.begin(), keys.end()), "ms", "-", "");
    Row("next card with its details (median)", Median(moves), "ms", 15);
    Row("memory of the card view's typing filter", filterKiB / 1024.0, "MiB", 100);
    std::printf("| %-44s | %10.1f %-3s | %12s | %s |\n", "memory added by the whole start-up",
                (afterStart - before) / 1024.0, "MiB", "-", "");
    std::printf("\n");
    return 0;
}
