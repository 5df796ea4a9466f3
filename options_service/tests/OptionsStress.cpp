// options_stress <program folder> <writer> <other writer> <rounds>: saves the
// writer's records and reads them back, round after round, through the
// options library. Every value read must be the whole value of one of the two
// writers; prints what is not and ends with 1, or 2 when a call fails.
#include "EROException.h"
#include "OptionsTestValues.h"
#include "TROBinMessage.h"
#include "TRODLLChannel.h"
#include "TRORemoteService.h"

#include <QCoreApplication>
#include <cstdio>

namespace
{
QStringList Torn(const QStringList& aFromMine, const QStringList& aFromOther)
{
    QStringList torn;
    for (const QString& field : aFromMine)
        if (aFromOther.contains(field))
            torn << field;
    return torn;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 3;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const TOptionsTestValues mine = MakeTestValues(QString::fromLocal8Bit(argv[2]));
    const TOptionsTestValues other = MakeTestValues(QString::fromLocal8Bit(argv[3]));
    const int rounds = QString::fromLocal8Bit(argv[4]).toInt();

    TROBinMessage message;
    TRODLLChannel channel(QStringLiteral("QorOptions.dll"));
    channel.SetFolder(folder);
    TRORemoteService service(message, channel);
    QStringList torn;
    try
    {
        for (int round = 0; round < rounds; ++round)
        {
            service.QueryInterface<IGetAndSetData>()->SetAllData(&mine.Asterisk, &mine.CDR,
                                                                 &mine.Common, &mine.Manager);
            const auto data = service.QueryInterface<IGetAndSetData>();
            // Each record is read once and held against both writers' values.
            const auto asterisk = data->GetAsterisk();
            const auto cdr = data->GetCDR();
            const auto common = data->GetCommon();
            const auto manager = data->GetManager();
            torn << Torn(DiffAsterisk(mine.Asterisk, *asterisk),
                         DiffAsterisk(other.Asterisk, *asterisk));
            torn << Torn(DiffCDR(mine.CDR, *cdr), DiffCDR(other.CDR, *cdr));
            torn << Torn(DiffCommon(mine.Common, *common), DiffCommon(other.Common, *common));
            torn << Torn(DiffManager(mine.Manager, *manager), DiffManager(other.Manager, *manager));
        }
    }
    catch (const EROException& error)
    {
        std::fprintf(stderr, "call failed: %s\n", error.what());
        return 2;
    }
    if (!torn.isEmpty())
    {
        std::fprintf(stderr, "torn values: %s\n", qPrintable(torn.join(", ")));
        return 1;
    }
    return 0;
}
