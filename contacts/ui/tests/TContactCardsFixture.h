/*
 * Gives tests of the contact cards a way to fill the program's database with people and to ask
 * what the card view shows. Rows are written straight to the database file, through a separate
 * connection or the file helpers, and not through the program's datasets. The readers at the end
 * combine the ids held by the view with values from the same file, so a test can compare the cards
 * with the stored data. A ready-made list of people serves as common sample data.
 */
#pragma once

#include "TABSDatabase.h"
#include "TAddressCardView.h"
#include "TContactPanel.h"
#include "TContactViewCards.h"
#include "TContactsStartup.h"
#include "TDBDateTimeEdit.h"
#include "TDBTextEdit.h"
#include "TModalDialogSpy.h"
#include "TProgramTest.h"
#include "TRegistry.h"
#include "TTagCloud.h"
#include "TTagPanel.h"
#include "TTempHome.h"
#include "TTestStatements.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "uAddressText.h"
#include "uNetItemLink.h"
#include "uPaneltags.h"
#include "uQorOptionsUtil.h"
#include "uReadableColor.h"
#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

// A person to insert, with company and tag given by name; AddPeople turns the names into rows and
// ids.
struct TPerson
{
    QString Name;
    QString LastName;
    QString Company; // empty: none
    QString Tag;     // empty: none
};

// The program's start-up on a database holding the people given.
class ContactCardsTest : public TProgramTest
{
protected:
    void SetUp() override
    {
        TProgramTest::SetUp();
        if (HasFatalFailure())
            return;
    }

    // Appends the people in list order and closes its connection at the end. Companies are not
    // looked up first, so two people with the same company name each insert a row for it, whereas
    // a tag is reused.
    static void AddPeople(const QList<TPerson>& aPeople)
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        for (const TPerson& person : aPeople)
        {
            // Stays a null variant for an empty company name, so company_id is stored as NULL.
            QVariant company;
            if (!person.Company.isEmpty())
                company =
                    sql.Exec("INSERT INTO companies (name) VALUES (:n)", {{"n", person.Company}});
            const qint64 id =
                sql.Exec("INSERT INTO contacts (name, lastname, company_id) VALUES (:n, :l, :c)",
                         {{"n", person.Name}, {"l", person.LastName}, {"c", company}});
            if (person.Tag.isEmpty())
                continue;
            // In the sample list "Friends" is inserted for Ada and found again for Ölaf, so the
            // five people give two tags and three links.
            QVariant tag =
                sql.Value("SELECT id FROM contact_categories WHERE name = :n", {{"n", person.Tag}});
            if (tag.isNull())
                tag = sql.Exec("INSERT INTO contact_categories (name) VALUES (:n)",
                               {{"n", person.Tag}});
            sql.Exec("INSERT INTO contact_categories_combo (contact_id, category_id) "
                     "VALUES (:c, :t)",
                     {{"c", id}, {"t", tag}});
        }
        database.Close();
    }
    // The name is placed in the SQL text as it stands, so it must not contain a single quote.
    static int TagId(const QString& aName)
    {
        return FileValue("SELECT id FROM contact_categories WHERE name = '" + aName + "'").toInt();
    }

    // Ada with a business number "555 0100" and the web site
    // "www.example.org"; gives her id.
    static QVariant AddAdaWithNumberAndWebSite()
    {
        // She gets neither company nor tag. Her id is then looked up by first name, so the
        // database should hold no other Ada.
        AddPeople({{"Ada", "Lovelace", "", ""}});
        const QVariant ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'");
        FileExec("INSERT INTO phone_numbers (contact_id, number, item_type_id, phone_type_id) "
                 "VALUES (:c, '555 0100', (SELECT min(id) FROM item_types), "
                 "(SELECT min(id) FROM phone_types))",
                 {{"c", ada}});
        FileExec("INSERT INTO netstuff (contact_id, netitem, item_type_id, netstuff_type_id) "
                 "VALUES (:c, 'www.example.org', (SELECT min(id) FROM item_types), "
                 "(SELECT id FROM netstuff_types WHERE name = 'Website'))",
                 {{"c", ada}});
        return ada;
    }

    // Counts the contact's tag links in the file; a person added without a tag has 0.
    static int LinksOf(int aContactID)
    {
        return FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = :c",
                         {{"c", aContactID}})
            .toInt();
    }

    // The id of the card the view shows focused.
    int ShownContactID() const
    {
        // The focused card is a position in the view's id list, not an id. The range check gives
        // -1 when no card is focused or the position lies outside the list.
        const int shown = Window().Cards().ViewContactNo();
        const TIntArray ids = Window().Cards().ViewContactIds();
        return shown >= 0 && shown < ids.size() ? ids[shown] : -1;
    }

    // Follows the order of the view, but reads each name from the file, so a rename shows up here
    // once it has been stored, whatever the card displays.
    QStringList ShownNames()
    {
        QStringList names;
        for (int id : Window().Cards().ViewContactIds())
            names << FileValue("SELECT name FROM contacts WHERE id = " + QString::number(id))
                         .toString();
        return names;
    }
};

// Cards come in the order of the name index (code points: "Zed" before "Émile").
inline const QList<TPerson> People = {
    {"Ada", "Lovelace", "Analytical Engines", "Friends"},
    {"Bob", "Marley", "", "Music"},
    {"Émile", "Zola", "100% Paper_Mill", ""},
    {"Ölaf", "Öberg", "", "Friends"},
    {"Zed", "Quist", "Quiet Ltd", ""},
};
