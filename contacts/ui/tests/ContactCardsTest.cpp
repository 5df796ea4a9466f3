#include "TABSDatabase.h"
#include "TAddressCardView.h"
#include "TContactPanel.h"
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

namespace
{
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

    static void AddPeople(const QList<TPerson>& aPeople)
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        for (const TPerson& person : aPeople)
        {
            QVariant company;
            if (!person.Company.isEmpty())
                company =
                    sql.Exec("INSERT INTO companies (name) VALUES (:n)", {{"n", person.Company}});
            const qint64 id =
                sql.Exec("INSERT INTO contacts (name, lastname, company_id) VALUES (:n, :l, :c)",
                         {{"n", person.Name}, {"l", person.LastName}, {"c", company}});
            if (person.Tag.isEmpty())
                continue;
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
    static int TagId(const QString& aName)
    {
        return FileValue("SELECT id FROM contact_categories WHERE name = '" + aName + "'").toInt();
    }

    // Ada with a business number "555 0100" and the web site
    // "www.example.org"; gives her id.
    static QVariant AddAdaWithNumberAndWebSite()
    {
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

    static int LinksOf(int aContactID)
    {
        return FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = :c",
                         {{"c", aContactID}})
            .toInt();
    }

    // The id of the card the view shows focused.
    static int ShownContactID()
    {
        const int shown = Window().ViewContactNo();
        const TIntArray ids = Window().ViewContactIds();
        return shown >= 0 && shown < ids.size() ? ids[shown] : -1;
    }

    QStringList ShownNames()
    {
        QStringList names;
        for (int id : Window().ViewContactIds())
            names << FileValue("SELECT name FROM contacts WHERE id = " + QString::number(id))
                         .toString();
        return names;
    }
};

// Cards come in the order of the name index (code points: "Zed" before "Émile").
const QList<TPerson> People = {
    {"Ada", "Lovelace", "Analytical Engines", "Friends"},
    {"Bob", "Marley", "", "Music"},
    {"Émile", "Zola", "100% Paper_Mill", ""},
    {"Ölaf", "Öberg", "", "Friends"},
    {"Zed", "Quist", "Quiet Ltd", ""},
};

struct TFilterCase
{
    const char* Name;
    QString Typed;
    QString Tag;
    QStringList Shown;
    QString ClearCaption;
};

class FilterTest : public ContactCardsTest, public ::testing::WithParamInterface<TFilterCase>
{
};
} // namespace

TEST_P(FilterTest, TypingAndTagFiltersLeaveTheirCardsAndCaptions)
{
    AddPeople(People);
    AddPeople({{"Nobody", "", "", "Lonely"}});
    {
        // A tag nobody carries.
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements(database).Exec("DELETE FROM contact_categories_combo WHERE category_id = "
                                       "(SELECT id FROM contact_categories WHERE name = 'Lonely')");
        TTestStatements(database).Exec("DELETE FROM contacts WHERE name = 'Nobody'");
    }
    StartProgram();
    const TFilterCase& c = GetParam();
    if (!c.Tag.isEmpty())
        Window().SetTagFilter(TagId(c.Tag), c.Tag);
    Window().beContacts->setText(c.Typed);
    EXPECT_EQ(ShownNames(), c.Shown);
    EXPECT_EQ(Window().dxBSViewCount->text(), QString("ViewCount: %1").arg(c.Shown.size()));
    EXPECT_EQ(Window().dxBSCount->text(), "Count: 5");
    EXPECT_EQ(Window().cxBtnClearTags->text(), c.ClearCaption);
    EXPECT_EQ(Window().dxBSTypingText->text(), c.Typed);
    EXPECT_EQ(Window().dxBSTagText->text(), c.Tag);
    // Clearing every filter shows every card again.
    Window().ClearAllFilters();
    EXPECT_EQ(Window().ViewContactsCount(), 5);
    EXPECT_TRUE(Window().beContacts->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    ::testing::Values(
        TFilterCase{"Nothing", "", "", {"Ada", "Bob", "Zed", "Émile", "Ölaf"}, "No Tag Selected"},
        TFilterCase{"TypedName", "lov", "", {"Ada"}, "No Tag Selected"},
        TFilterCase{"TypedCompany", "quiet", "", {"Zed"}, "No Tag Selected"},
        TFilterCase{"NonAsciiIgnoresCase", "öBER", "", {"Ölaf"}, "No Tag Selected"},
        TFilterCase{"PercentIsAWildcard",
                    "%",
                    "",
                    {"Ada", "Bob", "Zed", "Émile", "Ölaf"},
                    "No Tag Selected"},
        TFilterCase{"UnderscoreIsOneCharacter", "b_b", "", {"Bob"}, "No Tag Selected"},
        TFilterCase{"MatchesNothing", "xyzzy", "", {}, "No Tag Selected"},
        TFilterCase{"TagOnly", "", "Friends", {"Ada", "Ölaf"}, "Clear Tag: Friends"},
        TFilterCase{"TagAndTyping", "ada", "Friends", {"Ada"}, "Clear Tag: Friends"},
        TFilterCase{"TagWithoutLinks",
                    "",
                    "Lonely",
                    {"Ada", "Bob", "Zed", "Émile", "Ölaf"},
                    "No Tag Selected"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ContactCardsTest, ShowContactFindsFilteredOutPeopleAndReportsMissingOnes)
{
    AddPeople(People);
    StartProgram();
    const int zed = FileValue("SELECT id FROM contacts WHERE name = 'Zed'").toInt();
    Window().beContacts->setText("ada");
    ASSERT_EQ(Window().ViewContactsCount(), 1);
    Window().ShowContact(zed);
    EXPECT_FALSE(Window().AnyFilterActive());
    EXPECT_EQ(Window().CurrentContactID(), zed);
    EXPECT_EQ(FSpy.Count(), 0);

    Window().ShowContact(-3);
    EXPECT_EQ(FSpy.Count(), 0);
    EXPECT_EQ(Window().CurrentContactID(), zed);

    TSelectedSearchRecord missing;
    missing.ContactID = 9999;
    missing.Name = "Gone Person";
    Window().ShowContact(missing);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Looking for Contact");
    EXPECT_EQ(FSpy.Last().Text, "Cannot locate Contact: Gone Person");
    Window().ShowContact(9999);
    EXPECT_EQ(FSpy.Last().Text, "Cannot locate Contact: 9999");
}

TEST_F(ContactCardsTest, NewContactClearsTheFiltersAndBecomesCurrent)
{
    AddPeople(People);
    StartProgram();
    Window().beContacts->setText("xyzzy");
    ASSERT_EQ(Window().ViewContactsCount(), 0);
    Window().actContactNew.trigger();
    EXPECT_FALSE(Window().AnyFilterActive());
    EXPECT_EQ(Window().DataContactsCount(), 6);
    const int id = Window().CurrentContactID();
    ASSERT_NE(id, -1);
    EXPECT_EQ(FileValue("SELECT name FROM contacts WHERE id = " + QString::number(id)),
              "New Contact");
    EXPECT_FALSE(
        FileValue("SELECT picture FROM contacts WHERE id = " + QString::number(id)).isNull());
}

TEST_F(ContactCardsTest, DeleteAnsweredWithCancelKeepsEverything)
{
    AddPeople(People);
    StartProgram();
    FSpy.AnswerWithButton("Cancel");
    Window().actContactDelete.trigger();
    EXPECT_EQ(Window().DataContactsCount(), 5);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
}

TEST_F(ContactCardsTest, DeletingTheLastShownCardRemovesItsDetailsAndClearsTheFilters)
{
    AddPeople(People);
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    StartProgram();
    Window().beContacts->setText("lovelace");
    ASSERT_EQ(Window().CurrentContactID(), ada);
    FSpy.AnswerWithButton("OK");
    Window().actContactDelete.trigger();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts WHERE id = " + QString::number(ada)), 0);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada)),
              0);
    EXPECT_FALSE(Window().AnyFilterActive());
    EXPECT_EQ(Window().ViewContactsCount(), 4);
}

TEST_F(ContactCardsTest, AnEditedNameSurvivesARestart)
{
    AddPeople(People);
    StartProgram();
    TContactPanel& panel = *Window().dxDockPanelContact;
    panel.cxDBTxtLastName->setFocus();
    panel.cxDBTxtLastName->selectAll();
    panel.cxDBTxtLastName->insert("Byron");
    const int id = Window().CurrentContactID();
    FStartup.reset();
    EXPECT_EQ(FileValue("SELECT lastname FROM contacts WHERE id = " + QString::number(id)),
              "Byron");
}

TEST_F(ContactCardsTest, APictureThatDoesNotDecodeIsRefusedAndALargeOneIsScaled)
{
    AddPeople(People);
    StartProgram();
    TContactPanel& panel = *Window().dxDockPanelContact;
    const int id = Window().CurrentContactID();
    const QString notAPicture = FProgramDir.path() + "/notes.png";
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is text, not a picture");
    }
    EXPECT_FALSE(panel.LoadPicture(notAPicture));
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Change Picture");
    EXPECT_TRUE(
        FileValue("SELECT picture FROM contacts WHERE id = " + QString::number(id)).isNull());

    const QString large = FProgramDir.path() + "/large.png";
    QImage image(5000, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(large));
    EXPECT_TRUE(panel.LoadPicture(large));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(
        FileValue("SELECT picture FROM contacts WHERE id = " + QString::number(id)).toByteArray()));
    EXPECT_EQ(stored.width(), TContactPanel::MaxPictureSide);
}

struct TNetItemCase
{
    const char* Name;
    QString Item;
    QString Prefix;
    QString Url; // empty: refused
};

class NetItemTest : public ::testing::TestWithParam<TNetItemCase>
{
};

TEST_P(NetItemTest, KeepsASchemeAndOpensOnlyMailWebAndFtp)
{
    QString error;
    const QUrl url = NetItemUrl(GetParam().Item, GetParam().Prefix, error);
    if (GetParam().Url.isEmpty())
    {
        EXPECT_FALSE(url.isValid());
        EXPECT_FALSE(error.isEmpty());
    }
    else
    {
        EXPECT_EQ(url.toString(), GetParam().Url);
        EXPECT_TRUE(error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetItemTest,
    ::testing::Values(
        TNetItemCase{"WebWithoutScheme", "www.example.org", "http://", "http://www.example.org"},
        TNetItemCase{"WebWithScheme", "http://example.org", "http://", "http://example.org"},
        TNetItemCase{"Https", "https://example.org/a", "http://", "https://example.org/a"},
        TNetItemCase{"Mail", "ada@example.org", "mailto:", "mailto:ada@example.org"},
        TNetItemCase{"Ftp", "files.example.org", "ftp://", "ftp://files.example.org"},
        TNetItemCase{"HostWithPort", "example.org:8080/x", "http://", "http://example.org:8080/x"},
        TNetItemCase{"FileRefused", "file:///etc/passwd", "http://", ""},
        TNetItemCase{"ScriptRefused", "javascript:alert(1)", "http://", ""},
        TNetItemCase{"CommandRefused", "smb://server/share", "http://", ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// ---- tags ----

TEST_F(ContactCardsTest, TheChartListsEveryTagAndAClickFiltersTheCards)
{
    AddPeople(People);
    AddPeople({{"Nobody", "", "", "Lonely"}});
    StartProgram();
    QStringList words;
    for (const TTagCloud::TWord& word : Window().dbChTags->Words())
        words << QString("%1:%2").arg(word.Name).arg(word.Count);
    words.sort();
    EXPECT_EQ(words, (QStringList{"Friends:2", "Lonely:1", "Music:1"}));
    int friends = -1;
    for (int i = 0; i < Window().dbChTags->WordCount(); ++i)
        if (Window().dbChTags->Words()[size_t(i)].Name == "Friends")
            friends = i;
    ASSERT_GE(friends, 0);
    const QRect word = Window().dbChTags->WordRect(friends);
    QTest::mouseMove(Window().dbChTags, word.center());
    EXPECT_EQ(Window().dbChTags->SelectedWord(), friends);
    EXPECT_EQ(Window().SelectedTag(), friends);
    QTest::mouseClick(Window().dbChTags, Qt::LeftButton, {}, word.center());
    EXPECT_EQ(ShownNames(), (QStringList{"Ada", "Ölaf"}));
    EXPECT_EQ(Window().cxBtnClearTags->text(), "Clear Tag: Friends");
    Window().cxBtnClearTags->click();
    EXPECT_EQ(Window().ViewContactsCount(), 6);
    EXPECT_EQ(Window().cxBtnClearTags->text(), "No Tag Selected");
}

TEST_F(ContactCardsTest, TagButtonsFollowTheCurrentContact)
{
    AddPeople(People);
    StartProgram();
    // Ada carries one tag; Bob one; Zed none.
    EXPECT_EQ(CountTagButtons(Window().pnlTags), 1);
    EXPECT_FALSE(Window().cxBtnAddTags->isVisible());
    Window().ShowContact(FileValue("SELECT id FROM contacts WHERE name = 'Zed'").toInt());
    EXPECT_EQ(CountTagButtons(Window().pnlTags), 0);
    EXPECT_TRUE(Window().cxBtnAddTags->isVisible());
    EXPECT_TRUE(Window().cxBtnAddTags->isEnabled());
    EXPECT_EQ(Window().RemainingTags().size(), 2);
}

TEST_F(ContactCardsTest, ATagWhoseIdIsACommandCodeIsToggledAlone)
{
    AddPeople(People);
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        sql.Exec("INSERT INTO contact_categories (id, name) VALUES (666, 'Devilish')");
    }
    StartProgram();
    const int ada = Window().CurrentContactID();
    ASSERT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada))
                  .toInt(),
              1);
    // Put on, then take off again: Ada's other tag stays.
    for (int round = 0; round < 2; ++round)
    {
        PostTagCommand(&Window(), TagCommandToggle, 666);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada))
                  .toInt(),
              1);
    PostTagCommand(&Window(), TagCommandToggle, 666);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada) + " AND category_id = 666")
                  .toInt(),
              1);
    EXPECT_EQ(CountTagButtons(Window().pnlTags), 2);
    // Clear All takes every tag away.
    PostTagCommand(&Window(), TagCommandClearAll);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada))
                  .toInt(),
              0);
    EXPECT_TRUE(Window().cxBtnAddTags->isVisible());
}

// ---- the map group ----

struct TAddressCase
{
    const char* Name;
    QString Country, City, State, Street, Number;
    QString Text;
    bool Complete;
};

class AddressTextTest : public ::testing::TestWithParam<TAddressCase>
{
};

TEST_P(AddressTextTest, JoinsThePartsAndTellsWhetherTheAddressIsComplete)
{
    const TAddressCase& c = GetParam();
    bool complete = !c.Complete;
    EXPECT_EQ(BuildAddressText(c.Country, c.City, c.State, c.Street, c.Number, complete), c.Text);
    EXPECT_EQ(complete, c.Complete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressTextTest,
    ::testing::Values(TAddressCase{"UnitedStates", "United States", "Austin", "Texas", "Main St",
                                   "5", "Main St 5, Austin, Texas, United States", true},
                      TAddressCase{"StateWithoutCity", "France", "", "Provence", "Rue Haute", "",
                                   "Rue Haute, Provence, France", true},
                      TAddressCase{"CityWinsOverState", "France", "Arles", "Provence", "Rue Haute",
                                   "2", "Rue Haute 2, Arles, France", true},
                      TAddressCase{"NoCountry", "", "Berlin", "", "Hauptstrasse", "",
                                   "Hauptstrasse, Berlin", false},
                      TAddressCase{"NoStreet", "Germany", "Berlin", "", "", "7",
                                   "7, Berlin, Germany", false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ContactCardsTest, TheMapGroupFollowsTheAddressAndStoresFoundCoordinatesAtOnce)
{
    AddPeople(People);
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    const int germany = FileValue("SELECT id FROM countries WHERE short_code = 'DE'").toInt();
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        const qint64 berlin = sql.Exec("INSERT INTO cities (name) VALUES ('Berlin')");
        sql.Exec("INSERT INTO addresses (street, street_no, city_id, contact_id, item_type_id) "
                 "VALUES ('Hauptstrasse', '5', :city, :c, 1)",
                 {{"c", ada}, {"city", berlin}});
    }
    StartProgram();
    ASSERT_EQ(Window().CurrentContactID(), ada);
    Window().OnInternetConnected = [](QString&) { return true; };
    Window().cxGridAddressesDBCardView1->setCurrentIndex(
        Window().cxGridAddressesDBCardView1->model()->index(0, 1));
    Window().UpdateMapPanel();
    // No country: not enough for a map.
    EXPECT_TRUE(Window().gbMap->isVisible());
    EXPECT_EQ(Window().lblMapNotice->text(), "Incomplete Address!");
    EXPECT_FALSE(Window().cxBtnShowMap->isVisible());

    ASSERT_GT(germany, 0);
    dmABSData->tblAddressesByContact.Edit();
    dmABSData->tblAddressesByContact.FieldByName("country_id").SetAsInteger(germany);
    dmABSData->tblAddressesByContact.Post();
    Window().UpdateMapPanel();
    EXPECT_TRUE(Window().cxBtnShowMap->isVisible());
    QString asked;
    Window().OnShowAddressMap = [&asked](const QString& aAddress, QString& aLat, QString& aLong)
    {
        asked = aAddress;
        aLat = "52.52";
        aLong = "13.405";
    };
    Window().cxBtnShowMap->click();
    EXPECT_EQ(asked, "Hauptstrasse 5, Berlin, Germany");
    EXPECT_EQ(FileValue("SELECT gps_latitude || ',' || gps_longitude FROM addresses"),
              "52.52,13.405");

    // No address at all: the group goes.
    Window().ShowContact(FileValue("SELECT id FROM contacts WHERE name = 'Zed'").toInt());
    Window().UpdateMapPanel();
    EXPECT_FALSE(Window().gbMap->isVisible());
}

namespace
{
// Types the text into the cell's own editor, as F2, the text and Enter do.
void EditCell(QAbstractItemView& aView, const QModelIndex& aCell, const QString& aText)
{
    aView.setCurrentIndex(aCell);
    aView.edit(aCell);
    auto* editor = aView.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(aText);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor in a queued call.
    QCoreApplication::processEvents();
}

TEST_F(ContactCardsTest, NumbersAndNetItemsShowUnderTheirTypesAndEditsSurviveARestart)
{
    AddPeople({{"Ada", "Lovelace", "", ""}});
    const QVariant ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'");
    const QVariant type = FileValue("SELECT min(id) FROM item_types");
    const QString typeName =
        FileValue("SELECT name FROM item_types WHERE id = " + type.toString()).toString();
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        sql.Exec("INSERT INTO phone_numbers (contact_id, number, item_type_id, phone_type_id) "
                 "VALUES (:c, '555 0100', :t, (SELECT min(id) FROM phone_types))",
                 {{"c", ada}, {"t", type}});
        sql.Exec("INSERT INTO netstuff (contact_id, netitem, item_type_id, netstuff_type_id) "
                 "VALUES (:c, 'ada@old.example', :t, (SELECT min(id) FROM netstuff_types))",
                 {{"c", ada}, {"t", type}});
    }
    StartProgram();

    QTreeView& numbers = *Window().cxGridNumbersDBTableView1;
    QAbstractItemModel& numberRows = *numbers.model();
    ASSERT_EQ(numberRows.rowCount(), 1);
    const QModelIndex group = numberRows.index(0, 0);
    EXPECT_TRUE(group.data().toString().startsWith("       "))
        << group.data().toString().toStdString();
    EXPECT_TRUE(group.data().toString().contains(typeName));
    ASSERT_EQ(numberRows.rowCount(group), 1);
    const QModelIndex extension = numberRows.index(0, 2, group);
    auto* extensionLook =
        qobject_cast<QStyledItemDelegate*>(numbers.itemDelegateForIndex(extension));
    ASSERT_NE(extensionLook, nullptr);
    EXPECT_EQ(extensionLook->displayText(extension.data(), QLocale()), "<exten>");
    EditCell(numbers, extension, "42");
    EXPECT_EQ(extensionLook->displayText(numberRows.index(0, 2, numberRows.index(0, 0)).data(),
                                         QLocale()),
              "42");

    QTreeView& netItems = *Window().cxGridNetstuffDBTableView1;
    QAbstractItemModel& netRows = *netItems.model();
    ASSERT_EQ(netRows.rowCount(), 1);
    const QModelIndex netGroup = netRows.index(0, 0);
    ASSERT_EQ(netRows.rowCount(netGroup), 1);
    EXPECT_EQ(netRows.index(0, 1, netGroup).data().toString(), "ada@old.example");
    EditCell(netItems, netRows.index(0, 1, netGroup), "ada@new.example");

    FStartup.reset();
    EXPECT_EQ(FileValue("SELECT extension FROM phone_numbers WHERE contact_id = " + ada.toString()),
              "42");
    EXPECT_EQ(FileValue("SELECT netitem FROM netstuff WHERE contact_id = " + ada.toString()),
              "ada@new.example");
}
} // namespace

namespace
{
// Types aText over the whole text of a field editor of the contact panel, as
// the user does, leaving the change pending in the row.
void TypeInto(QLineEdit& aEdit, const QString& aText)
{
    aEdit.setFocus();
    aEdit.selectAll();
    QTest::keyClicks(&aEdit, aText);
}
} // namespace

TEST_F(ContactCardsTest, AnEditThatMovesTheCardFirstLeavesTheTagCommandsOnTheShownCard)
{
    AddPeople({{"Aaron", "Abel", "", "Music"}, {"Eva", "Stone", "", ""}, {"Zed", "Quist", "", ""}});
    const int aaron = FileValue("SELECT id FROM contacts WHERE name = 'Aaron'").toInt();
    const int eva = FileValue("SELECT id FROM contacts WHERE name = 'Eva'").toInt();
    const int music = TagId("Music");
    StartProgram();
    Window().ShowContact(eva);
    ASSERT_EQ(Window().CurrentContactID(), eva);
    ASSERT_TRUE(Window().cxBtnAddTags->isVisible());
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Aardvark");

    // Posting the name sorts Eva first: First shows her, and the tag
    // panel with its commands follows the card shown.
    Window().actContactFirst.trigger();
    EXPECT_EQ(Window().ViewContactNo(), 0);
    EXPECT_EQ(ShownContactID(), eva);
    EXPECT_EQ(Window().CurrentContactID(), eva);
    EXPECT_EQ(dmABSData->tblContacts.FieldByName("id").AsInteger(), eva);
    PostTagCommand(&Window(), TagCommandToggle, music);
    QCoreApplication::processEvents();
    EXPECT_EQ(LinksOf(eva), 1);
    EXPECT_EQ(LinksOf(aaron), 1);
    EXPECT_EQ(CountTagButtons(Window().pnlTags), 1);

    // Renamed again so that she sorts last, then Next: wherever the move
    // ends, the tag commands act on the card shown.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Zz");
    Window().actContactNext.trigger();
    EXPECT_EQ(ShownContactID(), Window().CurrentContactID());
    EXPECT_EQ(dmABSData->tblContacts.FieldByName("id").AsInteger(), Window().CurrentContactID());
    const int shown = Window().CurrentContactID();
    PostTagCommand(&Window(), TagCommandClearAll);
    QCoreApplication::processEvents();
    EXPECT_EQ(LinksOf(shown), 0);
    EXPECT_EQ(LinksOf(eva), shown == eva ? 0 : 1);
    EXPECT_EQ(FSpy.Count(), 0);
}

TEST_F(ContactCardsTest, DeletingANewContactBeingTypedLeavesTheViewAsBeforeNew)
{
    AddPeople(People);
    StartProgram();
    const TIntArray shownBefore = Window().ViewContactIds();
    const QString countBefore = Window().dxBSCount->text();
    const QString viewCountBefore = Window().dxBSViewCount->text();
    Window().actContactNew.trigger();
    ASSERT_EQ(Window().DataContactsCount(), 6);
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Temp");
    TypeInto(*Window().dxDockPanelContact->cxDBTxtLastName, "Person");
    FSpy.AnswerWithButton("OK");
    Window().actContactDelete.trigger();

    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
    EXPECT_EQ(Window().ViewContactIds(), shownBefore);
    EXPECT_EQ(Window().dxBSCount->text(), countBefore);
    EXPECT_EQ(Window().dxBSViewCount->text(), viewCountBefore);
    const int current = Window().CurrentContactID();
    ASSERT_NE(current, -1);
    EXPECT_EQ(ShownContactID(), current);
    EXPECT_EQ(CountTagButtons(Window().pnlTags), LinksOf(current));

    // No ghost is left to type into: the next move posts nothing that fails.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtNickName, "Nick");
    Window().actContactLast.trigger();
    Window().actContactFirst.trigger();
    EXPECT_EQ(FSpy.Count(), 1); // the confirmation only
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts WHERE nickname = 'Nick'").toInt(), 1);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
}

namespace
{
// The drop-down open over the window, if any.
QWidget* OpenPopup()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            return widget;
    return nullptr;
}
} // namespace

TEST_F(ContactCardsTest, TheNumberCellOpensTheWholeNumberEditorByDoubleClickOrItsButton)
{
    AddAdaWithNumberAndWebSite();
    StartProgram();
    QTreeView& numbers = *Window().cxGridNumbersDBTableView1;
    numbers.window()->resize(1200, 800);
    QCoreApplication::processEvents();
    const QModelIndex group = numbers.model()->index(0, 0);
    const QModelIndex number = numbers.model()->index(0, 1, group);
    ASSERT_TRUE(number.isValid());
    const QRect cell = numbers.visualRect(number);
    ASSERT_FALSE(cell.isEmpty());

    for (const char* way : {"double click", "button"})
    {
        SCOPED_TRACE(way);
        if (QString(way) == "button")
            QTest::mouseClick(numbers.viewport(), Qt::LeftButton, {},
                              cell.topRight() + QPoint(-4, cell.height() / 2));
        else
        {
            QTest::mousePress(numbers.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(numbers.viewport(), Qt::LeftButton, {}, cell.center());
        }
        QWidget* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        QWidget* panel = popup->findChild<QWidget*>("pnlEditNumber");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->size(), QSize(507, 89));
        EXPECT_GE(popup->width(), 507);
        EXPECT_GE(popup->height(), 89);
        EXPECT_TRUE(panel->findChild<QWidget*>("cdTENumber")->isVisible());
        popup->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(OpenPopup(), nullptr);
    }
}

// ---- the birthday ----

namespace
{
struct TBirthdayCase
{
    const char* Name;
    QDate Stored;  // null: none
    QString Typed; // "short:" + an ISO date: that date as the desktop writes it
    QDate Kept;
};

QString ShownDate(const QDate& aDate)
{
    return aDate.isValid() ? QLocale::system().toString(
                                 aDate, TDBDateTimeEdit::DisplayFormat(QLocale::system()))
                           : QString();
}

class BirthdayTest : public ContactCardsTest, public ::testing::WithParamInterface<TBirthdayCase>
{
};
} // namespace

TEST_P(BirthdayTest, TypedDatesAreTakenInTheShortOrIsoFormAndOthersRefused)
{
    const TBirthdayCase& c = GetParam();
    AddPeople({{"Ada", "Lovelace", "", ""}});
    if (c.Stored.isValid())
        FileExec("UPDATE contacts SET birthday = :b", {{"b", QDateTime(c.Stored, QTime(0, 0))}});
    StartProgram();
    TDBDateTimeEdit& edit = *Window().dxDockPanelContact->cxDBDateBirthday;
    EXPECT_EQ(edit.text(), ShownDate(c.Stored));
    EXPECT_FALSE(edit.text().contains(':'));

    QString typed = c.Typed;
    if (typed.startsWith("short:"))
        typed = ShownDate(QDate::fromString(typed.mid(6), Qt::ISODate));
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), ShownDate(c.Kept));
    // Leaving the card posts it.
    Window().actContactNew.trigger();
    const QVariant stored = FileValue("SELECT birthday FROM contacts WHERE name = 'Ada'");
    EXPECT_EQ(stored.isNull() ? QDate() : stored.toDateTime().date(), c.Kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BirthdayTest,
    ::testing::Values(
        TBirthdayCase{"IsoForm", {}, "1985-03-14", QDate(1985, 3, 14)},
        TBirthdayCase{"ShortForm", {}, "short:1990-07-01", QDate(1990, 7, 1)},
        TBirthdayCase{"ReplacesTheStoredDate", QDate(1970, 1, 2), "1985-03-14", QDate(1985, 3, 14)},
        TBirthdayCase{"DigitsAloneAreRefused", QDate(1970, 1, 2), "19850314", QDate(1970, 1, 2)},
        TBirthdayCase{"NoDayOfTheMonthIsRefused", QDate(1970, 1, 2), "1985-02-30",
                      QDate(1970, 1, 2)},
        TBirthdayCase{"EmptyTextEmptiesIt", QDate(1970, 1, 2), "", QDate()}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ContactCardsTest, TheBirthdayCalendarOpensAtTheStoredDateOrTodayAndPicksADay)
{
    AddPeople({{"Ada", "Lovelace", "", ""}, {"Bob", "Marley", "", ""}});
    FileExec("UPDATE contacts SET birthday = :b WHERE name = 'Ada'",
             {{"b", QDateTime(QDate(1815, 12, 10), QTime(0, 0))}});
    StartProgram();
    TDBDateTimeEdit& edit = *Window().dxDockPanelContact->cxDBDateBirthday;
    edit.ShowCalendar();
    EXPECT_TRUE(edit.CalendarPopup()->isVisible());
    EXPECT_EQ(edit.Calendar()->selectedDate(), QDate(1815, 12, 10));
    EXPECT_EQ(edit.Calendar()->yearShown(), 1815);
    edit.CalendarPopup()->hide();

    Window().actContactNext.trigger();
    edit.ShowCalendar();
    EXPECT_EQ(edit.Calendar()->selectedDate(), QDate::currentDate());
    emit edit.Calendar()->clicked(QDate(1945, 2, 6));
    EXPECT_FALSE(edit.CalendarPopup()->isVisible());
    EXPECT_EQ(edit.text(), ShownDate(QDate(1945, 2, 6)));
    Window().actContactFirst.trigger();
    EXPECT_EQ(FileValue("SELECT birthday FROM contacts WHERE name = 'Bob'").toDateTime().date(),
              QDate(1945, 2, 6));
}

TEST_F(ContactCardsTest, WithoutAProgramForWebPagesNetItemsAndTheBrowserMapSaySo)
{
    const QVariant ada = AddAdaWithNumberAndWebSite();
    FileExec("INSERT INTO addresses (street, contact_id, item_type_id, gps_latitude, "
             "gps_longitude) VALUES ('Hauptstrasse', :c, 1, '52.52', '13.405')",
             {{"c", ada}});
    StartProgram();
    QList<QUrl> asked;
    Window().OnOpenUrl = [&asked](const QUrl& aUrl)
    {
        asked << aUrl;
        return false;
    };
    Window().btnNetstuffGo->click();
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Open Net Item");
    EXPECT_EQ(FSpy.Last().Text, "No program to open web pages was found.");

    Window().OnInternetConnected = [](QString&) { return true; };
    Window().cxGridAddressesDBCardView1->setCurrentIndex(
        Window().cxGridAddressesDBCardView1->model()->index(0, 1));
    Window().UpdateMapPanel();
    ASSERT_TRUE(Window().cxBtnShowBrowser->isVisible());
    Window().cxBtnShowBrowser->click();
    EXPECT_GT(asked.size(), 1);
    ASSERT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Headline, "Show in Browser");
    EXPECT_EQ(FSpy.Last().Text, "No program to open web pages was found.");

    // A desktop that takes the page says nothing.
    Window().OnOpenUrl = [](const QUrl&) { return true; };
    Window().cxBtnShowBrowser->click();
    EXPECT_EQ(FSpy.Count(), 2);
}

// ---- keys, cursor and updates of the grids ----

namespace
{
struct TGridKeyCase
{
    const char* Name;
    QAbstractItemView* (*Grid)(TfrmContactView&);
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Dialog; // class of the modal window the key opens; empty: none
    int Notes;      // notes left in the file
};

QAbstractItemView* NumbersGrid(TfrmContactView& aWindow)
{
    return aWindow.cxGridNumbersDBTableView1;
}
QAbstractItemView* NetItemsGrid(TfrmContactView& aWindow)
{
    return aWindow.cxGridNetstuffDBTableView1;
}
QAbstractItemView* NotesGrid(TfrmContactView& aWindow)
{
    return aWindow.tvNotes;
}

class GridKeyTest : public ContactCardsTest, public ::testing::WithParamInterface<TGridKeyCase>
{
protected:
    // Ada with one number, one net item and two notes.
    void AddAdaWithDetails()
    {
        const QVariant ada = AddAdaWithNumberAndWebSite();
        for (const char* name : {"First", "Second"})
            FileExec("INSERT INTO contact_notes (contact_id, name) VALUES (:c, :n)",
                     {{"c", ada}, {"n", name}});
    }
};
} // namespace

TEST_P(GridKeyTest, KeysDoWhatTheNavigatorButtonsDo)
{
    const TGridKeyCase& c = GetParam();
    AddAdaWithDetails();
    StartProgram();
    QAbstractItemView& grid = *c.Grid(Window());
    const QModelIndex first = grid.model()->index(0, 0);
    grid.setCurrentIndex(grid.model()->hasChildren(first) ? grid.model()->index(0, 1, first)
                                                          : first);
    grid.setFocus();
    QTest::keyClick(&grid, c.Key, c.Modifiers);
    if (c.Dialog.isEmpty())
        EXPECT_EQ(FSpy.Count(), 0);
    else
    {
        ASSERT_EQ(FSpy.Count(), 1);
        EXPECT_EQ(FSpy.Last().ClassName, c.Dialog);
    }
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_notes").toInt(), c.Notes);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM phone_numbers").toInt(), 1);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM netstuff").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridKeyTest,
    ::testing::Values(
        TGridKeyCase{"InsertInNumbers", &NumbersGrid, Qt::Key_Insert, {}, "TfrmAddItem", 2},
        TGridKeyCase{"InsertInNetItems", &NetItemsGrid, Qt::Key_Insert, {}, "TfrmAddItem", 2},
        TGridKeyCase{"DeleteInNotes", &NotesGrid, Qt::Key_Delete, {}, "", 1},
        TGridKeyCase{"ShiftInsertInNumbersAddsNothing", &NumbersGrid, Qt::Key_Insert,
                     Qt::ShiftModifier, "", 2},
        TGridKeyCase{"DeleteInNumbersDeletesNothing", &NumbersGrid, Qt::Key_Delete, {}, "", 2},
        TGridKeyCase{"InsertInNotesOpensNothing", &NotesGrid, Qt::Key_Insert, {}, "", 2},
        TGridKeyCase{"ControlDeleteInNotesDeletesNothing", &NotesGrid, Qt::Key_Delete,
                     Qt::ControlModifier, "", 2}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(GridKeyTest, TheHandShowsOverButtonCellsOnlyAndTheWindowTakesItBack)
{
    AddAdaWithDetails();
    StartProgram();
    auto handOver = [](QTreeView& aGrid, int aColumn)
    {
        const QModelIndex group = aGrid.model()->index(0, 0);
        const QRect cell = aGrid.visualRect(aGrid.model()->index(0, aColumn, group));
        QTest::mouseMove(aGrid.viewport(), cell.center());
        return aGrid.viewport()->testAttribute(Qt::WA_SetCursor) &&
               aGrid.viewport()->cursor().shape() == Qt::PointingHandCursor;
    };
    QTreeView& numbers = *Window().cxGridNumbersDBTableView1;
    QTreeView& netItems = *Window().cxGridNetstuffDBTableView1;
    EXPECT_TRUE(handOver(numbers, 1));
    EXPECT_FALSE(handOver(numbers, 0));
    EXPECT_FALSE(handOver(numbers, 2));
    EXPECT_TRUE(handOver(netItems, 1));
    EXPECT_FALSE(handOver(netItems, 0));
    // A group row is no data cell.
    QTest::mouseMove(numbers.viewport(), numbers.visualRect(numbers.model()->index(0, 0)).center());
    EXPECT_FALSE(numbers.viewport()->testAttribute(Qt::WA_SetCursor));

    ASSERT_TRUE(handOver(numbers, 1));
    // The contacts panel's margin belongs to the window itself.
    QTest::mouseMove(Window().pnlContacts, QPoint(1, 1));
    EXPECT_FALSE(numbers.viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(GridKeyTest, AnEmptiedFilterFocusesTheFirstCardAndTheResetHidesThePreview)
{
    AddAdaWithDetails();
    AddPeople({{"Bob", "Marley", "", ""}, {"Cyd", "Charisse", "", ""}});
    StartProgram();
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    Window().beContacts->setText("cyd");
    ASSERT_NE(Window().CurrentContactID(), ada);
    Window().beContacts->clear();
    EXPECT_EQ(Window().ViewContactsCount(), 3);
    EXPECT_EQ(Window().ViewContactNo(), 0);
    EXPECT_EQ(Window().CurrentContactID(), ada);

    // Ada's notes show the preview; the view reset hides it.
    Window().dxTabContAdrNotes->setCurrentWidget(Window().dxDockPanelNotes);
    Window().tvNotes->setCurrentIndex(Window().tvNotes->model()->index(0, 0));
    ASSERT_TRUE(Window().gbNotePreview->isVisible());
    Window().ResetView();
    EXPECT_FALSE(Window().gbNotePreview->isVisible());
}

TEST_F(GridKeyTest, AnUpdateFreezesEveryGridAndTheTagChart)
{
    AddAdaWithDetails();
    StartProgram();
    const QList<QWidget*> views = {Window().tvContactCards,
                                   Window().cxGridNumbersDBTableView1,
                                   Window().cxGridNetstuffDBTableView1,
                                   Window().cxGridAddressesDBCardView1,
                                   Window().tvNotes,
                                   Window().dbChTags};
    Window().BeginUpdate();
    for (QWidget* view : views)
        EXPECT_FALSE(view->updatesEnabled()) << view->objectName().toStdString();
    Window().EndUpdate();
    for (QWidget* view : views)
        EXPECT_TRUE(view->updatesEnabled()) << view->objectName().toStdString();
}

TEST(TagCloudLook, TheWordsLieOnBandsOfLightGreyAndWhite)
{
    TTagCloud cloud;
    cloud.resize(200, 3 * TTagCloud::BandHeight + 6);
    const QImage shown = cloud.grab().toImage();
    const QRect bands = cloud.BandsRect();
    EXPECT_EQ(shown.pixelColor(bands.left() + 2, bands.top() + 2), QColor(0xE9, 0xE9, 0xE9));
    EXPECT_EQ(shown.pixelColor(bands.left() + 2, bands.top() + TTagCloud::BandHeight + 2),
              QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(bands.left() + 2, bands.top() + 2 * TTagCloud::BandHeight + 2),
              QColor(0xE9, 0xE9, 0xE9));

    // A dark skin darkens the margin only: the words stay readable on both bands.
    QPalette dark = cloud.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    cloud.setPalette(dark);
    cloud.SetWords({{1, "Work", 3}, {2, "Home", 1}});
    for (int word = 0; word < cloud.WordCount(); ++word)
        for (int band = 0; band < 2; ++band)
            EXPECT_GE(ContrastRatio(cloud.WordColor(word), TTagCloud::BandColor(band)), 4.5);
}
