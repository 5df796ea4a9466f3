// Renaming a person so that the card moves in the order and pressing Next,
// with assistive tools on: the accessibility bridge active and the window's
// accessible tree walked once, as a screen reader does. An address book of
// 300 people (QOR_BENCH_PEOPLE: another number). Needs a desktop with the
// accessibility bus, for example (one line):
//   xvfb-run -a dbus-run-session env QT_QPA_PLATFORM=xcb
//   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/bin/accessible_post_bench
// Without an active bridge it says so and measures Qt's side alone.
// Not run by CTest.
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactsStartup.h"
#include "TSampleContacts.h"
#include "TTempHome.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TBenchProgram.h"
#include "uQorOptionsUtil.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace
{
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Every accessible element under aNode, made and registered as a screen
// reader's walk makes them; returns how many.
int Walk(QAccessibleInterface* aNode)
{
    if (!aNode)
        return 0;
    int count = 1;
    for (int i = 0; i < aNode->childCount(); ++i)
        count += Walk(aNode->child(i));
    return count;
}

TfrmContactView* gWindow = nullptr;

void RenameAndNext(benchmark::State& aState)
{
    TdmABSData& data = *gWindow->Data();
    int round = 0;
    for (auto _ : aState)
    {
        gWindow->Cards().FocusContactRow(gWindow->Cards().ViewContactsCount() / 2);
        Settle();
        // From the middle to the start or the end of the order, and back.
        const QString name = round++ % 2 == 0 ? QStringLiteral("Aad %1").arg(round)
                                              : QStringLiteral("Zuzanna %1").arg(round);
        data.tblContacts.Edit();
        data.tblContacts.FieldByName("name").SetAsString(name);
        gWindow->alContactsUpdate();
        QElapsedTimer clock;
        clock.start();
        gWindow->Bars().actContactNext.trigger();
        Settle();
        aState.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
} // namespace

int main(int argc, char** argv)
{
    TTempHome home;
    QApplication app(argc, argv);
    const TBenchProgram program;
    const QString templ = TBenchProgram::EmptyTemplate();
    QDir().mkpath(GetDataDir());
    const int people = qEnvironmentVariableIntValue("QOR_BENCH_PEOPLE");
    TSampleContacts::Create(templ, GetDataDir() + "qor.ABS",
                            TSampleContacts::BookOf(people > 0 ? people : 300));

    auto startup = std::make_unique<TContactsStartup>(program.Folder());
    if (!startup->Start())
        return 1;
    gWindow = startup->Objects().ContactView;
    gWindow->resize(1280, 720);
    // The bridge comes up once it has reached the accessibility bus.
    QElapsedTimer wait;
    wait.start();
    while (!QAccessible::isActive() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    const int elements = Walk(QAccessible::queryAccessibleInterface(gWindow));
    std::printf("Accessibility %s; %d accessible elements walked; %d cards\n",
                QAccessible::isActive() ? "active" : "NOT active (Qt's side only)", elements,
                gWindow->Cards().ViewContactsCount());

    benchmark::RegisterBenchmark("RenameMovesTheCardThenNext", RenameAndNext)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    startup.reset();
    return 0;
}
