// Reading and walking a table of 100 000 rows, as the contact cards do on open.
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
// Fills one table in a temporary folder on first use and shares it between calls; each timed
// iteration opens a dataset on it, walks it by index and closes it.
struct TBigDatabase
{
    // Declared before Database, so destroyed after it: the folder outlives the database object
    // using it.
    QTemporaryDir Dir;
    TABSDatabase Database;

    TBigDatabase()
    {
        Database.SetFileName(Dir.filePath("big.ABS"));
        Database.SetCreateIfMissing(true);
        Database.Open();
        TABSQuery fill(&Database);
        // 7919 shares no factor with 100000, so the names are distinct but scattered: i = 1 gives
        // N007919, i = 13 gives N002947. Index order thus differs from insertion order.
        fill.SetSQL("CREATE TABLE contacts (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "name NVARCHAR(20) NOT NULL, lastname NVARCHAR(30), company_id INTEGER);"
                    "CREATE INDEX IDX_CONTACTS_NAME_LASTNAME ON contacts (name, lastname);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 100000) INSERT INTO contacts (name, lastname, company_id) "
                    "SELECT printf('N%06d', (i * 7919) % 100000), 'Last', i % 50 FROM n");
        fill.ExecSQL();
    }
};

TBigDatabase& Big()
{
    // Built on the first call, which OpenAndWalk makes before its timed loop.
    static TBigDatabase database;
    return database;
}

void OpenAndWalk(benchmark::State& aState)
{
    TABSTable contacts(&Big().Database);
    contacts.SetTableName("contacts");
    contacts.SetIndexName("IDX_CONTACTS_NAME_LASTNAME");
    contacts.AddCalculatedField("calc_name", ftWideString, 100);
    contacts.OnCalcFields = [](TDataset& aDataSet)
    {
        aDataSet.FieldByName("calc_name")
            .SetAsString(aDataSet.FieldByName("name").AsString() + " " +
                         aDataSet.FieldByName("lastname").AsString());
    };
    for (auto _ : aState)
    {
        contacts.Open();
        qint64 sum = 0;
        TField& company = contacts.FieldByName("company_id");
        for (contacts.First(); !contacts.Eof(); contacts.Next())
            sum += company.AsInteger();
        // Keeps the compiler from discarding the sum, 2450000 for a full walk.
        benchmark::DoNotOptimize(sum);
        contacts.Close();
    }
    // Must match the row count of the fill, or the reported rate is wrong.
    aState.SetItemsProcessed(aState.iterations() * 100000);
}
BENCHMARK(OpenAndWalk)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so it spans the whole benchmark run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
