/*
 * Opens the about box on a test home and checks its pages, the folder and backup boxes, and its
 * links. The form fills its boxes when it is shown, so tests that change something afterwards hide
 * and show it again before looking. Clicked links end in a handler of the fixture that records the
 * target and returns a chosen answer, so no real program is started. When that answer is false,
 * the form shows a message, which the dialog spy of the base fixture catches.
 */
#include "TfrmAboutContacts.h"
#include "SpecialFolders.h"
#include "TFileVersionInfo.h"
#include "TLinkLabel.h"
#include "TPathEdit.h"
#include "TdmABSDataFixture.h"
#include "uCutTexts.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace
{
// The about box over the options of a test home and the module that lists
// its backups.
class AboutBoxTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        FForm = std::make_unique<TfrmAboutContacts>(FOptions.get(), &Data());
        // OpenAnswer is read at the moment of the click, so a test can change it between two
        // clicks. The handler points back to the fixture, which outlives the form.
        FForm->OnShellOpen = [this](const QString& aTarget)
        {
            Opened << aTarget;
            return OpenAnswer;
        };
    }
    void TearDown() override
    {
        FForm.reset();
        ABSDataTest::TearDown();
    }

    // The window must be hidden first, because calling show on a visible window does not show it
    // anew and the boxes would keep their old text.
    void ShowAgain()
    {
        FForm->hide();
        FForm->show();
    }
    QString Box(const char* aName) const
    {
        auto* box = FForm->findChild<QLineEdit*>(aName);
        // A missing box returns a text that names it, so a comparison fails with a readable
        // message instead of crashing on a null pointer.
        return box ? box->text() : QStringLiteral("<missing %1>").arg(aName);
    }
    QString BackupList() const
    {
        return FForm->findChild<QPlainTextEdit*>("memBackupDatabases")->toPlainText();
    }
    // Leaves an empty file, as the list is made from file names alone. The name is appended
    // directly, so BackupDir() must end with a slash.
    static void MakeBackup(const QString& aName)
    {
        QDir().mkpath(BackupDir());
        QFile file(BackupDir() + aName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<TfrmAboutContacts> FForm;
    QStringList Opened;
    bool OpenAnswer = true;
};
} // namespace

TEST_F(AboutBoxTest, ShowsTheVersionOnTheFirstOfItsPages)
{
    FForm->show();
    EXPECT_EQ(FForm->windowTitle(), "About QorContacts");
    EXPECT_FALSE(FForm->isModal());
    auto* pages = FForm->findChild<QTabWidget*>("pgcAbout");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "About");
    EXPECT_EQ(pages->tabText(1), "Credits");
    EXPECT_EQ(pages->tabText(2), "Application Data");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    const QString version = FForm->findChild<QLabel*>("aslVersion")->text();
    EXPECT_EQ(version, OwnFileVersionInfo().GetShortVersionStr());
    EXPECT_TRUE(version.startsWith("v.")) << version.toStdString();
}

TEST_F(AboutBoxTest, FillsTheApplicationDataFromTheOptions)
{
    FForm->show();
    const TCommon& common = *FOptions->Common();
    EXPECT_EQ(Box("edtApplication"), common.AppDir());
    EXPECT_EQ(Box("edtData"), common.DataDir());
    EXPECT_EQ(Box("edtBackup"), common.DataDir() + "backup/");
    EXPECT_EQ(Box("edtDatabase"), common.DatabaseName());
    EXPECT_EQ(Box("edtSkinName"), common.Skin());
    // Guards the comparisons above, which would also hold if the option and the box were both
    // empty.
    EXPECT_FALSE(Box("edtData").isEmpty());
    // No backup folder yet.
    EXPECT_EQ(Box("edtLastBackupDatabase"), "");
    EXPECT_EQ(BackupList(), "");
}

TEST_F(AboutBoxTest, LongFoldersShowBothEndsAndTheWholeNameAsTip)
{
    FForm->show();
    auto* pages = FForm->findChild<QTabWidget*>("pgcAbout");
    pages->setCurrentIndex(2);
    // The page has to be in front and laid out before the boxes have the widths that decide what
    // fits.
    QApplication::processEvents();
    for (const char* name : {"edtApplication", "edtData", "edtBackup"})
    {
        auto* box = FForm->findChild<TPathEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        // Whether a path fits depends on the font and the box width, so both outcomes are accepted
        // here and each is checked by its own rules.
        if (!box->Elided())
        {
            // Fits whole: nothing cut, no tip needed.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << name;
            continue;
        }
        const QString shown = box->ShownText();
        // The shown text is split at the ellipsis character. For "/home/…/backup/" the whole path
        // must start with "/home/" and end with "/backup/".
        EXPECT_TRUE(box->text().startsWith(shown.section(QChar(0x2026), 0, 0))) << name;
        EXPECT_TRUE(box->text().endsWith(shown.section(QChar(0x2026), 1))) << name;
        EXPECT_EQ(box->toolTip(), box->text()) << name;
    }
    // The backup folder of the test home is long enough not to fit.
    EXPECT_TRUE(FForm->findChild<TPathEdit*>("edtBackup")->Elided());
}

TEST_F(AboutBoxTest, NoCaptionIsCutOnAnyPage)
{
    FForm->show();
    auto* pages = FForm->findChild<QTabWidget*>("pgcAbout");
    for (int page = 0; page < pages->count(); ++page)
    {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        // CutTexts returns the captions that do not fit, so a failure prints them together with
        // the page's name.
        EXPECT_EQ(CutTexts(*FForm), QStringList()) << pages->tabText(page).toStdString();
    }
}

TEST_F(AboutBoxTest, ListsTheBackupsInNameOrderWithTheNewestLast)
{
    // The files are made out of order on purpose. Their names start with date and time as year,
    // month, day, so sorting by name also sorts by age. The text file must not be listed.
    MakeBackup("qor_20240315-101500.ABS");
    MakeBackup("qor_20231201-080000.ABS");
    MakeBackup("qor_20240101-235959.ABS");
    MakeBackup("notes.txt");
    FForm->show();
    EXPECT_EQ(BackupList(), "1: qor_20231201-080000.ABS\n"
                            "2: qor_20240101-235959.ABS\n"
                            "3: qor_20240315-101500.ABS");
    EXPECT_EQ(Box("edtLastBackupDatabase"), "qor_20240315-101500.ABS");

    // A backup made meanwhile shows on the next showing.
    MakeBackup("qor_20250101-000000.ABS");
    ShowAgain();
    // Four lines show that the list was built anew; adding to the old one would have given seven.
    EXPECT_EQ(BackupList().split('\n').size(), 4);
    EXPECT_EQ(Box("edtLastBackupDatabase"), "qor_20250101-000000.ABS");
}

TEST_F(AboutBoxTest, ChangedOptionsShowOnTheNextShowing)
{
    FForm->show();
    FOptions->Common()->SetSkin("Lilian");
    FOptions->Common()->SetDataDir(FHome.Path() + "/elsewhere/");
    // An open window keeps its old values; new options are picked up at the next showing.
    EXPECT_NE(Box("edtSkinName"), "Lilian");
    ShowAgain();
    EXPECT_EQ(Box("edtSkinName"), "Lilian");
    EXPECT_EQ(Box("edtData"), FHome.Path() + "/elsewhere/");
    EXPECT_EQ(Box("edtBackup"), FHome.Path() + "/elsewhere/backup/");
}

TEST_F(AboutBoxTest, OkHidesTheWindowForTheNextShowing)
{
    FForm->show();
    QTest::mouseClick(FForm->findChild<QPushButton*>("cxBtnOK"), Qt::LeftButton);
    EXPECT_FALSE(FForm->isVisible());
    // The same form object is shown again, so OK may hide it but must not destroy it.
    FForm->show();
    EXPECT_TRUE(FForm->isVisible());
}

struct TLinkCase
{
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores, and it must be unique among the cases.
    const char* Name;
    const char* Control;
    QString Target;
};

// GoogleTest finds this function through the namespace of TLinkCase, so the two must stay
// together. Without it a failing case would be printed as raw bytes.
void PrintTo(const TLinkCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class AboutLinkTest : public AboutBoxTest, public ::testing::WithParamInterface<TLinkCase>
{
};

TEST_P(AboutLinkTest, ClickOpensItsTarget)
{
    const TLinkCase& c = GetParam();
    FForm->show();
    auto* pages = FForm->findChild<QTabWidget*>("pgcAbout");
    auto* link = FForm->findChild<TLinkLabel*>(c.Control);
    ASSERT_TRUE(link);
    // The page holding it comes to the front, as the user would turn to it.
    for (int i = 0; i < pages->count(); ++i)
    {
        // A link on a page at the back can be found but is not visible, so the page that contains
        // it is turned to first.
        if (pages->widget(i)->isAncestorOf(link))
            pages->setCurrentIndex(i);
    }
    ASSERT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the target once and not twice.
    EXPECT_EQ(Opened, QStringList{c.Target});
}

INSTANTIATE_TEST_SUITE_P(Links, AboutLinkTest,
                         ::testing::Values(TLinkCase{"SupportMailStartsAMessage",
                                                     "cxLblQorSupportMail",
                                                     "mailto:support@qor.example.org"},
                                           TLinkCase{"MakersMailStartsAMessage", "cxLabel5",
                                                     "mailto:office@ostrel.example.org"},
                                           TLinkCase{"PictureOpensTheMakersPage", "cxImage2",
                                                     "https://www.ostrel.example.org"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A link the desktop has no program for says so, as the other links of the
// program do, instead of doing nothing.
TEST_F(AboutBoxTest, ALinkWithoutAProgramToOpenItSaysSo)
{
    FForm->show();
    OpenAnswer = false;
    auto* pages = FForm->findChild<QTabWidget*>("pgcAbout");
    // Page 1 is Credits, where the support mail link is.
    pages->setCurrentIndex(1);
    QTest::mouseClick(FForm->findChild<TLinkLabel*>("cxLblQorSupportMail"), Qt::LeftButton);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "About QorContacts");
    EXPECT_EQ(FSpy.Last().Text, "No program to write e-mail was found.");
    QTest::mouseClick(FForm->findChild<TLinkLabel*>("cxImage2"), Qt::LeftButton);
    ASSERT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Text, "No program to open web pages was found.");
    OpenAnswer = true;
    QTest::mouseClick(FForm->findChild<TLinkLabel*>("cxImage2"), Qt::LeftButton);
    // The count stays at two because a link that opens successfully shows no message.
    EXPECT_EQ(FSpy.Count(), 2);
}

// The link names the project's README beside the programs; a program folder
// without it (as the tests' own) leaves the link out rather than show an
// address that leads nowhere.
TEST_F(AboutBoxTest, WithoutAReadmeBesideTheProgramTheWebLinkIsLeftOut)
{
    FForm->show();
    auto* web = FForm->findChild<TLinkLabel*>("cxLblQorWeb");
    ASSERT_TRUE(web);
    // States what the test depends on: with a README.md in the program folder the link would be
    // shown and the checks below would not apply.
    ASSERT_FALSE(QFileInfo::exists(GetProgramDir() + "README.md"));
    EXPECT_TRUE(web->isHidden());
    EXPECT_TRUE(web->text().isEmpty());
}

TEST_F(AboutBoxTest, TheForumLinkIsThereButHidden)
{
    FForm->show();
    auto* forum = FForm->findChild<TLinkLabel*>("cxLblQorForum");
    ASSERT_TRUE(forum);
    EXPECT_EQ(forum->text(), "https://forum.qor.example.org");
    // isHidden tells whether the label itself was hidden. A test for not being visible would also
    // pass for a label that merely sits on a page at the back.
    EXPECT_TRUE(forum->isHidden());
}

TEST_F(AboutBoxTest, ALinkUnderTheMouseTurnsFuchsia)
{
    FForm->show();
    auto* web = FForm->findChild<TLinkLabel*>("cxLblQorWeb");
    EXPECT_TRUE(web->styleSheet().contains("#0080ff")) << web->styleSheet().toStdString();
    // The events are sent straight to the label, so no real mouse movement is needed, and they are
    // handled before sendEvent returns. The same enter event is used again for the picture below.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(web, &enter);
    EXPECT_TRUE(web->Hot());
    EXPECT_TRUE(web->styleSheet().contains("#ff00ff")) << web->styleSheet().toStdString();
    EXPECT_TRUE(web->styleSheet().contains("underline"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(web, &leave);
    EXPECT_FALSE(web->Hot());
    EXPECT_TRUE(web->styleSheet().contains("#0080ff"));

    // The picture link gets a fuchsia border instead.
    auto* picture = FForm->findChild<TLinkLabel*>("cxImage2");
    EXPECT_TRUE(picture->styleSheet().contains("transparent"));
    QApplication::sendEvent(picture, &enter);
    EXPECT_TRUE(picture->styleSheet().contains("border: 1px solid magenta"))
        << picture->styleSheet().toStdString();
}
