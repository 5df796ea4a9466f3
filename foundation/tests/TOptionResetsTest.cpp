/*
 * Checks how option values stored with the wrong type are replaced by defaults, remembered and
 * told to the user. Typed reads from the registry record a reset in TOptionResets; Take() hands
 * the list over and empties it, and the box functions turn it into a message box. The list is
 * static state shared within the process, so the fixture clears it around each of its tests. In
 * the box tests a spy records and closes the modal dialogs, and a deferred box needs the event
 * loop to run before it can appear.
 */
#include "TOptionResets.h"
#include "TModalDialogSpy.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "uOptionResetsBox.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList Warnings;
void KeepWarning(QtMsgType aType, const QMessageLogContext&, const QString& aText)
{
    if (aType == QtWarningMsg)
        Warnings << aText;
}

class OptionResetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clear() must also forget which names were already told, or a name used by one test would
        // be withheld from the next.
        TOptionResets::Clear();
        ASSERT_TRUE(FRegistry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
    }
    void TearDown() override { TOptionResets::Clear(); }

    // Declared before FRegistry, so the temporary home is in place when the registry object is
    // built and outlives it.
    TTempHome FHome;
    TRegistry FRegistry;
};

} // namespace

// Outside the namespace, where the test framework looks for it.
void PrintTo(const TOptionResets::TReset& aReset, std::ostream* aOut)
{
    *aOut << aReset.Name.toStdString() << " (" << aReset.Found.toStdString() << ", "
          << aReset.Default.toStdString() << ")";
}

TEST_F(OptionResetsTest, AValueResetTwiceIsNamedOnceAndGivenOnce)
{
    FRegistry.WriteString("PingInterval", "fast");
    FRegistry.WriteBinaryData("Skin", "Blue");
    Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&KeepWarning);
    // EXPECT rather than ASSERT up to the restore below: a fatal failure would leave the test
    // early with KeepWarning still installed.
    EXPECT_EQ(ReadIntegerDef(FRegistry, "PingInterval", 60000), 60000);
    EXPECT_EQ(ReadStringDef(FRegistry, "Skin", "Blue"), "Blue");
    EXPECT_EQ(ReadIntegerDef(FRegistry, "PingInterval", 60000), 60000);
    // A read as another type adds neither a warning nor an entry; the entry keeps the default of
    // the first read, 60000.
    EXPECT_TRUE(ReadBoolDef(FRegistry, "PingInterval", true));
    qInstallMessageHandler(previous);

    // Four reads of two wrong values give two warnings, one per name.
    EXPECT_EQ(Warnings.size(), 2) << Warnings.join('\n').toStdString();
    const QList<TOptionResets::TReset> expected{{"PingInterval", "text", "60000"},
                                                {"Skin", "binary data", "Blue"}};
    EXPECT_EQ(TOptionResets::Take(), expected);
    EXPECT_TRUE(TOptionResets::Take().isEmpty()) << "taken once";
    // Found again after it was told: not told again.
    ReadIntegerDef(FRegistry, "PingInterval", 60000);
    EXPECT_TRUE(TOptionResets::Take().isEmpty());
}

TEST_F(OptionResetsTest, AValueOfTheRightTypeOrMissingIsNoReset)
{
    FRegistry.WriteInteger("PingInterval", 7000);
    EXPECT_EQ(ReadIntegerDef(FRegistry, "PingInterval", 60000), 7000);
    EXPECT_EQ(ReadStringDef(FRegistry, "Skin", "Blue"), "Blue");
    EXPECT_TRUE(TOptionResets::Take().isEmpty());
}

TEST(OptionResetsTextTest, NamesEachValueWithWhatItHeldAndHasNow)
{
    // The odd inputs matter: the trailing space in a name is kept, which gives two blanks before
    // the bracket, an empty default is written as "empty", and no line break follows the last
    // entry.
    EXPECT_EQ(OptionResetsText({{"PingInterval", "text", "60000"},
                                {"ManagerPassword ", "a number", ""},
                                {"LastLine", "a value of an unknown type", "0"}}),
              "These options held a value of the wrong type and were reset to their defaults:\n"
              "PingInterval (was text, now 60000)\n"
              "ManagerPassword  (was a number, now empty)\n"
              "LastLine (was a value of an unknown type, now 0)");
}

TEST_F(OptionResetsTest, TheBoxOpensOverTheWindowOnceTheLoopRuns)
{
    TModalDialogSpy spy;
    QWidget window;
    // The tags in the name would be rendered if the box guessed its format; they must appear as
    // typed.
    TOptionResets::Add({"<b>Skin</b>", "a number", "Blue"});
    ShowOptionResetsOnceShown(&window);
    window.show();
    EXPECT_EQ(spy.Count(), 0) << "not before the window is on the screen";
    // These start with values other than the expected ones, so the checks below fail if the
    // callback never saw a QMessageBox.
    QWidget* parent = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The properties are read while the box is open, as it may be gone once its modal call
    // returns.
    spy.AnswerWith(
        [&](QWidget* aDialog)
        {
            if (auto* box = qobject_cast<QMessageBox*>(aDialog))
            {
                parent = box->parentWidget();
                format = box->textFormat();
                icon = box->icon();
            }
            aDialog->close();
        });
    QApplication::processEvents();
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().ClassName, "QMessageBox");
    EXPECT_EQ(spy.Last().Title, "Options Reset");
    EXPECT_EQ(spy.Last().Headline, OptionResetsText({{"<b>Skin</b>", "a number", "Blue"}}));
    EXPECT_EQ(spy.Last().Text, "They are stored with the right type at the next save.");
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Warning);

    // A value found later waits for the next box the program shows.
    TOptionResets::Add({"PingInterval", "text", "60000"});
    // ShowOptionResetsOnceShown() works once: running the loop again opens no second box for the
    // new reset.
    QApplication::processEvents();
    EXPECT_EQ(spy.Count(), 1);
}

TEST_F(OptionResetsTest, EachValueIsNamedInOneBoxOnly)
{
    TModalDialogSpy spy;
    QWidget window;
    window.show();
    TOptionResets::Add({"Skin", "a number", "Blue"});
    ShowOptionResets(&window);
    TOptionResets::Add({"PingInterval", "text", "60000"});
    TOptionResets::Add({"Skin", "a number", "Blue"});
    // Skin was told in the first box and is dropped here, which leaves PingInterval; the third
    // call finds nothing, so three calls give two boxes.
    ShowOptionResets(&window);
    ShowOptionResets(&window);
    ASSERT_EQ(spy.Count(), 2);
    EXPECT_EQ(spy.Seen()[0].Headline, OptionResetsText({{"Skin", "a number", "Blue"}}));
    EXPECT_EQ(spy.Seen()[1].Headline, OptionResetsText({{"PingInterval", "text", "60000"}}));
}

TEST_F(OptionResetsTest, NoBoxWithoutResetsOrWithoutTheWindow)
{
    TModalDialogSpy spy;
    {
        QWidget window;
        ShowOptionResetsOnceShown(&window);
        window.show();
        QApplication::processEvents();
    }
    // Held by pointer so that the window can be destroyed after the box was requested but before
    // the loop runs. The request must then lapse, although a reset is waiting.
    auto window = std::make_unique<QWidget>();
    ShowOptionResetsOnceShown(window.get());
    TOptionResets::Add({"Skin", "a number", "Blue"});
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(spy.Count(), 0);
}
