/*
 * Gives each test a database and a search cache of its own, with helpers to fill the live tables
 * and to read results in a form that compares easily. The Add helpers write only to the live
 * tables; a search sees their rows once the cache has been rebuilt. Search turns the row numbers
 * of the cache's answer into full rows, while PlainRows gets its answer from the cache's plain
 * search statement, as the reference to compare with.
 */
#pragma once

#include "TABSQuery.h"
#include "TABSTransaction.h"
#include "TContactsTestDatabase.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

// What a search found, every row read: the rows in the results order, their
// count (items) and the count of distinct names among them (contacts).
struct TSearchResult
{
    std::vector<TSearchRow> Rows;
    int ItemCount = 0;
    int NameCount = 0;
};

// Find gives places in the cache's index, not the rows themselves, so each is read through Index()
// here, before a later build can change what the places mean.
inline TSearchResult Search(TSearchCache& aCache, const QString& aText)
{
    TSearchResult result;
    const TSearchIndex::TFound found = aCache.Find(aText);
    for (quint32 row : found.Rows)
        result.Rows.push_back(aCache.Index().Row(row));
    result.ItemCount = int(found.Rows.size());
    result.NameCount = found.NameCount;
    return result;
}

class SearchCacheTest : public ::testing::Test
{
protected:
    // Returns the new contact's id, which AddNumber takes as the owner. An argument left out is a
    // null QVariant, a missing value, which is not the same as an empty text.
    int AddContact(const QString& aName, const QVariant& aLastName = {},
                   const QVariant& aMiddleName = {}, const QVariant& aNickname = {},
                   const QVariant& aCompanyID = {})
    {
        return int(FDb.Exec("INSERT INTO contacts (name, lastname, middlename, nickname, "
                            "company_id) VALUES (:n, :l, :m, :k, :c)",
                            {{"n", aName},
                             {"l", aLastName},
                             {"m", aMiddleName},
                             {"k", aNickname},
                             {"c", aCompanyID}}));
    }
    // Types left out show as -1 in the rows found, and such rows sort first under their name.
    int AddNumber(int aContactID, const QString& aNumber, const QVariant& aExtension = {},
                  const QVariant& aCountryID = {}, const QVariant& aCityID = {},
                  const QVariant& aItemTypeID = {}, const QVariant& aPhoneTypeID = {})
    {
        return int(FDb.Exec("INSERT INTO phone_numbers (number, extension, contact_id, "
                            "country_id, city_id, item_type_id, phone_type_id) "
                            "VALUES (:n, :e, :c, :co, :ci, :it, :pt)",
                            {{"n", aNumber},
                             {"e", aExtension},
                             {"c", aContactID},
                             {"co", aCountryID},
                             {"ci", aCityID},
                             {"it", aItemTypeID},
                             {"pt", aPhoneTypeID}}));
    }
    // aCount people of last name aLastName with a number each, in one transaction.
    void AddPeople(int aCount, const QString& aLastName)
    {
        TABSTransaction transaction(FDb.Database());
        // Person 12 becomes "New 12" with the number "12", so a search for digits can find a row
        // by name and by number at once.
        for (int i = 0; i < aCount; ++i)
            AddNumber(AddContact(QStringLiteral("New %1").arg(i), aLastName), QString::number(i));
        transaction.Commit();
    }
    // Sample people and numbers, as the generator makes them.
    void FillSample(int aContacts, int aNumbers)
    {
        TSampleContacts::TCounts counts;
        counts.Contacts = aContacts;
        counts.Numbers = aNumbers;
        // Writes through the file's name and not through FDb's connection.
        TSampleContacts::Fill(FDb.FileName(), counts);
    }
    int TypeID(const QString& aTable, const QString& aName)
    {
        // A table name cannot be bound as a parameter, so it is joined into the SQL; the searched
        // name is bound.
        return FDb.Value("SELECT id FROM " + aTable + " WHERE name = :n", {{"n", aName}}).toInt();
    }
    QByteArray Picture(const QString& aTable, int aID)
    {
        return FDb.Value("SELECT picture FROM " + aTable + " WHERE id = :id", {{"id", aID}})
            .toByteArray();
    }
    static QStringList Names(const TSearchResult& aResult)
    {
        QStringList names;
        // One entry for each row, repeats included, so a comparison checks the order and the count
        // together.
        for (const TSearchRow& row : aResult.Rows)
            names << row.Name;
        return names;
    }
    static QStringList Numbers(const TSearchResult& aResult)
    {
        QStringList numbers;
        for (const TSearchRow& row : aResult.Rows)
            numbers << row.Number;
        return numbers;
    }

    // Declared before FCache, which is built on its connection: members are made in this order and
    // destroyed in reverse, so the database outlives the cache.
    TContactsTestDatabase FDb;
    TSearchCache FCache{FDb.Database()};
};

// What the plain scan of the table finds for aText: the rows' ids in its
// order and their distinct names.
struct TPlainRows
{
    std::vector<qint64> IDs;
    QSet<QString> Names;
};
inline TPlainRows PlainRows(TContactsTestDatabase& aDb, const QString& aText)
{
    // The cache itself supplies the statement and turns the text into the pattern, so the tests
    // need no matching rules of their own.
    const TSearchStatement plain = TSearchCache::PlainSearchStatement(aText);
    TABSQuery query(&aDb.Database());
    query.SetSQL(plain.SQL);
    query.SetParam("pattern", plain.Params.value("pattern"));
    query.Open();
    TPlainRows rows;
    for (int row = 0; row < query.RecordCount(); ++row)
    {
        // The statement's first column is the row's id, its second the composed name.
        rows.IDs.push_back(query.RowValue(row, 0).toLongLong());
        // A set keeps a repeated name once, so its size is the name count to expect.
        rows.Names.insert(query.RowValue(row, 1).toString());
    }
    return rows;
}

inline std::vector<qint64> PlainIDs(TContactsTestDatabase& aDb, const QString& aText)
{
    return PlainRows(aDb, aText).IDs;
}

inline std::vector<qint64> FoundIDs(TSearchCache& aCache, const QString& aText)
{
    std::vector<qint64> ids;
    for (const TSearchRow& row : Search(aCache, aText).Rows)
        ids.push_back(row.ID);
    return ids;
}
