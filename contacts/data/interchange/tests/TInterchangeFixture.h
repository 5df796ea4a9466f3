/*
 * Lets a test fill a contacts database and a card folder, run an import or export between them,
 * and read both sides back as plain strings. Each Import() or Export() builds a new interchange on
 * the same database with what Environment() returns, so a test sets Factory before it calls them.
 * What would be shown to the user lands in Errors and Reports, which keep growing through a test:
 * after an export and an import, the import's report is Reports[1]. Describe() turns one person
 * into text without the row ids, so that people can be compared although an import gave them new
 * rows.
 */
#pragma once

#include "TOutlookInterchange.h"
#include "TStoredContacts.h"
#include "TdmABSDataFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <tuple>

using TProps = QVariantMap;

// The members stand in the order in which the callbacks of Environment() fill them; as they share
// one type, a changed order would swap texts without a compiler error.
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
        Data().GetIDs();
    }

    // Starts from the default environment and replaces only the parts a test has to watch. The
    // callbacks hold this, so the returned environment must not be used after the fixture is gone.
    TOutlookEnvironment Environment()
    {
        TOutlookEnvironment environment = TOutlookEnvironment::Default();
        if (Factory)
            environment.ApplicationFactory = Factory;
        environment.ShowError = [this](const QString& aTitle, const QString& aHeadline,
                                       const QString& aText) {
            Errors.push_back({aTitle, aHeadline, aText});
        };
        environment.ShowInfo = [this](const QString& aTitle, const QString& aHeadline,
                                      const QString& aText) {
            Reports.push_back({aTitle, aHeadline, aText});
        };
        return environment;
    }
    // With aDeleteTables set, people found afterwards can have come only from the cards, which is
    // what a round-trip test needs; without it the import has to recognise the people already
    // there.
    void Import(bool aDeleteTables = false)
    {
        TOutlookInterchange interchange(Data(), Environment());
        interchange.OnAnonImage = [] { return QByteArray("png"); };
        interchange.ImportFromOutlook(aDeleteTables);
    }
    void Export()
    {
        TOutlookInterchange interchange(Data(), Environment());
        interchange.ExportToOutlook();
    }

    // Writes a card file into the folder as another program wrote it.
    static void WriteCard(const QString& aName, const QByteArray& aData)
    {
        const QString folder = TOutlookEnvironment::DefaultMailFolder();
        QDir().mkpath(folder);
        QFile file(folder + "/" + aName);
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // runs on without the card.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aData);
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
    // A property the item lacks gives an empty string, so a test cannot tell it from one that is
    // there but empty.
    static QString Prop(const TProps& aItem, const QString& aName)
    {
        return aItem.value(aName).toString();
    }

    int Count(const QString& aTable) { return Value("SELECT count(*) FROM " + aTable).toInt(); }
    // Gives the first column of the result, row by row in the order of the query. A test that
    // expects several rows therefore needs an ORDER BY.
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
    // An empty last name is stored as NULL. The id returned is that of the last insert, so nothing
    // may be inserted between the two statements.
    int AddPerson(const QString& aName, const QString& aLastName = QString())
    {
        Exec("INSERT INTO contacts(name, lastname) VALUES(:n, :l)",
             {{"n", aName}, {"l", aLastName.isEmpty() ? QVariant() : QVariant(aLastName)}});
        return int(LastId());
    }
    // A type of -1 is stored as NULL and appears in Describe() as "-". Country, city and extension
    // are not set; a test that needs them updates the row afterwards.
    void AddNumber(int aContact, const QString& aNumber, int aItemType, int aPhoneType)
    {
        Exec("INSERT INTO phone_numbers(contact_id, number, item_type_id, phone_type_id) "
             "VALUES(:c, :n, :i, :p)",
             {{"c", aContact},
              {"n", aNumber},
              {"i", aItemType == -1 ? QVariant() : QVariant(aItemType)},
              {"p", aPhoneType == -1 ? QVariant() : QVariant(aPhoneType)}});
    }
    void AddNetItem(int aContact, const QString& aText, int aItemType, int aNetType)
    {
        Exec("INSERT INTO netstuff(contact_id, netitem, item_type_id, netstuff_type_id) "
             "VALUES(:c, :n, :i, :t)",
             {{"c", aContact}, {"n", aText}, {"i", aItemType}, {"t", aNetType}});
    }
    // An empty house number is stored as NULL, and the row has no city, state or country until a
    // caller updates it.
    void AddStreet(int aContact, const QString& aStreet, const QString& aNo, int aItemType)
    {
        Exec("INSERT INTO addresses(contact_id, street, street_no, item_type_id) "
             "VALUES(:c, :s, :n, :i)",
             {{"c", aContact},
              {"s", aStreet},
              {"n", aNo.isEmpty() ? QVariant() : QVariant(aNo)},
              {"i", aItemType}});
    }

    // A person with every field the export writes and the import reads, each
    // kind of number, net item and address once (the mail client holds one
    // of each); returns the id.
    int AddEveryField()
    {
        const int id = AddPerson("Ann", "Smith");
        Exec("INSERT INTO companies(name) VALUES('Smith & Co.')");
        // LastId() is still the company just inserted, which links it to the person; the person's
        // own id had to be kept in id before that insert.
        Exec("UPDATE contacts SET middlename = 'Marie', nickname = 'Annie', title = 'Dr.', "
             "spouse = 'Bob', job_title = 'Head of Sales', proffesion = 'Engineer', "
             "hobby = 'Chess', birthday = :b, company_id = :c WHERE id = :id",
             {{"b", QDate(1970, 5, 6)}, {"c", LastId()}, {"id", id}});
        const int priv = Data().PrivateID();
        const int business = Data().BusinessID();
        const std::tuple<const char*, int, int> numbers[] = {
            {"555 0101", priv, Data().FixID()},
            {"0170 555 0102", priv, Data().MobileId()},
            {"555 0103", priv, Data().FaxID()},
            {"555 0201", business, Data().FixID()},
            {"0171 555 0202", business, Data().MobileId()},
            {"555 0203", business, Data().FaxID()},
            {"555 0301", priv, -1},
            {"555 0302", business, -1}};
        for (const auto& [number, item, phone] : numbers)
            AddNumber(id, number, item, phone);
        Exec("UPDATE phone_numbers SET extension = '12' WHERE number = '555 0201'");
        AddNetItem(id, "ann@example.org", priv, Data().EmailID());
        AddNetItem(id, "ann.smith@example.org", priv, Data().EmailID());
        AddNetItem(id, "https://ann.example.org", priv, Data().WebsiteID());
        AddNetItem(id, "https://smith.example.com", business, Data().WebsiteID());
        AddNetItem(id, "ftp.example.org", priv, Data().FTPID());
        const int country = Value("SELECT id FROM countries ORDER BY name LIMIT 1").toInt();
        Exec("INSERT INTO states_areas(name) VALUES('Lakeland')");
        // Read before the loop, as the city and address inserts there change LastId().
        const int state = int(LastId());
        const std::tuple<const char*, const char*, const char*, const char*, int> addresses[] = {
            {"Main Street", "12", "Springfield", "12345", priv},
            {"Harbour Road", "3a", "Shelbyville", "54321", priv},
            {"Office Park", "7", "Capital City", "11111", business}};
        for (const auto& [street, no, city, zip, item] : addresses)
        {
            Exec("INSERT INTO cities(name, zip_code, country_id, state_area_id) "
                 "VALUES(:n, :z, :k, :s)",
                 {{"n", city}, {"z", zip}, {"k", country}, {"s", state}});
            const int cityID = int(LastId());
            AddStreet(id, street, no, item);
            // LastId() now means the address AddStreet() inserted, no longer the city. Country and
            // state go into the address too, since Describe() reads them from there and not
            // through the city.
            Exec("UPDATE addresses SET city_id = :c, country_id = :k, state_area_id = :s "
                 "WHERE id = :id",
                 {{"c", cityID}, {"k", country}, {"s", state}, {"id", LastId()}});
        }
        return id;
    }

    // Everything the interchange carries of one person, one line per field
    // or child row, child rows sorted: compared before and after a round trip
    // and against the expected values of the golden cards.
    QStringList Describe(int aContactID)
    {
        // The name of a type id: item types in column kind 'i', phone types
        // in 'p', net-item types in 'n'.
        const auto type = [this](char aKind, const QVariant& aID)
        {
            if (aID.isNull())
                return QString("-");
            const int id = aID.toInt();
            const QList<std::pair<int, const char*>> names =
                aKind == 'i' ? QList<std::pair<int, const char*>>{{Data().BusinessID(), "Business"},
                                                                  {Data().PrivateID(), "Private"}}
                : aKind == 'p' ? QList<std::pair<int, const char*>>{{Data().FixID(), "Fix"},
                                                                    {Data().MobileId(), "Mobile"},
                                                                    {Data().FaxID(), "Fax"}}
                               : QList<std::pair<int, const char*>>{{Data().EmailID(), "Email"},
                                                                    {Data().WebsiteID(), "Website"},
                                                                    {Data().FTPID(), "FTP"}};
            for (const auto& [known, name] : names)
                if (known == id)
                    return QString(name);
            return QString::number(id);
        };
        QStringList lines;
        // aKinds: per column after the first, a type kind or ' ' for a plain value.
        const auto rows = [&](const QString& aSQL, const QByteArray& aKinds)
        {
            // The first column is the label of the line, the rest are its values. With the kinds "
            // ip" the number and extension stay plain and the two type columns are named: "phone:
            // 555 0201 | 12 | Business | Fix". Columns beyond the end of aKinds are plain too, so
            // an empty string will do for the person.
            TABSQuery query(&Data().dbZubAbsolute);
            query.SetSQL(aSQL);
            query.SetParam("id", aContactID);
            query.Open();
            QStringList found;
            for (query.First(); !query.Eof(); query.Next())
            {
                QStringList values;
                for (int i = 1; i < query.FieldCount(); ++i)
                    values << (i - 1 < aKinds.size() && aKinds[i - 1] != ' '
                                   ? type(aKinds[i - 1], query.Fields(i).Value())
                                   : query.Fields(i).AsString());
                found << query.Fields(0).AsString() + ": " + values.join(" | ");
            }
            // Rows come in no fixed order and ids differ after an import, so each group is sorted
            // by its text; the groups keep the order of the calls below.
            found.sort();
            lines << found;
        };
        // date() drops a time of day, so that two birthdays on the same date read alike. The LEFT
        // JOIN keeps a person without a company.
        rows("SELECT 'person', p.name, p.lastname, p.middlename, p.nickname, p.title, p.spouse, "
             "p.job_title, p.proffesion, p.hobby, c.name, date(p.birthday) FROM contacts p "
             "LEFT JOIN companies c ON c.id = p.company_id WHERE p.id = :id",
             "");
        rows("SELECT 'tag', t.name FROM contact_categories_combo x "
             "JOIN contact_categories t ON t.id = x.category_id WHERE x.contact_id = :id",
             "");
        rows("SELECT 'phone', number, extension, item_type_id, phone_type_id "
             "FROM phone_numbers WHERE contact_id = :id",
             "  ip");
        rows("SELECT 'net', netitem, item_type_id, netstuff_type_id FROM netstuff "
             "WHERE contact_id = :id",
             " in");
        rows("SELECT 'address', a.street, a.street_no, c.name, c.zip_code, s.name, k.name, "
             "a.item_type_id FROM addresses a LEFT JOIN cities c ON c.id = a.city_id "
             "LEFT JOIN states_areas s ON s.id = a.state_area_id "
             "LEFT JOIN countries k ON k.id = a.country_id WHERE a.contact_id = :id",
             "      i");
        return lines;
    }
    // Describe() of every person, by name and last name.
    QMap<QString, QStringList> DescribeAll()
    {
        QMap<QString, QStringList> people;
        TABSQuery query(&Data().dbZubAbsolute);
        // Joining NULL with || gives NULL, so a missing last name needs coalesce(); the blank it
        // leaves at the end is trimmed below, and "Ann " becomes "Ann".
        query.SetSQL("SELECT id, name || ' ' || coalesce(lastname, '') FROM contacts");
        query.Open();
        // The ids are collected and the query closed before Describe() opens queries of its own.
        QList<std::pair<int, QString>> ids;
        for (query.First(); !query.Eof(); query.Next())
            ids.append({query.Fields(0).AsInteger(), query.Fields(1).AsString().trimmed()});
        query.Close();
        // insert() replaces an entry with the same key: of two people with one name only the last
        // remains, so tests with namesakes call Describe() by id.
        for (const auto& [id, name] : ids)
            people.insert(name, Describe(id));
        return people;
    }

    QList<TShownError> Errors;
    QList<TShownError> Reports;
    // The mail client; unset: the environment's own (the vCard folder here).
    TMailApplicationFactory Factory;
};
