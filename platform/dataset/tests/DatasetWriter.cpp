// dataset_writer <file> <prefix> <count>: appends <count> companies named
// <prefix><n> through a table dataset, one post each.
#include "TABSDatabase.h"
#include "TABSTable.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

// Opens the database, then appends and posts the rows one by one. The exit code carries the
// outcome: 0 when the loop finished, 2 for a wrong argument count, 1 for a standard exception,
// whose message goes to stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    try
    {
        TABSDatabase database;
        database.SetFileName(QString::fromLocal8Bit(argv[1]));
        database.Open();
        TABSTable companies(&database);
        companies.SetTableName("companies");
        companies.Open();
        const QString prefix = QString::fromLocal8Bit(argv[2]);
        const int count = QString::fromLocal8Bit(argv[3]).toInt();
        for (int i = 0; i < count; ++i)
        {
            companies.Append();
            // Numbering starts at 0: prefix A with count 3 gives A0, A1, A2.
            companies.FieldByName("name").SetAsString(prefix + QString::number(i));
            companies.Post();
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
