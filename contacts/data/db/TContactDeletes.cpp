/*
 * Runs the multi-row deletes as SQL batches, each inside one TABSTransaction that is committed
 * only after its last statement. The calls that take id text parse it to integers first and then
 * share ClearReferences, which sets the referring column to NULL. DeleteContact and
 * ClearReferences create the dataset guard before the transaction, so on every way out the
 * transaction ends first and the datasets wake up to the final state. DeleteTables works with a
 * close and a reopen callback instead of the guard.
 */
#include "TContactDeletes.h"

#include "EConvertError.h"
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTransaction.h"
#include "TDataset.h"

#include <QRegularExpression>

namespace
{
// Suspends the notifications of datasets for its lifetime and resumes them in
// reverse order, also when the batch fails.
class TSuspendedControls
{
public:
    // Null entries in the list are allowed and skipped, here and when resuming.
    explicit TSuspendedControls(const TContactDeletes::TDatasets& aDatasets) : FDatasets(aDatasets)
    {
        for (TDataset* dataset : FDatasets)
            if (dataset)
                dataset->DisableControls();
    }
    ~TSuspendedControls()
    {
        for (auto dataset = FDatasets.rbegin(); dataset != FDatasets.rend(); ++dataset)
        {
            if (!*dataset)
                continue;
            try
            {
                (*dataset)->EnableControls();
            }
            catch (...)
            {
                // Never throw from a destructor; the others are resumed still.
            }
        }
    }
    // A copy would resume the same datasets a second time and upset the balance of disable and
    // enable calls.
    TSuspendedControls(const TSuspendedControls&) = delete;
    TSuspendedControls& operator=(const TSuspendedControls&) = delete;

private:
    // A copy of the pointers only; the datasets belong to the caller and must outlive the guard.
    TContactDeletes::TDatasets FDatasets;
};

// The engine takes a limited number of parameters per statement.
constexpr int IdsPerStatement = 500;

// " IN (:id0,:id1,...)" for aCount ids, each bound as an integer.
QString InList(int aCount)
{
    // A count of 3 gives " IN (:id0,:id1,:id2)". The leading blank lets the text follow a column
    // name directly. ClearReferences never asks for 0, because it returns early when there are no
    // ids.
    QStringList names;
    for (int i = 0; i < aCount; ++i)
        names << QStringLiteral(":id%1").arg(i);
    return " IN (" + names.join(',') + ')';
}
} // namespace

TContactDeletes::TContactDeletes(TABSDatabase& aDatabase) : FDatabase(aDatabase) {}

// The whole text is checked against one pattern before any piece is converted, so a malformed list
// never yields a partial result.
TIntArray TContactDeletes::ParseIDList(const QString& aIDs)
{
    const QString text = aIDs.trimmed();
    TIntArray ids;
    if (text.isEmpty())
        return ids;
    // Accepts "()", "( )" and "(+3, -1)"; rejects "3,5" without brackets, "(3,)" and "(3,,5)".
    static const QRegularExpression listPattern(
        QStringLiteral("^\\(\\s*(?:[+-]?\\d+\\s*(?:,\\s*[+-]?\\d+\\s*)*)?\\)$"));
    if (!listPattern.match(text).hasMatch())
        throw EConvertError(QStringLiteral("'%1' is not a list of ids").arg(aIDs));
    // Drops the brackets: "(3, 5)" has 6 characters, and the 4 from position 1 are "3, 5".
    const QString inner = text.mid(1, text.size() - 2).trimmed();
    if (inner.isEmpty())
        return ids;
    for (const QString& part : inner.split(','))
    {
        // The pattern limits the form but not the size: "(2147483648)" passes it and fails here,
        // one above the largest 32-bit value.
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid id").arg(part.trimmed()));
        ids << id;
    }
    return ids;
}

void TContactDeletes::DeleteContact(int aContactID, const TDatasets& aSuspend)
{
    if (aContactID == -1)
        return;
    TSuspendedControls suspended(aSuspend);
    TABSTransaction transaction(FDatabase);
    TABSQuery query(&FDatabase);
    // All six statements use the same :id, so one SetParam serves the whole batch.
    query.SetSQL("DELETE FROM contacts WHERE id = :id;\n"
                 "DELETE FROM contact_notes WHERE contact_id = :id;\n"
                 "DELETE FROM addresses WHERE contact_id = :id;\n"
                 "DELETE FROM netstuff WHERE contact_id = :id;\n"
                 "DELETE FROM phone_numbers WHERE contact_id = :id;\n"
                 "DELETE FROM contact_categories_combo WHERE contact_id = :id");
    query.SetParam("id", aContactID);
    query.ExecSQL();
    // An exception from ExecSQL skips this line, and the transaction then ends uncommitted.
    transaction.Commit();
}

// Table and column names cannot be bound as parameters and are put into the SQL text, so callers
// must pass fixed names, as the three below do.
void TContactDeletes::ClearReferences(const TIntArray& aIDs, const QStringList& aTables,
                                      const QString& aColumn, const TDatasets& aSuspend)
{
    if (aIDs.isEmpty())
        return;
    TSuspendedControls suspended(aSuspend);
    TABSTransaction transaction(FDatabase);
    TABSQuery query(&FDatabase);
    for (const QString& table : aTables)
    {
        // Each table gets its own run over the ids: 1200 ids make chunks of 500, 500 and 200, so
        // two tables take six statements in the one transaction.
        for (qsizetype first = 0; first < aIDs.size(); first += IdsPerStatement)
        {
            const TIntArray chunk = aIDs.mid(first, IdsPerStatement);
            // Both %2 marks take the column, as in "UPDATE addresses SET city_id = NULL WHERE
            // city_id IN (:id0,:id1)". The text is rebuilt for each chunk because the last one may
            // need fewer placeholders.
            query.SetSQL(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2").arg(table, aColumn) +
                         InList(int(chunk.size())));
            // The names must match those InList generates, numbered from 0 within the chunk.
            for (int i = 0; i < chunk.size(); ++i)
                query.SetParam(QStringLiteral("id%1").arg(i), chunk[i]);
            query.ExecSQL();
        }
    }
    transaction.Commit();
}

void TContactDeletes::DeleteCities(const QString& aIDs, const TDatasets& aSuspend)
{
    // The list is parsed before ClearReferences starts, so a bad list raises its error with no
    // dataset suspended and no transaction open.
    ClearReferences(ParseIDList(aIDs), {"addresses", "phone_numbers"}, "city_id", aSuspend);
}

void TContactDeletes::DeleteCompanies(const QString& aIDs, const TDatasets& aSuspend)
{
    ClearReferences(ParseIDList(aIDs), {"contacts"}, "company_id", aSuspend);
}

void TContactDeletes::DeleteStates(const QString& aIDs, const TDatasets& aSuspend)
{
    ClearReferences(ParseIDList(aIDs), {"cities"}, "state_area_id", aSuspend);
}

QStringList TContactDeletes::EmptiedTables()
{
    return {
        "addresses",     "cities",   "companies", "contact_categories", "contact_categories_combo",
        "contact_notes", "contacts", "netstuff",  "phone_numbers",      "states_areas"};
}

void TContactDeletes::DeleteTables(const std::function<void()>& aCloseDatasets,
                                   const std::function<void()>& aReopenDatasets)
{
    // Covers the failure path only: while armed, it reopens the datasets when an exception leaves
    // the function.
    struct TReopen
    {
        const std::function<void()>& Reopen;
        bool Armed = true;
        ~TReopen()
        {
            if (!Armed || !Reopen)
                return;
            try
            {
                Reopen();
            }
            catch (...)
            {
                // The failure that brought us here is the one to report.
            }
        }
    } reopen{aReopenDatasets};

    // The guard already exists here, so a failure halfway through closing also leads to a reopen.
    if (aCloseDatasets)
        aCloseDatasets();
    {
        // The inner block ends the query and the transaction before the datasets are reopened, on
        // success and on failure alike.
        TABSTransaction transaction(FDatabase);
        TABSQuery query(&FDatabase);
        QStringList statements;
        for (const QString& table : EmptiedTables())
            statements << QStringLiteral("DELETE FROM %1").arg(table);
        query.SetSQL(statements.join(";\n"));
        query.ExecSQL();
        transaction.Commit();
    }
    // On success a failure to reopen reaches the caller.
    reopen.Armed = false;
    // The guard is disarmed before this call; if it were still armed, its destructor would run the
    // callback a second time when this one throws.
    if (aReopenDatasets)
        aReopenDatasets();
}
