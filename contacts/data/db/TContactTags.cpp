/*
 * Reads and changes the rows of contact_categories_combo, one SQL statement per call and without
 * any cached state. The three changing methods hand their SQL to Exec, which binds the ids by
 * parameter name, while ContactsWithTag runs its own query and collects the result.
 */
#include "TContactTags.h"

#include "TABSDatabase.h"
#include "TABSQuery.h"

TContactTags::TContactTags(TABSDatabase& aDatabase) : FDatabase(aDatabase) {}

void TContactTags::AddTag(int aContactID, int aTagID)
{
    // The SELECT has no FROM, so it yields one row, or none when the pair is already stored. Check
    // and insert are thus a single statement, and adding an existing link succeeds without effect.
    Exec(QStringLiteral("INSERT INTO contact_categories_combo (contact_id, category_id) "
                        "SELECT :contact_id, :category_id WHERE NOT EXISTS "
                        "(SELECT 1 FROM contact_categories_combo WHERE contact_id = "
                        ":contact_id AND category_id = :category_id)"),
         aContactID, aTagID);
}

void TContactTags::RemoveTag(int aContactID, int aTagID)
{
    Exec(QStringLiteral("DELETE FROM contact_categories_combo "
                        "WHERE contact_id = :contact_id AND category_id = :category_id"),
         aContactID, aTagID);
}

void TContactTags::ClearTags(int aContactID)
{
    // The statement has no :category_id, and -1 tells Exec not to bind one.
    Exec(QStringLiteral("DELETE FROM contact_categories_combo WHERE contact_id = :contact_id"),
         aContactID, -1);
}

QSet<int> TContactTags::ContactsWithTag(int aTagID)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(QStringLiteral(
        "SELECT contact_id FROM contact_categories_combo WHERE category_id = :category_id"));
    query.SetParam(QStringLiteral("category_id"), aTagID);
    query.Open();
    QSet<int> ids;
    for (int row = 0; row < query.RecordCount(); ++row)
        ids.insert(query.RowValue(row, 0).toInt());
    query.Close();
    return ids;
}

// Since -1 stands for "no tag parameter", AddTag and RemoveTag need a real tag id; with -1 their
// :category_id would stay unbound.
void TContactTags::Exec(const QString& aSql, int aContactID, int aTagID)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    query.SetParam(QStringLiteral("contact_id"), aContactID);
    if (aTagID != -1)
        query.SetParam(QStringLiteral("category_id"), aTagID);
    query.ExecSQL();
}
