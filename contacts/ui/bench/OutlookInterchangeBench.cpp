// The program's own Import From Outlook and Export To Outlook commands in the
// running program (offscreen), timed from the command to the closing
// message, through the vCard folder and, on a bus of its own, through the
// desktop's system address book. The contacts are alike: a name, a company,
// two numbers, an e-mail address, an address and a birthday. Each size
// (QOR_BENCH_SIZES, default "1000 10000") starts from an empty book:
//   folder import  N cards into the empty book
//   folder export  the N people into an empty folder
//   system export  the N people into the empty system book
//   system import  the N contacts of the system book into the emptied book
// Prints a table against the targets. Not run by CTest:
//   build/bin/outlook_interchange_bench
//   foundation/testing/with-private-bus.sh build/bin/outlook_interchange_bench
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TBenchProgram.h"
#include "TContactViewBars.h"
#include "TContactsStartup.h"
#include "TTempHome.h"
#include "TTestAddressBook.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TfrmSetGetDB.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{
QByteArray Card(int aNumber)
{
    const QByteArray n = QByteArray::number(aNumber);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-" + n + "\r\nFN:First" + n + " Last" + n +
           "\r\nN:Last" + n + ";First" + n + ";;;\r\nORG:Company " +
           QByteArray::number(aNumber % 97) + "\r\nTEL;TYPE=WORK,VOICE:+49 (30) 555 " + n +
           "\r\nTEL;TYPE=CELL:0170 " + n + "\r\nEMAIL;TYPE=INTERNET:person" + n +
           "@example.org\r\nADR;TYPE=HOME:;;Main Street " + n +
           ";Springfield;;12345;Germany\r\nBDAY:" +
           QDate(1950 + aNumber % 50, 1 + aNumber % 12, 1 + aNumber % 28)
               .toString(Qt::ISODate)
               .toLatin1() +
           "\r\nEND:VCARD\r\n";
}

// Triggers aAction and returns the seconds until the closing message shows
// (it is closed then); aHeadline gets its text.
double TimeCommand(QAction& aAction, QString& aHeadline)
{
    QElapsedTimer clock;
    double seconds = -1;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || qobject_cast<TfrmSetGetDB*>(modal) || seconds >= 0)
                             return;
                         seconds = clock.nsecsElapsed() / 1e9;
                         if (auto* box = qobject_cast<QMessageBox*>(modal))
                             aHeadline = box->text() + " / " + box->informativeText().left(200);
                         else
                             aHeadline = modal->windowTitle();
                         QTimer::singleShot(0, modal, [modal] { modal->close(); });
                     });
    watch.start();
    clock.start();
    aAction.trigger();
    watch.stop();
    return seconds >= 0 ? seconds : clock.nsecsElapsed() / 1e9;
}

void Row(const QString& aWhat, int aCount, double aSeconds, double aTarget, const QString& aTold)
{
    std::printf("| %-16s | %6d | %8.2f s | %6.0f s | %-7s | %s\n", qPrintable(aWhat), aCount,
                aSeconds, aTarget, aSeconds <= aTarget ? "met" : "NOT met",
                qPrintable(aTold.simplified().left(60)));
    std::fflush(stdout);
}

void EmptyBook(TdmABSData& aData)
{
    for (const char* table : {"contacts", "phone_numbers", "netstuff", "addresses", "companies",
                              "cities", "contact_categories_combo"})
    {
        TABSQuery query(&aData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("DELETE FROM %1").arg(table));
        query.ExecSQL();
    }
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool systemBook = TTestAddressBook::PrivateBus();
    TTempHome home;
    QApplication app(argc, argv);
    const TBenchProgram program;
    QDir().mkpath(GetDataDir());
    QFile::copy(TBenchProgram::EmptyTemplate(), GetDataDir() + "qor.ABS");
    QFile(GetDataDir() + "qor.ABS")
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    {
        // A book with someone in it: an empty one greets with its wizard.
        TABSDatabase seed;
        seed.SetFileName(GetDataDir() + "qor.ABS");
        seed.Open();
        TABSQuery query(&seed);
        query.SetSQL(QStringLiteral("INSERT INTO contacts(name) VALUES('Seed')"));
        query.ExecSQL();
    }
    TContactsStartup startup(program.Folder());
    if (!startup.Start())
        return 1;
    TfrmContactView& window = *startup.Objects().ContactView;
    TdmABSData& data = *startup.Objects().Data;
    window.show();
    QCoreApplication::processEvents();

    QList<int> sizes;
    for (const QString& size :
         qEnvironmentVariable("QOR_BENCH_SIZES", "1000 10000").split(' ', Qt::SkipEmptyParts))
        sizes << size.toInt();

    std::printf("\nImport and export commands of the running program (offscreen)%s\n\n",
                systemBook ? "" : "; the system book needs with-private-bus.sh");
    std::printf("| %-16s | %6s | %10s | %8s | %-7s | %s\n", "walk", "people", "time", "target", "",
                "closing message");
    QTemporaryDir folders;
    for (const int count : sizes)
    {
        EmptyBook(data);
        const QString folder = folders.path() + QString("/in%1").arg(count);
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
        {
            QFile file(folder + QString("/bench-%1.vcf").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(Card(i)) < 0)
                return 2;
        }
        qputenv("QOR_ADDRESS_BOOK", "folder");
        qputenv("QOR_VCARD_FOLDER", folder.toUtf8());
        QString told;
        double seconds = TimeCommand(window.Bars().actImportOutlookEx, told);
        Row("folder import", count, seconds, 10, told);

        qputenv("QOR_VCARD_FOLDER", (folders.path() + QString("/out%1").arg(count)).toUtf8());
        seconds = TimeCommand(window.Bars().actExportOutlookEx, told);
        Row("folder export", count, seconds, 10, told);

        if (!systemBook)
            continue;
        TTestAddressBook().RemoveAll();
        qputenv("QOR_ADDRESS_BOOK", "system");
        seconds = TimeCommand(window.Bars().actExportOutlookEx, told);
        Row("system export", count, seconds, 30, told);
        EmptyBook(data);
        seconds = TimeCommand(window.Bars().actImportOutlookEx, told);
        Row("system import", count, seconds, 30, told);
        TTestAddressBook().RemoveAll();
    }
    std::printf("\n");
    return 0;
}
