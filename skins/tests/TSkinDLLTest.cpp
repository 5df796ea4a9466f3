#include "TSkinDLL.h"
#include "SkinsTestFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// The palette before any skin touched this process.
QPalette GSystemPalette;
QColor GSystemButtonFace;

class TSystemColours : public ::testing::Environment
{
public:
    void SetUp() override
    {
        TestBinDir();
        GSystemPalette = QGuiApplication::palette();
        GSystemButtonFace = GSystemPalette.color(QPalette::Button);
    }
};
const auto* const GSystemColours = ::testing::AddGlobalTestEnvironment(new TSystemColours);

// What a skin changes in the running application.
struct TAppLook
{
    QString StyleSheet = qApp->styleSheet();
    QColor Window = QGuiApplication::palette().color(QPalette::Window);
    QColor Base = QGuiApplication::palette().color(QPalette::Base);

    bool operator==(const TAppLook&) const = default;
};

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
    TSkinDLL* first = SkinDLL();
    TSkinDLL* second = SkinDLL();
    ASSERT_EQ(first, second);
    EXPECT_TRUE(first->DllLoaded());
    EXPECT_EQ(first->Handle(), second->Handle());
}

TEST(SkinDLLTest, MissingLibraryLoadsNothing)
{
    QTemporaryDir dir;
    TSkinDLL loader(dir.path() + "/JexSkins.dll");
    EXPECT_FALSE(loader.DllLoaded());
    EXPECT_EQ(loader.Handle(), nullptr);
    QStringList list;
    loader.AssignSkinsToStringList(&list);
    EXPECT_TRUE(list.isEmpty());
    const TAppLook before;
    loader.LoadSkin(QStringLiteral("Black"), QStringLiteral("BLACK"));
    EXPECT_EQ(TAppLook(), before);
    // Without a library no resource can be found.
    EXPECT_THROW(loader.DoLoadSkin("Black", "BLACK"), EResNotFound);
}

struct TEmptyNamesCase
{
    const char* Name;
    const char* SkinName;
    const char* ResName;
};

class DoLoadSkinEmptyNamesTest : public ::testing::TestWithParam<TEmptyNamesCase>
{
};

TEST_P(DoLoadSkinEmptyNamesTest, ChangesNothing)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    const TAppLook before;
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
    const TAppLook before;
    SkinDLL()->DoLoadSkin("bLaCk", "BLACK");
    EXPECT_EQ(SkinDLL()->SkinName(), "Black");
    EXPECT_NE(TAppLook(), before);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // Widgets made afterwards and widgets that exist both wear it.
    QWidget widget;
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
    loader.AssignSkinImageComboBox(&combo, QStringLiteral("Plain"));
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "kept");

    // LoadSkin needs "AssignSkins"; DoLoadSkin does not.
    loader.LoadSkin(QStringLiteral("Plain"), QStringLiteral("PLAIN"));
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
    EXPECT_NO_THROW(loader.DoLoadSkin("Broken", "BROKEN"));
    EXPECT_EQ(TAppLook(), before);
    EXPECT_EQ(loader.SkinName(), "");
}

TEST(GetSkinColorTest, ButtonFaceWithoutSkin)
{
    const TSkinDLL loader(JexSkinsFile());
    ASSERT_TRUE(loader.DllLoaded());
    EXPECT_EQ(GetSkinColor(loader, "ContentColor"), GSystemButtonFace);
}

TEST(GetSkinColorTest, ButtonFaceForAnUnknownColourName)
{
    SkinDLL()->DoLoadSkin("Black", "BLACK");
    const QColor content = GetSkinColor(*SkinDLL(), "ContentColor");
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
    ASSERT_EQ(combo.count(), 28);
    EXPECT_EQ(combo.itemText(4), "Glass Oceans");
    EXPECT_EQ(combo.itemData(4).toString(), "GLASSOCEANS");
    EXPECT_EQ(combo.currentIndex(), 4);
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
    EXPECT_NO_THROW(combo.setCurrentIndex(combo.count() - 1));
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}

TEST(SkinComboTest, HandlerIgnoresAnotherSender)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    QObject notACombo;
    SkinDLL()->OnSkinImageComboBoxEditValueChanged(&notACombo);
    SkinDLL()->OnSkinImageComboBoxEditValueChanged(nullptr);
    EXPECT_EQ(SkinDLL()->SkinName(), "Blue");
}
