/*
 * Supplies the cases and checks for tests of options stored with a wrong type. StoreWrongTyped
 * plants one case in the registry, the program under test then reads it, and
 * ExpectOneResetBoxNaming checks the box the spy saw. Planting has to come before the program
 * reads its options.
 */
#include "WrongTypedOptions.h"

#include "uRegistryStoreEdits.h"

#include <QTest>
#include <gtest/gtest.h>

const std::vector<TWrongTypedOption>& WrongTypedOptions()
{
    static const std::vector<TWrongTypedOption> options{
        {"PingIntervalAsText", "PingInterval", "5000", false,
         [](const TManager& aManager, const TCommon&)
         { return QString::number(aManager.PingInterval()); },
         "60000", "PingInterval (was text, now 60000)", rdInteger},
        {"ShowSearchBarOnStartAsText", "ShowSearchBarOnStart", "true", false,
         [](const TManager& aManager, const TCommon&)
         { return QString::fromLatin1(aManager.ShowSearchBarOnStart() ? "true" : "false"); },
         "false", "ShowSearchBarOnStart (was text, now false)", rdInteger},
        {"SkinOfAnUnknownType", "Skin", "Black", true,
         [](const TManager&, const TCommon& aCommon) { return aCommon.Skin(); }, "Blue",
         "Skin (was a value of an unknown type, now Blue)", rdString},
    };
    return options;
}

void StoreWrongTyped(const TWrongTypedOption& aOption)
{
    {
        // The inner block ends the registry object before the store file is edited directly below.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString(aOption.Value, aOption.Text);
    }
    // The value must already exist as text, because only its type code is replaced.
    if (aOption.UnknownType)
        SetStoredType(GetRegistryStoreFileName(), aOption.Value, 99);
}

QList<TSeenDialog> ResetBoxes(const TModalDialogSpy& aSpy)
{
    QList<TSeenDialog> boxes;
    for (const TSeenDialog& seen : aSpy.Seen())
    {
        if (seen.Title == "Options Reset")
            boxes << seen;
    }
    return boxes;
}

void ExpectOneResetBoxNaming(const TModalDialogSpy& aSpy, const TWrongTypedOption& aOption)
{
    ASSERT_TRUE(QTest::qWaitFor([&aSpy] { return aSpy.Count() > 0; }, 5000));
    // Leaves time for a second box to appear, which the count below would then catch.
    QTest::qWait(50);
    const QList<TSeenDialog> boxes = ResetBoxes(aSpy);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].ClassName, "QMessageBox");
    EXPECT_TRUE(boxes[0].Headline.split('\n').contains(aOption.Line))
        << boxes[0].Headline.toStdString();
}
