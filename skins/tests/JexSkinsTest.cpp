/*
 * Tests the skins library on two levels. The fixture loads it with dlopen and calls its exports
 * directly, to check the list, the combo box and the resource lookup. The other tests go through
 * SkinDLL(), the programs' loader, which applies a skin to the whole application; they then read
 * the palette and the style sheet back from there. Since that state is shared, a test must load
 * its skin before it looks at any colour.
 */
#include "SkinsTestFolders.h"
#include "TSkinDLL.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPalette>
#include <QSet>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The resource names in the order of the chooser's pictures.
const QStringList kResNames = {"BLACK",           "BLUE",
                               "CARAMEL",         "COFFEE",
                               "GLASSOCEANS",     "IMAGINARY",
                               "LILIAN",          "LIQUIDSKY",
                               "LONDONLIQUIDSKY", "MCSKIN",
                               "MONEYTWINS",      "OFFICE2007BLACK",
                               "OFFICE2007BLUE",  "OFFICE2007GREEN",
                               "OFFICE2007PINK",  "OFFICE2007SILVER",
                               "SILVER",          "STARDUST",
                               "VALENTINE",       "XMAS2008BLUE",
                               "PUMPKIN",         "DARKSIDE",
                               "SUMMER2008",      "SPRINGTIME",
                               "DARKROOM",        "FOGGY",
                               "SEVEN",           "SHARP"};
const QString kDefaultLine = QStringLiteral("DefaultUserSkinData=DEFAULTUSERSKINDATA");

// Closes the library when the fixture goes; unique_ptr does not call it for a null handle.
struct TDlClose
{
    void operator()(void* aHandle) const { dlclose(aHandle); }
};

// The library itself, reached the way the programs reach it: by export names.
class JexSkinsLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves all functions while loading, so a missing symbol fails here with the
        // text from dlerror and not later in a call.
        FLibrary.reset(
            dlopen(QFile::encodeName(TestBinDir() + "JexSkins.dll").constData(), RTLD_NOW));
        ASSERT_TRUE(FLibrary) << dlerror();
    }
    // T is the function pointer type to cast to. A missing export gives null, so the tests assert
    // the result before using it.
    template <typename T> T Export(const char* aName)
    {
        return reinterpret_cast<T>(dlsym(FLibrary.get(), aName));
    }

    std::unique_ptr<void, TDlClose> FLibrary;
};

// Returns the lines as the programs get them through the loader: 28 skins in order and then the
// default, 29 in all.
QStringList SkinLines()
{
    TestBinDir(); // before the loader's first call
    QStringList list;
    SkinDLL()->AssignSkinsToStringList(&list);
    return list;
}

// WCAG 2 contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is turned from its sRGB value into linear light and then
    // weighted, green most and blue least. The weights add up to 1, so white gives 1 and black 0.
    auto luminance = [](const QColor& c)
    {
        auto channel = [](double v)
        { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TEST_F(JexSkinsLibraryTest, ListsTheSkinsInPictureOrderThenTheDefault)
{
    auto assign = Export<TAssignSkinsToStringList>("AssignSkinsToStringList");
    ASSERT_TRUE(assign);
    // One line is there beforehand to show that the export appends and does not clear the list.
    QStringList list = {"kept=KEPT"};
    assign(&list);
    ASSERT_EQ(list.size(), 1 + 28 + 1);
    EXPECT_EQ(list.first(), "kept=KEPT");
    EXPECT_EQ(list.last(), kDefaultLine);
    for (int i = 0; i < 28; ++i)
    {
        // Skips the line that was there before. Section 1 is the text after the equals sign,
        // section 0 the text before it.
        const QString& line = list[i + 1];
        EXPECT_EQ(line.section('=', 1), kResNames[i]) << line.toStdString();
        EXPECT_FALSE(line.section('=', 0, 0).isEmpty()) << line.toStdString();
    }
}

TEST_F(JexSkinsLibraryTest, ComboGetsTheSkinsOfTheList)
{
    auto assign = Export<TAssignSkinsProc>("AssignSkins");
    ASSERT_TRUE(assign);
    QComboBox combo;
    assign(&combo);
    const QStringList lines = SkinLines();
    ASSERT_EQ(combo.count(), 28);
    for (int i = 0; i < combo.count(); ++i)
    {
        // The combo has no default skin, so index 0 to 27 meets the same skin in both, and the
        // last line is left uncompared.
        EXPECT_EQ(combo.itemText(i) + '=' + combo.itemData(i).toString(), lines[i]);
    }
}

TEST_F(JexSkinsLibraryTest, FindsResourcesByTypeAndName)
{
    auto find = Export<TJexFindResource>("JexFindResource");
    ASSERT_TRUE(find);
    std::size_t size = 1;
    for (const QString& line : SkinLines())
    {
        const QByteArray name = line.section('=', 1).toLatin1();
        EXPECT_TRUE(find("DXSKINS", name.constData(), &size)) << name.constData();
        EXPECT_GT(size, 0u);
    }
    // The size pointer is optional; a caller that only wants to know whether a resource exists may
    // pass null.
    EXPECT_TRUE(find("dxskins", "black", nullptr)); // names ignore case, like resource names
    EXPECT_FALSE(find("RCDATA", "BLACK", &size));
    // The last successful lookup left a size above 0, so this shows that a miss clears it.
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(find("DXSKINS", "NOSUCH", &size));
    EXPECT_FALSE(find(nullptr, "BLACK", &size));
    EXPECT_FALSE(find("DXSKINS", nullptr, &size));
}

// Every skin keeps every pair of text and background readable.
class SkinReadableTest : public ::testing::TestWithParam<QString>
{
};

// Runs once for each resource name. It finds the display name, loads the skin and then measures
// the contrast of each text with the background it is drawn on.
TEST_P(SkinReadableTest, LoadsAndEveryTextReads)
{
    const QString res = GetParam();
    QString name;
    for (const QString& line : SkinLines())
    {
        // Looks the display name up backwards: for GLASSOCEANS the line "Glass Oceans=GLASSOCEANS"
        // gives "Glass Oceans".
        if (line.section('=', 1) == res)
            name = line.section('=', 0, 0);
    }
    ASSERT_FALSE(name.isEmpty());
    SkinDLL()->DoLoadSkin(name, res);
    // This has to be fatal: if the skin was not taken, the checks below would judge the colours of
    // another one.
    ASSERT_EQ(SkinDLL()->SkinName(), name);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(qApp->styleSheet().contains('@')) << "unfilled place in the style sheet";

    // Read only after the load, since the skin sets the palette of the application.
    const QPalette palette = QGuiApplication::palette();
    auto role = [&](QPalette::ColorRole aRole) { return palette.color(QPalette::Active, aRole); };
    auto named = [&](const char* aName)
    {
        QColor color;
        // An ASSERT cannot be used in a lambda that returns a value, so a missing colour is
        // recorded as a failure and the test goes on with an invalid colour.
        EXPECT_TRUE(SkinDLL()->FindSkinColor(aName, color)) << aName;
        return color;
    };
    struct TPair
    {
        const char* What;
        QColor Text;
        QColor Back;
    };
    // Some texts appear on several backgrounds and are paired with each: ButtonText must read on
    // the plain button, on both ends of its gradient colours and on the hover colour.
    const TPair pairs[] = {
        {"window text", role(QPalette::WindowText), role(QPalette::Window)},
        {"button text", role(QPalette::ButtonText), role(QPalette::Button)},
        {"base text", role(QPalette::Text), role(QPalette::Base)},
        {"alternate rows", role(QPalette::Text), role(QPalette::AlternateBase)},
        {"selection", role(QPalette::HighlightedText), role(QPalette::Highlight)},
        {"tool tips", role(QPalette::ToolTipText), role(QPalette::ToolTipBase)},
        {"placeholders", role(QPalette::PlaceholderText), role(QPalette::Base)},
        {"links", role(QPalette::Link), role(QPalette::Base)},
        {"content", named("ContentTextColor"), named("ContentColor")},
        {"odd content", named("ContentTextColor"), named("ContentOddColor")},
        {"labels on content", role(QPalette::WindowText), named("ContentColor")},
        {"headers and tabs", named("HeaderTextColor"), named("HeaderColor")},
        {"titles", named("TitleTextColor"), role(QPalette::Window)},
        {"button top", role(QPalette::ButtonText), named("ButtonTopColor")},
        {"button bottom", role(QPalette::ButtonText), named("ButtonBottomColor")},
        {"hovered button", role(QPalette::ButtonText), named("HoverColor")},
        {"progress", role(QPalette::Text), named("ProgressColor")},
    };
    for (const TPair& pair : pairs)
    {
        // 4.5 is the WCAG AA minimum for text of normal size. On white, the grey #767676 just
        // passes with about 4.54, while #777777 fails with about 4.48.
        EXPECT_GE(Contrast(pair.Text, pair.Back), 4.5)
            << pair.What << ": " << pair.Text.name().toStdString() << " on "
            << pair.Back.name().toStdString();
    }
}

// The 28 skins and the default make 29 runs. The resource name serves as the test's name because
// googletest allows only letters, digits and underscores there, which a display name such as
// "Glass Oceans" would break.
INSTANTIATE_TEST_SUITE_P(Skins, SkinReadableTest,
                         ::testing::ValuesIn(kResNames + QStringList{"DEFAULTUSERSKINDATA"}),
                         [](const auto& aInfo) { return aInfo.param.toStdString(); });

TEST(SkinsTest, EverySkinLooksDifferent)
{
    QSet<QString> looks;
    QSet<QString> sheets;
    for (const QString& line : SkinLines())
    {
        SkinDLL()->DoLoadSkin(line.section('=', 0, 0), line.section('=', 1));
        const QPalette palette = QGuiApplication::palette();
        // Three colour names joined into one string stand for the look. Skins may share one or two
        // of these colours, but not all three.
        looks.insert(palette.color(QPalette::Window).name() + palette.color(QPalette::Base).name() +
                     palette.color(QPalette::Highlight).name());
        sheets.insert(qApp->styleSheet());
    }
    // A set drops duplicates, so fewer than 29 entries means that at least two skins came out
    // alike, or that one failed to load and left the look of the skin before it.
    EXPECT_EQ(looks.size(), 29);
    EXPECT_EQ(sheets.size(), 29);
}
