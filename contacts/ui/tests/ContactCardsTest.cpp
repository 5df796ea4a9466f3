/*
 * Exercises the contact window end to end: card filters, navigation, new and deleted contacts, the
 * picture, tags and the birthday. The usual path is to write people to the database file, start
 * the program, act through its controls or actions, and compare the window with what the file now
 * holds. Data must be in place before the start, and an answer for a confirmation dialog must be
 * given to the spy before the action that asks for it. Edits are often left pending on purpose, so
 * that the next move, delete or shutdown has to deal with them. Checks of net item addresses and
 * of the tag cloud's colours need no started program.
 */
#include "TContactCardsFixture.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewTags.h"

#include <QScrollBar>

namespace
{
// An empty Typed or Tag means that this filter is not used. Shown lists the names in the order of
// the cards, and ClearCaption is the text expected on the button that clears the tag.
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
    // A tag comes into being with the person who carries it, so a sixth person is added and then
    // removed again, which leaves "Lonely" without links and the count at five.
    AddPeople({{"Nobody", "", "", "Lonely"}});
    {
        // A tag nobody carries.
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        // The links go first, found through the tag's name, and then the contact. The braces end
        // the life of this second connection before the program starts.
        TTestStatements(database).Exec("DELETE FROM contact_categories_combo WHERE category_id = "
                                       "(SELECT id FROM contact_categories WHERE name = 'Lonely')");
        TTestStatements(database).Exec("DELETE FROM contacts WHERE name = 'Nobody'");
    }
    StartProgram();
    const TFilterCase& c = GetParam();
    // The tag is set before the typing, so the cases with both check that the typed text narrows
    // the tagged cards instead of replacing the tag.
    if (!c.Tag.isEmpty())
        Window().Cards().SetTagFilter(TagId(c.Tag), c.Tag);
    Window().Cards().beContacts->setText(c.Typed);
    EXPECT_EQ(ShownNames(), c.Shown);
    // ViewCount follows the filters, while Count stays at all five contacts.
    EXPECT_EQ(Window().Bars().dxBSViewCount->text(), QString("ViewCount: %1").arg(c.Shown.size()));
    EXPECT_EQ(Window().Bars().dxBSCount->text(), "Count: 5");
    EXPECT_EQ(Window().Tags().cxBtnClearTags->text(), c.ClearCaption);
    EXPECT_EQ(Window().Bars().dxBSTypingText->text(), c.Typed);
    // The bar repeats the tag as it was requested. In the "Lonely" case it still reads "Lonely",
    // although no card is filtered and the button says "No Tag Selected".
    EXPECT_EQ(Window().Bars().dxBSTagText->text(), c.Tag);
    // Clearing every filter shows every card again.
    Window().Cards().ClearAllFilters();
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 5);
    EXPECT_TRUE(Window().Cards().beContacts->text().isEmpty());
}

// Typed text is matched anywhere in a field, without regard to case, and with SQL wildcards: "%"
// keeps all five, and "b_b" finds Bob because the underscore stands for the "o". "öBER" checks
// that case is also ignored outside ASCII. Both filters together give the intersection: Friends
// has Ada and Ölaf, "ada" leaves Ada. A tag without links filters nothing, so an empty list comes
// from typing, as with "xyzzy".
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
    // Hides Zed, so that showing him requires the filters to be dropped.
    Window().Cards().beContacts->setText("ada");
    ASSERT_EQ(Window().Cards().ViewContactsCount(), 1);
    Window().ShowContact(zed);
    EXPECT_FALSE(Window().Cards().AnyFilterActive());
    EXPECT_EQ(Window().CurrentContactID(), zed);
    EXPECT_EQ(FSpy.Count(), 0);

    // A negative id is passed over: no message appears and the current contact stays.
    Window().ShowContact(-3);
    EXPECT_EQ(FSpy.Count(), 0);
    EXPECT_EQ(Window().CurrentContactID(), zed);

    // 9999 belongs to none of the five people. Given a search record, the message names the
    // person; given a bare id, it shows the number.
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
    // With no card shown, a new contact would be hidden too, unless the action clears the filters
    // first.
    Window().Cards().beContacts->setText("xyzzy");
    ASSERT_EQ(Window().Cards().ViewContactsCount(), 0);
    Window().Bars().actContactNew.trigger();
    EXPECT_FALSE(Window().Cards().AnyFilterActive());
    EXPECT_EQ(Window().Cards().DataContactsCount(), 6);
    const int id = Window().CurrentContactID();
    // -1 stands for no current contact, and with it the queries below would find no row.
    ASSERT_NE(id, -1);
    EXPECT_EQ(FileValue("SELECT name FROM contacts WHERE id = " + QString::number(id)),
              "New Contact");
    // A new contact is stored with a picture from the start, unlike the people written straight to
    // the file, whose picture is null.
    EXPECT_FALSE(
        FileValue("SELECT picture FROM contacts WHERE id = " + QString::number(id)).isNull());
}

TEST_F(ContactCardsTest, DeleteAnsweredWithCancelKeepsEverything)
{
    AddPeople(People);
    StartProgram();
    // The answer must be waiting before the action runs, because the action asks while it is being
    // triggered.
    FSpy.AnswerWithButton("Cancel");
    Window().Bars().actContactDelete.trigger();
    EXPECT_EQ(Window().Cards().DataContactsCount(), 5);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
}

TEST_F(ContactCardsTest, DeletingTheLastShownCardRemovesItsDetailsAndClearsTheFilters)
{
    AddPeople(People);
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    StartProgram();
    // Leaves Ada as the one card shown. Deleting her empties the filtered view, and that is what
    // must bring the other four back.
    Window().Cards().beContacts->setText("lovelace");
    ASSERT_EQ(Window().CurrentContactID(), ada);
    FSpy.AnswerWithButton("OK");
    Window().Bars().actContactDelete.trigger();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts WHERE id = " + QString::number(ada)), 0);
    // Her tag links must go with her; otherwise rows that point to a contact that no longer exists
    // would stay behind.
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada)),
              0);
    EXPECT_FALSE(Window().Cards().AnyFilterActive());
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 4);
}

TEST_F(ContactCardsTest, AnEditedNameSurvivesARestart)
{
    AddPeople(People);
    StartProgram();
    TContactPanel& panel = *Window().dxDockPanelContact;
    panel.cxDBTxtLastName->setFocus();
    panel.cxDBTxtLastName->selectAll();
    panel.cxDBTxtLastName->insert("Byron");
    // Read now, because the window is gone after the reset.
    const int id = Window().CurrentContactID();
    // Nothing has posted the typed name so far. Shutting the program down must do it, and the
    // query that follows reads the file, not the window.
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
    // The name ends in .png but the content is text, so the refusal has to come from decoding and
    // not from the extension.
    const QString notAPicture = FProgramDir.path() + "/notes.png";
    {
        // The braces close the file, so its text is written out before the picture is loaded.
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is text, not a picture");
    }
    EXPECT_FALSE(panel.LoadPicture(notAPicture));
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Change Picture");
    // A refused file must leave the stored picture as it was, here null.
    EXPECT_TRUE(
        FileValue("SELECT picture FROM contacts WHERE id = " + QString::number(id)).isNull());

    const QString large = FProgramDir.path() + "/large.png";
    // The width is the longer side, so it is the one brought down to MaxPictureSide. The picture
    // is read back from the database, so the check covers what was stored and not what the panel
    // displays.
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

// A refusal must show in two ways, an invalid address and an error text, and a success must leave
// the error empty. Comparing the encoded form as well shows that an escape such as %3F is still
// there in the address that gets opened.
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
        // What the desktop hands to the program that opens it.
        EXPECT_EQ(url.toEncoded(), GetParam().Url.toUtf8());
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
        // The mail program gets the address alone, never header fields.
        TNetItemCase{"MailWithAttachment", "x@example.com?attach=/etc/passwd",
                     "mailto:", "mailto:x@example.com%3Fattach=/etc/passwd"},
        TNetItemCase{"MailtoWithHeaders", "MAILTO:x@example.com?subject=a&attach=/etc/passwd#f",
                     "mailto:", "mailto:x@example.com%3Fsubject=a%26attach=/etc/passwd%23f"},
        TNetItemCase{"MailtoUnderAWebItem", "mailto:x@example.com?attach=~/.ssh/id_rsa", "http://",
                     "mailto:x@example.com%3Fattach=~/.ssh/id_rsa"},
        TNetItemCase{"MailWithAmpersand", "a&b@example.org", "mailto:", "mailto:a%26b@example.org"},
        TNetItemCase{"Ftp", "files.example.org", "ftp://", "ftp://files.example.org"},
        TNetItemCase{"HostWithPort", "example.org:8080/x", "http://", "http://example.org:8080/x"},
        TNetItemCase{"FileRefused", "file:///etc/passwd", "http://", ""},
        TNetItemCase{"ScriptRefused", "javascript:alert(1)", "http://", ""},
        TNetItemCase{"CommandRefused", "smb://server/share", "http://", ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// However the list was scrolled, after a filter change the focused card
// shows in it.
TEST_F(ContactCardsTest, AfterEveryFilterChangeTheFocusedCardShows)
{
    QList<TPerson> people;
    // The numbers are padded to two digits, "Person 00" to "Person 39", so text order equals
    // number order and "Person 0" matches just the first ten. The even ones carry the tag, which
    // makes twenty.
    for (int i = 0; i < 40; ++i)
        people << TPerson{QString("Person %1").arg(i, 2, 10, QChar('0')), "", "",
                          i % 2 == 0 ? "Even" : ""};
    AddPeople(people);
    StartProgram();
    QListView& cards = *Window().Cards().tvContactCards;
    // Being partly visible is enough: the card's rectangle has to overlap the viewport. The
    // validity check comes along because a filter could also leave no current card.
    const auto focusedShows = [&]
    {
        const QRect card = cards.visualRect(cards.currentIndex());
        return cards.currentIndex().isValid() && cards.viewport()->rect().intersects(card);
    };
    // Focuses a card near the top and scrolls to the end, so that it is out of sight. The assert
    // proves this starting point; without it a later check could pass with no scrolling done. It
    // needs enough cards to fill more than the viewport.
    const auto scrollAway = [&]
    {
        Window().Cards().FocusContactRow(1);
        cards.verticalScrollBar()->setValue(cards.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        ASSERT_FALSE(focusedShows());
    };

    scrollAway();
    Window().Cards().SetTagFilter(TagId("Even"), "Even");
    QCoreApplication::processEvents();
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 20);
    EXPECT_TRUE(focusedShows()) << Window().Cards().ViewContactNo();

    scrollAway();
    // The tag filter is still on, so five cards remain: 00, 02, 04, 06 and 08.
    Window().Cards().beContacts->setText("Person 0");
    QCoreApplication::processEvents();
    EXPECT_TRUE(focusedShows()) << Window().Cards().ViewContactNo();

    Window().Cards().ClearAllFilters();
    scrollAway();
    // Matches all forty people, so the set of cards stays the same while the filter changes. The
    // focused card must come into view in this case too.
    Window().Cards().beContacts->setText("Person");
    QCoreApplication::processEvents();
    EXPECT_TRUE(focusedShows()) << Window().Cards().ViewContactNo();
}

// ---- tags ----

TEST_F(ContactCardsTest, TheChartListsEveryTagAndAClickFiltersTheCards)
{
    AddPeople(People);
    AddPeople({{"Nobody", "", "", "Lonely"}});
    StartProgram();
    QStringList words;
    for (const TTagCloud::TWord& word : Window().Tags().dbChTags->Words())
        words << QString("%1:%2").arg(word.Name).arg(word.Count);
    // Sorted so that the test does not depend on the order in which the cloud holds its words.
    words.sort();
    EXPECT_EQ(words, (QStringList{"Friends:2", "Lonely:1", "Music:1"}));
    // The click needs the word's position in the cloud, so it is searched by name; -1 means it was
    // not found.
    int friends = -1;
    for (int i = 0; i < Window().Tags().dbChTags->WordCount(); ++i)
        if (Window().Tags().dbChTags->Words()[size_t(i)].Name == "Friends")
            friends = i;
    ASSERT_GE(friends, 0);
    const QRect word = Window().Tags().dbChTags->WordRect(friends);
    // Moving the mouse over a word already selects it, in the cloud and in the tag panel, by the
    // same index. The cards are filtered by the click.
    QTest::mouseMove(Window().Tags().dbChTags, word.center());
    EXPECT_EQ(Window().Tags().dbChTags->SelectedWord(), friends);
    EXPECT_EQ(Window().Tags().SelectedTag(), friends);
    QTest::mouseClick(Window().Tags().dbChTags, Qt::LeftButton, {}, word.center());
    EXPECT_EQ(ShownNames(), (QStringList{"Ada", "Ölaf"}));
    EXPECT_EQ(Window().Tags().cxBtnClearTags->text(), "Clear Tag: Friends");
    Window().Tags().cxBtnClearTags->click();
    // Six, because Nobody was added to the five and is kept in this test.
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 6);
    EXPECT_EQ(Window().Tags().cxBtnClearTags->text(), "No Tag Selected");
}

TEST_F(ContactCardsTest, TagButtonsFollowTheCurrentContact)
{
    AddPeople(People);
    StartProgram();
    // Ada carries one tag; Bob one; Zed none.
    EXPECT_EQ(CountTagButtons(Window().Tags().pnlTags), 1);
    EXPECT_FALSE(Window().Tags().cxBtnAddTags->isVisible());
    Window().ShowContact(FileValue("SELECT id FROM contacts WHERE name = 'Zed'").toInt());
    EXPECT_EQ(CountTagButtons(Window().Tags().pnlTags), 0);
    EXPECT_TRUE(Window().Tags().cxBtnAddTags->isVisible());
    EXPECT_TRUE(Window().Tags().cxBtnAddTags->isEnabled());
    // Zed has no tags, so both existing ones, Friends and Music, are still on offer. The add
    // button is expected while a contact has no tag at all.
    EXPECT_EQ(Window().Tags().RemainingTags().size(), 2);
}

TEST_F(ContactCardsTest, ATagWhoseIdIsACommandCodeIsToggledAlone)
{
    AddPeople(People);
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        // The id is given explicitly, because the test depends on a tag with this very number.
        // Command and tag id are handed over as separate arguments, and a toggle of 666 must touch
        // that tag alone.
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
        // The command is posted, not run on the spot, so the events must be processed before the
        // database is read.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada))
                  .toInt(),
              1);
    // An odd third toggle leaves the tag on. Ada then has two links and the panel two buttons.
    PostTagCommand(&Window(), TagCommandToggle, 666);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada) + " AND category_id = 666")
                  .toInt(),
              1);
    EXPECT_EQ(CountTagButtons(Window().Tags().pnlTags), 2);
    // Clear All takes every tag away.
    PostTagCommand(&Window(), TagCommandClearAll);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_categories_combo WHERE contact_id = " +
                        QString::number(ada))
                  .toInt(),
              0);
    EXPECT_TRUE(Window().Tags().cxBtnAddTags->isVisible());
}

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
    ASSERT_TRUE(Window().Tags().cxBtnAddTags->isVisible());
    // "Aardvark" sorts before "Aaron", since "d" comes before "o". The text is still pending here
    // and is posted by the move that follows.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Aardvark");

    // Posting the name sorts Eva first: First shows her, and the tag
    // panel with its commands follows the card shown.
    Window().Bars().actContactFirst.trigger();
    EXPECT_EQ(Window().Cards().ViewContactNo(), 0);
    EXPECT_EQ(ShownContactID(), eva);
    EXPECT_EQ(Window().CurrentContactID(), eva);
    // The table's current record must agree with the card on screen, because a difference between
    // them would send the tag commands to another contact.
    EXPECT_EQ(DataModule().tblContacts.FieldByName("id").AsInteger(), eva);
    PostTagCommand(&Window(), TagCommandToggle, music);
    QCoreApplication::processEvents();
    EXPECT_EQ(LinksOf(eva), 1);
    // Aaron already carries Music, so a toggle that reached him would take it away and leave 0.
    EXPECT_EQ(LinksOf(aaron), 1);
    EXPECT_EQ(CountTagButtons(Window().Tags().pnlTags), 1);

    // Renamed again so that she sorts last, then Next: wherever the move
    // ends, the tag commands act on the card shown.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Zz");
    Window().Bars().actContactNext.trigger();
    EXPECT_EQ(ShownContactID(), Window().CurrentContactID());
    EXPECT_EQ(DataModule().tblContacts.FieldByName("id").AsInteger(), Window().CurrentContactID());
    // Taken from the window, because the test leaves open which card the move ends on. If it is
    // Eva, clearing takes her one link; if not, her link must survive.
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
    // Ids and captions are kept from before the new contact, so that the view after the delete can
    // be compared with them as a whole, including the order.
    const TIntArray shownBefore = Window().Cards().ViewContactIds();
    const QString countBefore = Window().Bars().dxBSCount->text();
    const QString viewCountBefore = Window().Bars().dxBSViewCount->text();
    Window().Bars().actContactNew.trigger();
    ASSERT_EQ(Window().Cards().DataContactsCount(), 6);
    // Both names are typed but not posted, so the delete meets a row with changes still pending.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtName, "Temp");
    TypeInto(*Window().dxDockPanelContact->cxDBTxtLastName, "Person");
    FSpy.AnswerWithButton("OK");
    Window().Bars().actContactDelete.trigger();

    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
    EXPECT_EQ(Window().Cards().ViewContactIds(), shownBefore);
    EXPECT_EQ(Window().Bars().dxBSCount->text(), countBefore);
    EXPECT_EQ(Window().Bars().dxBSViewCount->text(), viewCountBefore);
    const int current = Window().CurrentContactID();
    ASSERT_NE(current, -1);
    EXPECT_EQ(ShownContactID(), current);
    // Whichever contact becomes current, the tag panel must show that contact's tags and not those
    // of the deleted one.
    EXPECT_EQ(CountTagButtons(Window().Tags().pnlTags), LinksOf(current));

    // No ghost is left to type into: the next move posts nothing that fails.
    TypeInto(*Window().dxDockPanelContact->cxDBTxtNickName, "Nick");
    Window().Bars().actContactLast.trigger();
    Window().Bars().actContactFirst.trigger();
    EXPECT_EQ(FSpy.Count(), 1); // the confirmation only
    // The text typed after the delete must have reached exactly one existing contact, and the
    // count below shows that no row was created for it.
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts WHERE nickname = 'Nick'").toInt(), 1);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contacts").toInt(), 5);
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

// Formats with the system locale and the editor's own display format, so the expected text follows
// the machine the test runs on. A null date gives an empty text, as in an editor without a value.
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
    // The column holds a date with a time, so the birthday is written as midnight.
    if (c.Stored.isValid())
        FileExec("UPDATE contacts SET birthday = :b", {{"b", QDateTime(c.Stored, QTime(0, 0))}});
    StartProgram();
    TDBDateTimeEdit& edit = *Window().dxDockPanelContact->cxDBDateBirthday;
    EXPECT_EQ(edit.text(), ShownDate(c.Stored));
    // A colon would mean that the time part is displayed as well.
    EXPECT_FALSE(edit.text().contains(':'));

    QString typed = c.Typed;
    // The marker is six characters long: "short:1990-07-01" becomes "1990-07-01", is read as an
    // ISO date and then written in the local form before it is typed.
    if (typed.startsWith("short:"))
        typed = ShownDate(QDate::fromString(typed.mid(6), Qt::ISODate));
    edit.setFocus();
    edit.selectAll();
    // Typing an empty string presses no key, so the old text is removed on its own. Without this,
    // the case that empties the date would leave it as it was.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, typed);
    // Return makes the editor read the text. A refused text is replaced by the stored date, so
    // Kept is then equal to Stored.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), ShownDate(c.Kept));
    // Leaving the card posts it.
    Window().Bars().actContactNew.trigger();
    const QVariant stored = FileValue("SELECT birthday FROM contacts WHERE name = 'Ada'");
    // A null column is compared as a null date, which is what Kept holds when the birthday was
    // emptied.
    EXPECT_EQ(stored.isNull() ? QDate() : stored.toDateTime().date(), c.Kept);
}

// "19850314" has the digits of a valid date but no separators, and 1985-02-30 does not exist, so
// both leave 1970-01-02 in place. Empty text is not refused: it removes the date.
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
    // A date far from today, so that opening at the stored date cannot be confused with opening at
    // the current one.
    FileExec("UPDATE contacts SET birthday = :b WHERE name = 'Ada'",
             {{"b", QDateTime(QDate(1815, 12, 10), QTime(0, 0))}});
    StartProgram();
    TDBDateTimeEdit& edit = *Window().dxDockPanelContact->cxDBDateBirthday;
    edit.ShowCalendar();
    EXPECT_TRUE(edit.CalendarPopup()->isVisible());
    EXPECT_EQ(edit.Calendar()->selectedDate(), QDate(1815, 12, 10));
    EXPECT_EQ(edit.Calendar()->yearShown(), 1815);
    edit.CalendarPopup()->hide();

    // Bob has no birthday, so the same editor now has to open its calendar at today instead of
    // keeping Ada's date.
    Window().Bars().actContactNext.trigger();
    edit.ShowCalendar();
    EXPECT_EQ(edit.Calendar()->selectedDate(), QDate::currentDate());
    // Emitting the signal stands in for a click on a day and avoids depending on where the
    // calendar draws it.
    emit edit.Calendar()->clicked(QDate(1945, 2, 6));
    EXPECT_FALSE(edit.CalendarPopup()->isVisible());
    EXPECT_EQ(edit.text(), ShownDate(QDate(1945, 2, 6)));
    // Picking a day leaves the change pending in Bob's row; moving to another card posts it.
    Window().Bars().actContactFirst.trigger();
    EXPECT_EQ(FileValue("SELECT birthday FROM contacts WHERE name = 'Bob'").toDateTime().date(),
              QDate(1945, 2, 6));
}

TEST(TagCloudLook, TheWordsLieOnBandsOfLightGreyAndWhite)
{
    TTagCloud cloud;
    // Room for three bands and 6 pixels more. No words are set yet, so nothing covers the sampled
    // pixels.
    cloud.resize(200, 3 * TTagCloud::BandHeight + 6);
    const QImage shown = cloud.grab().toImage();
    const QRect bands = cloud.BandsRect();
    // Each sample lies 2 pixels inside its band, clear of the edges. Bands 0 and 2 are grey and
    // band 1 is white, which shows that the colours alternate.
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
    // The two colours alternate, so bands 0 and 1 cover both. Every word is checked against both
    // of them, since it may lie on either.
    for (int word = 0; word < cloud.WordCount(); ++word)
        for (int band = 0; band < 2; ++band)
            EXPECT_GE(ContrastRatio(cloud.WordColor(word), TTagCloud::BandColor(band)), 4.5);
}
