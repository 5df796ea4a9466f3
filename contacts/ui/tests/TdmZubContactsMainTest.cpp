/*
 * Exercises the application module that owns the tray menu, the commands, the contact lookup and
 * the picture lists, with two bare widgets in place of the real windows. Commands are triggered as
 * actions, and their effect is read from the widgets' visibility, the options or the callbacks a
 * test has hooked up. The fixture builds the module on first use, after the file its constructor
 * looks for has been created. The closing test needs no module and checks that picture names and
 * indexes map to each other.
 */
#include "TdmZubContactsMain.h"
#include "TQorApplication.h"
#include "TdmABSDataFixture.h"
#include "uCommandPictures.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>

namespace
{
// The module with its program folder and database, and two plain windows
// standing in for the main window and the search bar.
class ContactsMainTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        // An empty file is enough: the module's constructor reports an error and ends the program
        // when this name is missing from the program folder.
        QFile secman(ProgramDir() + "secman.dll");
        ASSERT_TRUE(secman.open(QIODevice::WriteOnly));
        secman.close();
    }
    void TearDown() override
    {
        // The module holds the options and data it was given, so it is destroyed before the base
        // fixture releases them.
        FMain.reset();
        ABSDataTest::TearDown();
    }
    // Builds the module on the first call and returns the same one afterwards. The two windows are
    // attached at once because the show and hide commands and the tray menu depend on them. A test
    // that needs a different start, such as the one without secman.dll, makes its own module and
    // does not call this.
    TdmZubContactsMain& Main()
    {
        if (!FMain)
        {
            FMain = std::make_unique<TdmZubContactsMain>(ProgramDir(), FOptions.get(), &Data());
            FMain->MainWindow = &FMainWindow;
            FMain->SearchBar = &FSearchBar;
        }
        return *FMain;
    }
    // The captions of the tray menu as it opens ("-" for a separator).
    QStringList TrayMenu()
    {
        // The menu is never really opened here, so the update that decides which entries are
        // visible is called by hand.
        Main().alTrayUpdate();
        QStringList entries;
        for (QAction* action : Main().popTray.actions())
            if (action->isVisible())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }

    QWidget FMainWindow;
    QWidget FSearchBar;
    std::unique_ptr<TdmZubContactsMain> FMain;
};
} // namespace

TEST_F(ContactsMainTest, TrayMenuShowsOneEntryOfEachPair)
{
    FSearchBar.show();
    EXPECT_EQ(TrayMenu(), QStringList({"Show Contacts", "New Contact", "-", "Hide SearchBar", "-",
                                       "Options", "About", "-", "Exit"}));
    FMainWindow.show();
    FSearchBar.hide();
    EXPECT_EQ(TrayMenu(), QStringList({"Hide Contacts", "New Contact", "-", "Show SearchBar", "-",
                                       "Options", "About", "-", "Exit"}));
    // The list counts both halves of each pair, shown or not: two for the contacts, two for the
    // search bar, then New Contact, Options, About and Exit. The menu above shows six of these
    // eight, plus three separators.
    EXPECT_EQ(Main().alTray().size(), 8);
    EXPECT_EQ(Main().actAddContact.property("Category").toString(), "Contacts");
}

TEST_F(ContactsMainTest, NewContactNeedsTheDatabaseAndShowsTheMainWindowFirst)
{
    // The update is repeated after OpenAll, since the enabled state is expected to follow the
    // database at each update.
    Main().alTrayUpdate();
    EXPECT_FALSE(Main().actAddContact.isEnabled());
    OpenAll();
    Main().alTrayUpdate();
    EXPECT_TRUE(Main().actAddContact.isEnabled());

    bool shownFirst = false;
    QObject* sender = nullptr;
    // The visibility is read inside the handler because a check after the trigger could not tell
    // whether the window appeared before or after the call.
    Main().OnNewContact = [&](QObject* aSender)
    {
        shownFirst = FMainWindow.isVisible();
        sender = aSender;
    };
    Main().actAddContact.trigger();
    EXPECT_TRUE(shownFirst);
    EXPECT_EQ(sender, &Main().actAddContact);
}

TEST_F(ContactsMainTest, SearchBarCommandsSetTheStartOption)
{
    Main().actShowSearchBar.trigger();
    EXPECT_TRUE(FSearchBar.isVisible());
    // The option is read from the shared options object and not from the module, which proves that
    // the command passed the change on.
    EXPECT_TRUE(FOptions->Manager()->ShowSearchBarOnStart());
    Main().actHideSearchBar.trigger();
    EXPECT_FALSE(FSearchBar.isVisible());
    EXPECT_FALSE(FOptions->Manager()->ShowSearchBarOnStart());
}

TEST_F(ContactsMainTest, OptionsEndTheSearchFirst)
{
    QStringList calls;
    Main().OnEndSearch = [&] { calls << "EndSearch"; };
    Main().OnShowOptions = [&] { calls << "Options"; };
    Main().actOptions.trigger();
    // The search bar is still hidden, so there is no search to end and only the options call
    // arrives. The list is not cleared, which is why the second check starts with this entry
    // again.
    EXPECT_EQ(calls, QStringList({"Options"}));
    FSearchBar.show();
    Main().actOptions.trigger();
    EXPECT_EQ(calls, QStringList({"Options", "EndSearch", "Options"}));
}

TEST_F(ContactsMainTest, ShowAndHideContactsAndExit)
{
    Main().actShowContacts.trigger();
    EXPECT_TRUE(FMainWindow.isVisible());
    Main().actHideContacts.trigger();
    EXPECT_FALSE(FMainWindow.isVisible());
    // The flag is static, so it is checked before Exit as well; the true below can then only come
    // from this command.
    EXPECT_FALSE(TQorApplication::Terminated());
    Main().actExit.trigger();
    EXPECT_TRUE(TQorApplication::Terminated());
}

TEST_F(ContactsMainTest, FindsAndShowsContactsByNumber)
{
    OpenAll();
    Exec("INSERT INTO contacts(name) VALUES('Ann')");
    // The id is taken at once, before inserting the phone number can change what LastId returns.
    const int ann = int(LastId());
    Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:c, '0301234567')", {{"c", ann}});
    Exec("INSERT INTO contacts(name, lastname) VALUES('Bob', 'Brown')");
    const int bob = int(LastId());
    Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:c, '1234')", {{"c", bob}});
    QList<int> shown;
    Main().OnShowContact = [&](int aID) { shown << aID; };

    // "1234" is also part of Ann's 0301234567, and Ann was inserted first. A search that took the
    // first number containing the digits would return her instead of Bob.
    EXPECT_EQ(Main().GetContactIDByNumber("1234"), bob);   // equal beats contained
    EXPECT_EQ(Main().GetContactIDByNumber("301234"), ann); // contained
    // An unknown number gives -1, and neither the main window nor the callback may react.
    EXPECT_EQ(Main().ShowContactByNumber("999"), -1);
    EXPECT_FALSE(FMainWindow.isVisible());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(Main().ShowContactByNumber("30123"), ann);
    EXPECT_TRUE(FMainWindow.isVisible());
    EXPECT_EQ(shown, QList<int>({ann}));

    // Upper and lower case do not matter, but both parts of the name must match: Bob with another
    // last name is not found.
    EXPECT_EQ(Main().GetContactIDByName("BOB", "brown"), bob);
    EXPECT_EQ(Main().GetContactIDByName("Bob", "Smith"), -1);
    EXPECT_TRUE(Main().ShowContactByID(bob));
    EXPECT_FALSE(Main().ShowContactByID(bob + 100));
    // Only the successful call has added an entry; the unknown id was refused without calling
    // OnShowContact.
    EXPECT_EQ(shown, QList<int>({ann, bob}));
}

TEST_F(ContactsMainTest, DiallingIsNeverAvailable)
{
    Main().SetHasDial(true);
    EXPECT_FALSE(Main().HasDial());
}

TEST_F(ContactsMainTest, PlaceholderPhotoGoesIntoANewContact)
{
    const std::unique_ptr<QBuffer> stream = Main().GetAnonImageAsStream();
    ASSERT_TRUE(stream->isReadable());
    // The buffer is open for reading only, so a caller cannot alter the picture through it.
    EXPECT_FALSE(stream->isWritable());
    const QImage photo = QImage::fromData(stream->readAll(), "PNG");
    EXPECT_EQ(photo.size(), QSize(64, 64));
    EXPECT_TRUE(photo.hasAlphaChannel());

    OpenAll();
    Data().tblContacts.Insert();
    Data().tblContacts.FieldByName("name").SetValue("New");
    Main().AddAnonContactImage();
    // The field is read while the new record is still being inserted, without a Post. The bytes
    // are compared with data() of a new buffer, which returns the whole content whatever the read
    // position.
    EXPECT_EQ(Data().tblContacts.FieldByName("picture").AsBytes(),
              Main().GetAnonImageAsStream()->data());
}

TEST_F(ContactsMainTest, PicturesAndScreenTips)
{
    EXPECT_EQ(Main().ilQorContactsStates.Count(), 3);
    EXPECT_EQ(Main().cxILActions.Count(), 9);
    for (const TImageList* list : {&Main().cxIL16_Normal, &Main().cxIL16_Hot, &Main().cxIL16_Dis,
                                   &Main().cxIL32_Normal, &Main().cxIL32_Dis, &Main().cxIL32_Hot})
        EXPECT_EQ(list->Count(), 112);
    EXPECT_EQ(Main().cxIL16_Normal1.Count(), 109);
    EXPECT_EQ(Main().cxILContactCategories16.Count(), 17);
    EXPECT_EQ(Main().cxIL32_Normal.Image(5).size(), QSize(32, 32));
    // A command keeps its index in every state, and the states differ.
    EXPECT_NE(Main().cxIL16_Normal.Image(7), Main().cxIL16_Dis.Image(7));
    EXPECT_NE(Main().cxIL16_Normal.Image(7), Main().cxIL16_Normal.Image(8));
    // Every list holds real pictures of its size.
    const std::pair<const TImageList*, int> lists[] = {
        {&Main().ilQorContactsStates, 16}, {&Main().cxILActions, 24},
        {&Main().cxIL16_Normal, 16},       {&Main().cxIL16_Hot, 16},
        {&Main().cxIL16_Dis, 16},          {&Main().cxIL32_Normal, 32},
        {&Main().cxIL32_Dis, 32},          {&Main().cxIL32_Hot, 32},
        {&Main().cxIL16_Normal1, 16},      {&Main().cxILContactCategories16, 16}};
    for (const auto& [list, size] : lists)
    {
        for (int index = 0; index < list->Count(); ++index)
        {
            const QImage picture = list->Image(index);
            EXPECT_EQ(picture.size(), QSize(size, size)) << size << " #" << index;
            // Counts the pixels that are not fully transparent. More than a tenth must be covered,
            // in integer division: at least 26 of 256 pixels at size 16, 58 of 576 at size 24 and
            // 103 of 1024 at size 32.
            int covered = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    covered += qAlpha(picture.pixel(x, y)) > 0;
            EXPECT_GT(covered, size * size / 10) << size << " #" << index << " is blank";
        }
    }
    // A disabled command is grey.
    const QImage disabled = Main().cxIL32_Dis.Image(cpContactNew);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const QColor pixel = QColor::fromRgba(disabled.pixel(x, y));
            // Fully transparent pixels are skipped because their colour is never seen.
            if (pixel.alpha() > 0)
            {
                // Qt gives the saturation from 0 to 255, and pure grey has 0. The limit leaves
                // room for rounding: a pixel of 100, 100, 97 comes to about 7 and passes, while
                // 100, 100, 90 comes to about 25 and fails.
                ASSERT_LE(pixel.hsvSaturation(), 8) << x << "," << y;
            }
        }
    }
    // The menu's pictures are drawn for 16 pixels; "Hide Contacts" is not
    // "Show Contacts".
    for (QAction* action : Main().alTray())
        EXPECT_TRUE(action->icon().availableSizes().contains(QSize(16, 16)))
            << action->text().toStdString();
    EXPECT_NE(Main().cxILActions.Image(0), Main().cxILActions.Image(1));

    EXPECT_EQ(Main().dxBarScreenTipRepositoryNote.Count(), 84);
    const auto* tip = Main().dxBarScreenTipRepositoryNote.Find("stCompactDB");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Header, "Compact Database");
    EXPECT_EQ(tip->Description, "Compats Database (Deletes All Empty Space)");
}

TEST_F(ContactsMainTest, MissingSecurityLibraryIsReportedAndEndsTheProgram)
{
    ASSERT_TRUE(QFile::remove(ProgramDir() + "secman.dll"));
    // The message appears inside the constructor, so its answer has to be registered before the
    // module is made.
    FSpy.AnswerWithButton("Close");
    TdmZubContactsMain main(ProgramDir(), FOptions.get(), &Data());
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Required files are missing");
    EXPECT_EQ(FSpy.Last().Text, "secman.dll");
    EXPECT_TRUE(TQorApplication::Terminated());
    // The module is made all the same.
    EXPECT_EQ(main.alTray().size(), 8);
}

// The main window's ribbon finds its pictures by name as well as by index.
TEST(CommandPicturesTest, NamesAndIndexesGoBothWays)
{
    QStringList names;
    for (int index = 0; index < cpCommandPictureCount; ++index)
    {
        const QString name = CommandPictureName(index);
        ASSERT_FALSE(name.isEmpty()) << index;
        // Names must be unique, or looking one up could not lead back to its own index.
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " twice";
        names << name;
        EXPECT_EQ(CommandPictureIndex(name), index);
        // The lookup by name ignores case.
        EXPECT_EQ(CommandPictureIndex(name.toLower()), index);
    }
    EXPECT_EQ(CommandPictureIndex("NoSuchCommand"), -1);
    // Valid indexes run from 0 to cpCommandPictureCount - 1. One step outside at either end gives
    // an empty name, and the picture lookup gives a null image.
    EXPECT_TRUE(CommandPictureName(-1).isEmpty());
    EXPECT_TRUE(CommandPictureName(cpCommandPictureCount).isEmpty());
    EXPECT_TRUE(CommandPicture(cpCommandPictureCount, 16, psNormal).isNull());
    // Commands the report window and the ribbon share sit where they expect.
    EXPECT_EQ(CommandPictureIndex("ReportDetails"), 60);
    EXPECT_EQ(CommandPictureIndex("ContactNew"), cpContactNew);
    // Showing and hiding the search bar differ, and so do the states.
    EXPECT_NE(CommandPicture(cpShowSearchBar, 32, psNormal),
              CommandPicture(cpHideSearchBar, 32, psNormal));
    EXPECT_NE(CommandPicture(cpPrint, 16, psNormal), CommandPicture(cpPrint, 16, psHot));
}
