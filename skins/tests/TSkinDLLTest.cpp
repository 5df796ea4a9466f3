/*
 * Checks how skins are loaded from shared libraries and what that does to the application's
 * palette and style sheet. Many tests go through the one loader that SkinDLL() returns, while
 * others build a TSkinDLL on a file of their own. Palette and style sheet belong to the whole
 * process, so a skin put on in one test is still on in the next, and tests that need a known start
 * load "Blue" first. The system's colours are recorded before the first test, and a snapshot type
 * compares the look before and after a call. The last test compares a window kept open through all
 * listed skins with new ones.
 */
#include "TSkinDLL.h"
#include "SkinsTestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

namespace
{
// The palette before any skin touched this process.
QPalette GSystemPalette;
// The colour GetSkinColor must fall back to when no skin is loaded or the colour name is unknown.
QColor GSystemButtonFace;

class TSystemColours : public ::testing::Environment
{
public:
    // GoogleTest calls this when the tests are run, before the first of them. The globals cannot
    // be filled by their own initialisers, because the palette must be read while the application
    // object exists.
    void SetUp() override
    {
        TestBinDir();
        GSystemPalette = QGuiApplication::palette();
        GSystemButtonFace = GSystemPalette.color(QPalette::Button);
    }
};
// Registration has to happen before the tests are run, which the initialiser of this global
// ensures. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const GSystemColours = ::testing::AddGlobalTestEnvironment(new TSystemColours);

// What a skin changes in the running application.
struct TAppLook
{
    // The default initialisers read the live application, so each TAppLook() is a snapshot of the
    // moment it is made. Comparing a new one with an earlier "before" shows whether a call changed
    // anything.
    QString StyleSheet = qApp->styleSheet();
    QColor Window = QGuiApplication::palette().color(QPalette::Window);
    QColor Base = QGuiApplication::palette().color(QPalette::Base);

    bool operator==(const TAppLook&) const = default;
};

// GoogleTest finds this by the argument's namespace and uses it in failure messages. The sheet is
// cut to 60 characters, so two looks that differ further on print alike though they compare
// unequal.
void PrintTo(const TAppLook& aLook, std::ostream* aOut)
{
    *aOut << aLook.Window.name().toStdString() << " " << aLook.Base.name().toStdString() << " "
          << aLook.StyleSheet.left(60).toStdString();
}

QString JexSkinsFile()
{
    return TestBinDir() + "JexSkins.dll";
}

QString BareSkinsFile()
{
    return TestLibDir() + "BareSkins.dll";
}
} // namespace

TEST(SkinDLLTest, OneLoaderPerProcess)
{
    // The program folder decides, not the environment: the test main points
    // QOR_BIN_DIR at the build's program folder, where a library stands too.
    ASSERT_NE(QorBuildBinDir() + "/", TestLibDir());
    // Names the folder that must not win: a loader that followed the variable would fail the last
    // check.
    qputenv("QOR_BIN_DIR", QorBuildBinDir().toLocal8Bit());
    TSkinDLL* first = SkinDLL();
    TSkinDLL* second = SkinDLL();
    ASSERT_EQ(first, second);
    EXPECT_TRUE(first->DllLoaded());
    EXPECT_EQ(first->Handle(), second->Handle());
    link_map* loaded = nullptr;
    // Asks the dynamic linker which file the handle stands for. The handle alone would not tell
    // the two folders' libraries apart.
    ASSERT_EQ(dlinfo(first->Handle(), RTLD_DI_LINKMAP, &loaded), 0);
    EXPECT_EQ(QString::fromLocal8Bit(loaded->l_name), TestLibDir() + "JexSkins.dll");
}

TEST(SkinDLLTest, MissingLibraryLoadsNothing)
{
    // A new temporary folder is empty, so the file named below cannot exist.
    QTemporaryDir dir;
    TSkinDLL loader(dir.path() + "/JexSkins.dll");
    EXPECT_FALSE(loader.DllLoaded());
    EXPECT_EQ(loader.Handle(), nullptr);
    QStringList list;
    loader.AssignSkinsToStringList(&list);
    EXPECT_TRUE(list.isEmpty());
    const TAppLook before;
    // With the same names LoadSkin stays silent where DoLoadSkin, further down, throws.
    loader.LoadSkin(QStringLiteral("Black"), QStringLiteral("BLACK"));
    EXPECT_EQ(TAppLook(), before);
    // Without a library no resource can be found.
    EXPECT_THROW(loader.DoLoadSkin("Black", "BLACK"), EResNotFound);
}

struct TEmptyNamesCase
{
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* Name;
    const char* SkinName;
    const char* ResName;
};

class DoLoadSkinEmptyNamesTest : public ::testing::TestWithParam<TEmptyNamesCase>
{
};

TEST_P(DoLoadSkinEmptyNamesTest, ChangesNothing)
{
    // Starts from a skin that no case names, so a load of "Black" by mistake would show in both
    // the look and the skin name.
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    const TAppLook before;
    // An empty name has to be caught before the resource is looked up: "" with "NOSUCH" must pass
    // quietly, while "Black" with "NOSUCH" throws.
    EXPECT_NO_THROW(SkinDLL()->DoLoadSkin(GetParam().SkinName, GetParam().ResName));
    EXPECT_NO_THROW(SkinDLL()->LoadSkin(QString(GetParam().SkinName), QString(GetParam().ResName)));
    EXPECT_EQ(TAppLook(), before);
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

INSTANTIATE_TEST_SUITE_P(Cases, DoLoadSkinEmptyNamesTest,
                         ::testing::Values(TEmptyNamesCase{"EmptySkinName", "", "BLACK"},
                                           TEmptyNamesCase{"EmptyResName", "Black", ""},
                                           TEmptyNamesCase{"BothEmpty", "", ""},
                                           // never even looked up
                                           TEmptyNamesCase{"EmptySkinNameUnknownRes", "",
                                                           "NOSUCH"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(DoLoadSkinTest, AppliesTheSkinAtOnceIgnoringCase)
{
    // Needs a start under some look other than that of "Black", or the comparison below finds no
    // change.
    const TAppLook before;
    SkinDLL()->DoLoadSkin("bLaCk", "BLACK");
    // The name comes back in the package's spelling, not in the caller's "bLaCk".
    EXPECT_EQ(SkinDLL()->SkinName(), "Black");
    EXPECT_NE(TAppLook(), before);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // Widgets made afterwards and widgets that exist both wear it.
    QWidget widget;
    // Lightness runs from 0 to 1. The limits 0.3 and 0.7 tell a dark skin from a light one without
    // fixing exact colours.
    EXPECT_LT(widget.palette().color(QPalette::Window).lightnessF(), 0.3);
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    QCoreApplication::processEvents(); // existing widgets hear of it through the event loop
    EXPECT_GT(widget.palette().color(QPalette::Window).lightnessF(), 0.7);
}

TEST(DoLoadSkinTest, MissingResourceRaisesAndKeepsTheSkin)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    const TAppLook before;
    try
    {
        SkinDLL()->DoLoadSkin("Black", "NOSUCH");
        // Reached when nothing was thrown. FAIL() leaves the test at once, so the checks after the
        // handler run only if the exception came.
        FAIL() << "no resource error";
    }
    catch (const EResNotFound& e)
    {
        EXPECT_EQ(e.ResName(), "NOSUCH");
        EXPECT_STREQ(e.what(), "Resource NOSUCH not found");
    }
    EXPECT_EQ(TAppLook(), before);
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

TEST(DoLoadSkinTest, SkinNameNotInThePackageChangesNothing)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    const TAppLook before;
    // Both resources exist, so nothing is thrown, but neither package holds the skin asked for.
    // The second call would show if a package's skin were applied without comparing its name.
    SkinDLL()->DoLoadSkin("Black", "BLUE");
    SkinDLL()->DoLoadSkin("Blue", "BLACK");
    EXPECT_EQ(TAppLook(), before);
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

TEST(LoadSkinTest, VariantNullCountsAsEmpty)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    SkinDLL()->LoadSkin(QVariant(), QVariant(QStringLiteral("BLACK")));
    SkinDLL()->LoadSkin(QVariant(QStringLiteral("Black")), QVariant());
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
    // The same two names work once both are given, which shows that the null values stopped the
    // calls above.
    SkinDLL()->LoadSkin(QVariant(QStringLiteral("Black")), QVariant(QStringLiteral("BLACK")));
    EXPECT_EQ(SkinDLL()->SkinName(), "Black");
}

TEST(LibraryWithoutListExportsTest, ListsNothingButLoadsByResource)
{
    TSkinDLL loader(BareSkinsFile());
    ASSERT_TRUE(loader.DllLoaded());
    QStringList list;
    loader.AssignSkinsToStringList(&list);
    EXPECT_TRUE(list.isEmpty());

    QComboBox combo;
    combo.addItem(QStringLiteral("kept"));
    // Without a list from the library the combo box is left as it was; with one, the old items are
    // replaced, as SkinComboTest shows.
    loader.AssignSkinImageComboBox(&combo, QStringLiteral("Plain"));
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "kept");

    // LoadSkin needs "AssignSkins"; DoLoadSkin does not.
    loader.LoadSkin(QStringLiteral("Plain"), QStringLiteral("PLAIN"));
    // The skin name belongs to the loader: it is empty here even if another loader has already put
    // a skin on the application.
    EXPECT_EQ(loader.SkinName(), "");
    loader.DoLoadSkin("PLAIN", "plain");
    EXPECT_EQ(loader.SkinName(), "Plain");
    EXPECT_TRUE(qApp->styleSheet().contains("plain test sheet"));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(GetSkinColor(loader, "ContentColor"), QColor(0x12, 0x34, 0x56));
    // A role the package leaves out or spoils keeps the system's value.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Base),
              GSystemPalette.color(QPalette::Base));
}

TEST(LibraryWithoutListExportsTest, PackageWithoutSkinChangesNothing)
{
    TSkinDLL loader(BareSkinsFile());
    const TAppLook before;
    // The resource is found, so there is no EResNotFound; a package that yields no skin counts as
    // no change.
    EXPECT_NO_THROW(loader.DoLoadSkin("Broken", "BROKEN"));
    EXPECT_EQ(TAppLook(), before);
    EXPECT_EQ(loader.SkinName(), "");
}

TEST(GetSkinColorTest, ButtonFaceWithoutSkin)
{
    // A loader of its own that has loaded no skin. The answer must be the system's colour even
    // while a skin from SkinDLL() is on.
    const TSkinDLL loader(JexSkinsFile());
    ASSERT_TRUE(loader.DllLoaded());
    EXPECT_EQ(GetSkinColor(loader, "ContentColor"), GSystemButtonFace);
}

TEST(GetSkinColorTest, ButtonFaceForAnUnknownColourName)
{
    SkinDLL()->DoLoadSkin("Black", "BLACK");
    const QColor content = GetSkinColor(*SkinDLL(), "ContentColor");
    // Shows that a known name gives a real skin colour; otherwise the fallback checks below would
    // prove nothing.
    EXPECT_NE(content, GSystemButtonFace);
    EXPECT_EQ(GetSkinColor(*SkinDLL(), "NoSuchColor"), GSystemButtonFace);
    EXPECT_EQ(GetSkinColor(*SkinDLL(), ""), GSystemButtonFace);
    // Not the skin's own button colour.
    EXPECT_NE(GSystemButtonFace, QGuiApplication::palette().color(QPalette::Button));
}

TEST(SkinComboTest, FillsSelectsAndLoadsThePickedSkin)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    SkinDLL()->AssignSkinImageComboBox(&combo, QStringLiteral("glass oceans"));
    // 28 and not 29: the "stale" item is gone.
    ASSERT_EQ(combo.count(), 28);
    EXPECT_EQ(combo.itemText(4), "Glass Oceans");
    EXPECT_EQ(combo.itemData(4).toString(), "GLASSOCEANS");
    EXPECT_EQ(combo.currentIndex(), 4);
    // No load was asked for directly; filling the combo box with a name to select also loads that
    // skin, and "glass oceans" matches regardless of case.
    EXPECT_EQ(SkinDLL()->SkinName(), "Glass Oceans");

    combo.setCurrentIndex(0); // as the user would
    EXPECT_EQ(SkinDLL()->SkinName(), "Black");

    // Filling again replaces the items and keeps one handler.
    SkinDLL()->AssignSkinImageComboBox(&combo, QString());
    EXPECT_EQ(combo.count(), 28);
    combo.setCurrentIndex(2);
    EXPECT_EQ(SkinDLL()->SkinName(), "Caramel");
}

TEST(SkinComboTest, ResourceErrorInTheHandlerStaysInside)
{
    QComboBox combo;
    SkinDLL()->AssignSkinImageComboBox(&combo, QStringLiteral("Blue"));
    ASSERT_EQ(SkinDLL()->SkinName(), "Blue");
    combo.addItem(QStringLiteral("Ghost"), QStringLiteral("GHOST"));
    // The new item is number 28 of 29, and picking it makes the handler ask for a resource that
    // does not exist. Qt does not support exceptions that leave a slot, so the handler must keep
    // this one to itself.
    EXPECT_NO_THROW(combo.setCurrentIndex(combo.count() - 1));
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

TEST(SkinComboTest, HandlerIgnoresAnotherSender)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    QObject notACombo;
    // Neither a plain QObject nor a null sender offers an item to load, so the skin must stay.
    SkinDLL()->OnSkinImageComboBoxEditValueChanged(&notACombo);
    SkinDLL()->OnSkinImageComboBoxEditValueChanged(nullptr);
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

namespace
{
// A window with the kinds of widgets the programs' windows are made of.
std::unique_ptr<QWidget> NewSampleWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("sample"));
    auto* layout = new QVBoxLayout(window.get());
    // The name is the key under which LookOf stores the widget, so it has to be unique within the
    // window. Adding to the layout also gives the widget to the window, which deletes it later.
    const auto add = [&layout](QWidget* aWidget, const char* aName)
    {
        aWidget->setObjectName(QString::fromLatin1(aName));
        layout->addWidget(aWidget);
    };
    add(new QLabel(QStringLiteral("Caption:")), "label");
    auto* disabledLabel = new QLabel(QStringLiteral("Off"));
    disabledLabel->setEnabled(false);
    add(disabledLabel, "disabledLabel");
    add(new QLineEdit(QStringLiteral("text")), "edit");
    auto* readOnly = new QLineEdit(QStringLiteral("read only"));
    readOnly->setReadOnly(true);
    add(readOnly, "readOnlyEdit");
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("item"));
    add(combo, "combo");
    add(new QSpinBox, "spin");
    add(new QCheckBox(QStringLiteral("Check")), "check");
    add(new QPlainTextEdit(QStringLiteral("memo")), "memo");
    add(new QPushButton(QStringLiteral("Button")), "button");
    auto* group = new QGroupBox(QStringLiteral("Group"));
    auto* inner = new QVBoxLayout(group);
    auto* groupLabel = new QLabel(QStringLiteral("In a group"));
    groupLabel->setObjectName(QStringLiteral("groupLabel"));
    inner->addWidget(groupLabel);
    add(group, "group");
    auto* table = new QTableWidget(2, 2);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("cell")));
    add(table, "table");
    // A fixed size gives both windows the same layout, without which their pictures could not be
    // equal.
    window->resize(300, 500);
    // No focus frame or caret: the two windows compared are drawn alike only
    // when neither holds the focus.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    return window;
}

// What a user sees of one widget: its text and ground colours in each state,
// and its picture.
struct TWidgetLook
{
    // 15 entries, from 3 colour groups with 5 roles each, in a fixed order, so two lists can be
    // compared entry by entry.
    QStringList Colours;
    QImage Picture;
};

QMap<QString, TWidgetLook> LookOf(QWidget& aWindow)
{
    QMap<QString, TWidgetLook> looks;
    for (QWidget* widget : aWindow.findChildren<QWidget*>())
    {
        // A child without a name could not be matched with its counterpart in the other window.
        if (widget->objectName().isEmpty())
            continue;
        // Style and style sheet may be applied as late as the first showing, so this must come
        // before the palette is read.
        widget->ensurePolished();
        TWidgetLook look;
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        {
            for (QPalette::ColorRole role : {widget->foregroundRole(), widget->backgroundRole(),
                                             QPalette::Text, QPalette::Base, QPalette::Highlight})
                look.Colours << widget->palette().color(group, role).name(QColor::HexArgb);
        }
        // Turned into an image because QImage can be compared by content and QPixmap cannot.
        look.Picture = widget->grab().toImage();
        looks.insert(widget->objectName(), look);
    }
    return looks;
}
} // namespace

// Every skin in turn on a window that stays open: each widget must look as
// the same widget of a window made under that skin.
TEST(LiveSkinChangeTest, AnOpenWindowLooksAsOneMadeUnderTheNewSkin)
{
    QStringList skins;
    SkinDLL()->AssignSkinsToStringList(&skins);
    ASSERT_EQ(skins.size(), 29);
    // The first skin once more at the end: the step from the last back to it.
    skins << skins.first();
    // Gives the first step a known start. With the repeated first skin the loop then makes 30
    // steps.
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    const std::unique_ptr<QWidget> open = NewSampleWindow();
    open->show();
    QCoreApplication::processEvents();
    QString previous = QStringLiteral("Blue");
    for (const QString& line : skins)
    {
        // A line such as "Glass Oceans=GLASSOCEANS" gives the skin name before the first "=" and
        // the resource name after it.
        const QString name = line.section('=', 0, 0);
        SkinDLL()->DoLoadSkin(name, line.section('=', 1));
        // The open window learns of the new skin through the event loop; read earlier, it could
        // still show the old one.
        QCoreApplication::processEvents();
        const QMap<QString, TWidgetLook> live = LookOf(*open);
        const std::unique_ptr<QWidget> fresh = NewSampleWindow();
        fresh->show();
        QCoreApplication::processEvents();
        const QMap<QString, TWidgetLook> expected = LookOf(*fresh);
        // Stops on differing names, since looking up a missing key in the constant map would yield
        // an empty look.
        ASSERT_EQ(live.keys(), expected.keys());
        for (const QString& widget : expected.keys())
        {
            EXPECT_EQ(live[widget].Colours, expected[widget].Colours)
                << widget.toStdString() << " after " << previous.toStdString() << " -> "
                << name.toStdString();
            EXPECT_TRUE(live[widget].Picture == expected[widget].Picture)
                << widget.toStdString() << " drawn differently after " << previous.toStdString()
                << " -> " << name.toStdString();
        }
        // Kept for the failure messages, as a wrong look may depend on which skin was on before.
        previous = name;
    }
}
