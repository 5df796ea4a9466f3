/*
 * Scaffolding for tests that move contacts between a database and a mail client's folder in both
 * directions. SetUp opens the database and publishes it through the global dmABSData; Import and
 * Export then build a fresh interchange from Environment(). Store, Folder and Find work directly
 * on the default mail folder, while Count, Column and the Add methods work on the database, so a
 * test can prepare one side, run a transfer and inspect the other. Factory has to be set before
 * Import or Export, because it is read when the environment is built.
 */
#pragma once

#include "TOutlookInterchange.h"
#include "TStoredContacts.h"
#include "TdmABSDataFixture.h"

#include <QDate>

using TProps = QVariantMap;

// One collected error. Environment() fills it by position, so the order of the fields must match
// the order of the ShowError arguments.
struct TShownError
{
    QString Title, Headline, Text;
};

// A copy of the empty template as the database, the vCard folder in the
// test's home as the mail client's contacts folder (or the factory a test
// sets), and errors collected instead of shown.
class InterchangeTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        // The global is set only after the tables are open, and it must point at this test's
        // module before the code under test runs.
        dmABSData = &Data();
        Data().GetIDs();
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that nothing can reach the data module
        // through the global while it goes away.
        dmABSData = nullptr;
        ABSDataTest::TearDown();
    }

    TOutlookEnvironment Environment()
    {
        TOutlookEnvironment environment = TOutlookEnvironment::Default();
        if (Factory)
            environment.ApplicationFactory = Factory;
        // The lambda holds this, so an environment must not outlive the fixture; Import and Export
        // keep theirs local.
        environment.ShowError = [this](const QString& aTitle, const QString& aHeadline,
                                       const QString& aText) {
            Errors.push_back({aTitle, aHeadline, aText});
        };
        return environment;
    }
    void Import(bool aDeleteTables = false)
    {
        TOutlookInterchange interchange(Data(), Environment());
        // The three bytes "png" stand for the picture, so no image file is needed.
        interchange.OnAnonImage = [] { return QByteArray("png"); };
        interchange.ImportFromOutlook(aDeleteTables);
    }
    void Export()
    {
        TOutlookInterchange interchange(Data(), Environment());
        interchange.ExportToOutlook();
    }

    static void Store(const TProps& aProperties, const QString& aKind = "Contact")
    {
        TStoredContacts(TOutlookEnvironment::DefaultMailFolder()).Store(aProperties, aKind);
    }
    // The contacts of the folder, by file-as name.
    static QList<TProps> Folder()
    {
        return TStoredContacts(TOutlookEnvironment::DefaultMailFolder()).Contacts();
    }
    static TProps Find(const QString& aFirstName)
    {
        return TStoredContacts(TOutlookEnvironment::DefaultMailFolder()).Find(aFirstName);
    }
    static QString Prop(const TProps& aItem, const QString& aName)
    {
        // A missing property gives an empty string, so it can't be told apart from one stored
        // empty.
        return aItem.value(aName).toString();
    }

    // The table name is pasted into the statement because SQL can't bind an identifier as a
    // parameter.
    int Count(const QString& aTable) { return Value("SELECT count(*) FROM " + aTable).toInt(); }
    // Returns the first field of each row in the order of the query; a test that compares whole
    // lists needs an ORDER BY. No rows give an empty list.
    QStringList Column(const QString& aSQL)
    {
        TABSQuery query(&Data().dbZubAbsolute);
        query.SetSQL(aSQL);
        query.Open();
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.Fields(0).AsString();
        return values;
    }
    // An empty last name is stored as NULL, not as an empty string. The result is the id the Add
    // methods below take as aContact.
    int AddPerson(const QString& aName, const QString& aLastName = QString())
    {
        Exec("INSERT INTO contacts(name, lastname) VALUES(:n, :l)",
             {{"n", aName}, {"l", aLastName.isEmpty() ? QVariant() : QVariant(aLastName)}});
        return int(LastId());
    }
    // -1 for either type stores NULL; other values, 0 included, are stored as given.
    void AddNumber(int aContact, const QString& aNumber, int aItemType, int aPhoneType)
    {
        Exec("INSERT INTO phone_numbers(contact_id, number, item_type_id, phone_type_id) "
             "VALUES(:c, :n, :i, :p)",
             {{"c", aContact},
              {"n", aNumber},
              {"i", aItemType == -1 ? QVariant() : QVariant(aItemType)},
              {"p", aPhoneType == -1 ? QVariant() : QVariant(aPhoneType)}});
    }
    // Unlike in AddNumber, -1 has no special meaning here and would be stored as a number.
    void AddNetItem(int aContact, const QString& aText, int aItemType, int aNetType)
    {
        Exec("INSERT INTO netstuff(contact_id, netitem, item_type_id, netstuff_type_id) "
             "VALUES(:c, :n, :i, :t)",
             {{"c", aContact}, {"n", aText}, {"i", aItemType}, {"t", aNetType}});
    }
    // An empty house number becomes NULL, while an empty street stays an empty string.
    void AddStreet(int aContact, const QString& aStreet, const QString& aNo, int aItemType)
    {
        Exec("INSERT INTO addresses(contact_id, street, street_no, item_type_id) "
             "VALUES(:c, :s, :n, :i)",
             {{"c", aContact},
              {"s", aStreet},
              {"n", aNo.isEmpty() ? QVariant() : QVariant(aNo)},
              {"i", aItemType}});
    }

    // Grows over all Import and Export calls of one test; nothing here empties it.
    QList<TShownError> Errors;
    // The mail client; unset: the environment's own (the vCard folder here).
    TMailApplicationFactory Factory;
};
