// The focus after a click on the note editor's ribbon: the typing goes on in
// the text, as in a word processor.
#include "TNoteEditorFixture.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace
{
// One ribbon action, kept as a function so that buttons and boxes can share the same test.
struct TRibbonClickCase
{
    const char* Name;
    // Clicks or chooses on the ribbon of aForm.
    std::function<void(TfrmEditNote& aForm)> Click;
};

// A failed ASSERT leaves just this helper; the test body continues, but the failure is recorded
// and names the button.
void ClickButton(TfrmEditNote& aForm, const char* aName)
{
    auto* button = aForm.findChild<QToolButton*>(aName);
    ASSERT_NE(button, nullptr) << aName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// A click into a box, then a choice from its list.
void ChooseInBox(QComboBox* aBox, int aIndex)
{
    // The click may open the list, so it is closed again before the choice. Setting the index from
    // code does not emit activated, which Qt sends for a user's choice, so the signal is emitted
    // by hand.
    QTest::mouseClick(aBox, Qt::LeftButton);
    aBox->hidePopup();
    aBox->setCurrentIndex(aIndex);
    emit aBox->activated(aIndex);
}

// NoteEditorTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second test base class.
class RibbonFocusTest : public NoteEditorTest, public ::testing::WithParamInterface<TRibbonClickCase>
{
};

TEST_P(RibbonFocusTest, KeysTypedAfterTheClickArriveInTheText)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Without the focus in the editor beforehand, the check after the ribbon click would prove
    // nothing.
    ASSERT_EQ(FForm->focusWidget(), Editor());
    GetParam().Click(*FForm);
    QWidget* focus = FForm->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, Editor()) << focus->metaObject()->className() << " "
                               << focus->objectName().toStdString();
    // The keys go to whichever widget holds the focus, as a user's would, not straight to the
    // editor.
    QTest::keyClicks(focus, "typed");
    EXPECT_TRUE(Document()->toPlainText().contains("typed")) << Document()->toPlainText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ribbon, RibbonFocusTest,
    ::testing::Values(
        TRibbonClickCase{"Bold", [](TfrmEditNote& aForm) { ClickButton(aForm, "dxBtnFontBold"); }},
        TRibbonClickCase{"Bullets",
                         [](TfrmEditNote& aForm) { ClickButton(aForm, "dxBtnParaBullets"); }},
        TRibbonClickCase{"AlignCenter",
                         [](TfrmEditNote& aForm) { ClickButton(aForm, "dxBtnAlignCenter"); }},
        TRibbonClickCase{"FontSize",
                         [](TfrmEditNote& aForm) { ChooseInBox(aForm.dxBarComboFontSize, 5); }},
        TRibbonClickCase{"FontName",
                         [](TfrmEditNote& aForm)
                         {
                             // Picks an entry other than the current one, so that the choice is a
                             // real change: index 1 when 0 is current, otherwise 0.
                             ChooseInBox(aForm.dxBarFontNames,
                                         aForm.dxBarFontNames->currentIndex() == 0 ? 1 : 0);
                         }},
        TRibbonClickCase{"FontColour",
                         [](TfrmEditNote& aForm) { ChooseInBox(aForm.cxBarFontColor, 3); }},
        TRibbonClickCase{"ParagraphColour",
                         [](TfrmEditNote& aForm) { ChooseInBox(aForm.cxBarParaColor, 2); }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace
