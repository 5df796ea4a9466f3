#include "TfrmSearch.h"
#include "TRegistry.h"
#include "TSearchCache.h"
#include "TSearchResultsModel.h"
#include "TSkinDLL.h"
#include "TdmABSDataFixture.h"
#include "TfrmSearchResults.h"
#include "uSearchResultsHeight.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

// ---- height of the results list for a number of rows ----

struct THeightCase
{
    const char* Name;
    TSearchResultsMeasures Measures;
    int Rows;
    int Expected;
};

class ClientHeightForRowsTest : public ::testing::TestWithParam<THeightCase>
{
};

TEST_P(ClientHeightForRowsTest, GivesTheClientHeight)
{
    EXPECT_EQ(ClientHeightForRows(GetParam().Measures, GetParam().Rows), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientHeightForRowsTest,
    ::testing::Values(
        // 2 names and 5 numbers with plenty of room: six line rows and a row,
        // the fixed parts, less 2.
        THeightCase{"TwoNamesFiveNumbers", {800, 30, 2, 18, 19}, 7, 132},
        THeightCase{"OneRow", {800, 30, 2, 18, 19}, 1, 21},
        THeightCase{"ThreeRowsNoShrink", {800, 30, 2, 18, 19}, 3, 59},
        THeightCase{"FourRowsShrinkByOne", {800, 30, 2, 18, 19}, 4, 76},
        THeightCase{"OddRowsTruncate", {800, 30, 2, 18, 19}, 9, 2 + 19 * 8 + 18 - 3},
        // (100 - 32) div 18 = 3 rows fit, but 59 + 30 is still too tall for
        // 100 - 30: the room above less the caption.
        THeightCase{"CutToTheRoomAbove", {100, 30, 2, 18, 19}, 7, 70},
        THeightCase{"ManyRowsCutToTheRoomAbove", {400, 30, 2, 18, 18}, 50, 370},
        // Rows without grid lines: every row whole, none cut.
        THeightCase{"RowsWithoutLinesShowWhole", {1052, 30, 2, 18, 18}, 17, 2 + 17 * 18},
        THeightCase{"NoRowFits", {20, 30, 2, 18, 19}, 7, -10},
        THeightCase{"NoRowHeight", {800, 30, 2, 0, 0}, 7, 2}),
    [](const ::testing::TestParamInfo<THeightCase>& aInfo) { return aInfo.param.Name; });

// ---- the bar and the list on a database with a few people ----

namespace
{
// Collects what the item model tester finds wrong while it lives.
class TModelFailures
{
public:
    TModelFailures()
    {
        FPrevious = qInstallMessageHandler(&TModelFailures::Handle);
        Current = this;
    }
    ~TModelFailures()
    {
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
    }
    QStringList Seen;

private:
    static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText)
    {
        if (Current && aText.contains("FAIL"))
            Current->Seen << aText;
        else if (Current && Current->FPrevious)
            Current->FPrevious(aType, aContext, aText);
    }
    static inline TModelFailures* Current = nullptr;
    QtMessageHandler FPrevious = nullptr;
};

class SearchBarTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        Exec("INSERT INTO contacts(name, lastname) VALUES('Anna', 'Smith')");
        Anna = int(LastId());
        for (const char* number : {"5551", "5552", "5553"})
            Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, :n)",
                 {{"p", Anna}, {"n", QString::fromLatin1(number)}});
        AnnaFirstNumber = int(Value("SELECT min(id) FROM phone_numbers").toInt());
        Exec("INSERT INTO contacts(name, lastname) VALUES('Bob', 'Brown')");
        const qint64 bob = LastId();
        for (const char* number : {"5554", "5555"})
            Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, :n)",
                 {{"p", bob}, {"n", QString::fromLatin1(number)}});
        Exec("INSERT INTO contacts(name) VALUES('Zelda')"); // no numbers
        Data().OpenSearchTable();
        Data().SearchCache().FinishRebuild();

        Bar = std::make_unique<TfrmSearch>(&Data(), nullptr, FOptions.get());
        Results = Bar->SearchResults();
        Grid = Results->Grid();
    }
    void TearDown() override
    {
        Bar.reset();
        ABSDataTest::TearDown();
    }

    void ShowBar()
    {
        Bar->show();
        QCoreApplication::processEvents();
    }
    // The logo covers the edit until it is clicked.
    void StartSearch()
    {
        QTest::mouseClick(Bar->cxImgLogo1, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Types aText and waits for the answer (the search rows may still be
    // built in the background).
    void Type(const QString& aText)
    {
        Bar->beSearch->setFocus();
        QTest::keyClicks(Bar->beSearch, aText);
        QCoreApplication::processEvents();
        WaitForAnswer();
    }
    void WaitForAnswer()
    {
        QElapsedTimer waited;
        waited.start();
        while (Data().qrySearch.Active() && Data().qrySearch.Waiting() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
    QModelIndex GroupRow(int aGroup) const { return Results->Model()->GroupIndex(aGroup); }
    QModelIndex DataRow(int aGroup, int aRow) const
    {
        return Results->Model()->DataIndex(aGroup, aRow);
    }
    void DoubleClick(const QModelIndex& aIndex)
    {
        ASSERT_TRUE(aIndex.isValid());
        const QRect rect = Grid->visualRect(aIndex);
        ASSERT_FALSE(rect.isEmpty());
        // The view takes a double click only on the row the first click pressed.
        QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();
    }
    static QRect Work() { return TfrmSearch::WorkArea(nullptr); }
    // Where the list would sit right above the bar.
    int TopAboveBar() const { return Bar->y() - Results->frameGeometry().height(); }
    void SendMouse(QWidget* aWidget, QEvent::Type aType, const QPoint& aGlobal)
    {
        QMouseEvent event(aType, aWidget->mapFromGlobal(aGlobal), aGlobal, Qt::LeftButton,
                          aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(aWidget, &event);
        QCoreApplication::processEvents();
    }
    void DragGrip(const QPoint& aBy)
    {
        const QPoint start = Bar->cxImage1->mapToGlobal(QPoint(5, 5));
        SendMouse(Bar->cxImage1, QEvent::MouseButtonPress, start);
        SendMouse(Bar->cxImage1, QEvent::MouseMove, start + aBy / 2);
        SendMouse(Bar->cxImage1, QEvent::MouseMove, start + aBy);
        SendMouse(Bar->cxImage1, QEvent::MouseButtonRelease, start + aBy);
    }

    int Anna = -1;
    int AnnaFirstNumber = -1;
    std::unique_ptr<TfrmSearch> Bar;
    TfrmSearchResults* Results = nullptr;
    QTableView* Grid = nullptr;
};
} // namespace

TEST_F(SearchBarTest, ShowsAtTheBottomRightWithTheLogoAndTheStripOnly)
{
    ShowBar();
    const QRect work = Work();
    EXPECT_EQ(Bar->VisibleRect(), QRect(0, 0, 228, 28));
    EXPECT_EQ(Bar->mask().boundingRect(), Bar->VisibleRect());
    // The window is the strip: nothing of it lies below the work area, where
    // a window manager would push it back up.
    EXPECT_EQ(Bar->size(), QSize(228, 28));
    EXPECT_EQ(Bar->pos(), QPoint(work.x() + work.width() - 228, work.y() + work.height() - 28));
    EXPECT_EQ(Bar->frameGeometry().bottom(), work.bottom());
    // A tool window, which task bars do not list, also while it stays on top.
    EXPECT_EQ(Bar->windowType(), Qt::Tool);
    Bar->actSetOnTop.trigger();
    EXPECT_EQ(Bar->windowType(), Qt::Tool);
    Bar->actClearOnTop.trigger();
    // The logo lies within the strip and over the edit.
    const QRect logo = Bar->cxImgLogo1->geometry();
    EXPECT_TRUE(Bar->VisibleRect().contains(logo)) << logo.x() << "," << logo.width();
    EXPECT_TRUE(logo.intersects(Bar->beSearch->geometry()));
    EXPECT_TRUE(Bar->VisibleRect().contains(Bar->beSearch->geometry()));
    EXPECT_FALSE(Bar->cxImgLogo1->isHidden());
    EXPECT_TRUE(Bar->cxImgLogo->isHidden());
    EXPECT_TRUE(Bar->cxBtnDial->isHidden());
    EXPECT_FALSE(Bar->actDial.isVisible());
    EXPECT_EQ(Bar->RegKey(), "\\Software\\Ostrel\\Qor\\Configuration\\frmSearch\\");
    EXPECT_FALSE(Results->isVisible());

    QStringList menu;
    for (const QAction* action : Bar->popSearch.actions())
        menu << action->text();
    EXPECT_EQ(menu,
              QStringList({"Hide", "", "View Contact", "Dial", "", "Set On Top", "Clear On Top"}));
    for (const QAction* action : Bar->popSearch.actions())
    {
        if (!action->isSeparator())
        {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

TEST_F(SearchBarTest, TypingSearchesAndShowsTheGroupedRows)
{
    ShowBar();
    TModelFailures failures;
    QAbstractItemModelTester tester(Results->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QTest::mouseClick(Bar->cxImgLogo1, Qt::LeftButton);
    EXPECT_TRUE(Bar->cxImgLogo1->isHidden());
    // The list made ready meanwhile stays out of sight.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Results->isVisible());
    Type("555");
    ASSERT_TRUE(Results->isVisible());
    EXPECT_EQ(Results->windowTitle(), "Found 2 contacts, 5 items");
    EXPECT_EQ(Bar->NoOfRows(), 7);
    EXPECT_TRUE(Bar->beSearchRightButton->isVisible());

    TSearchResultsModel* model = Results->Model();
    ASSERT_EQ(model->GroupCount(), 2);
    EXPECT_EQ(GroupRow(0).data().toString(), "Brown, Bob");
    EXPECT_TRUE(GroupRow(0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model->GroupSize(0), 2);
    EXPECT_EQ(model->GroupSize(1), 3);
    // Every group is open: its rows follow it in the list.
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_EQ(GroupRow(1).row(), 3);
    EXPECT_EQ(DataRow(1, 0).data().toString(), "5551");
    // Equal item types in a person's rows share one merged cell.
    EXPECT_FALSE(DataRow(1, 0).data(TSearchResultsModel::MergedRole).toBool());
    EXPECT_TRUE(DataRow(1, 1).data(TSearchResultsModel::MergedRole).toBool());

    // Names match whatever the case; the list sits right above the bar.
    Bar->beSearch->setText("SMITH");
    QCoreApplication::processEvents();
    EXPECT_EQ(Results->windowTitle(), "Found 1 contacts, 3 items");
    EXPECT_EQ(Results->frameGeometry().bottom() + 1, Bar->y());

    Type("x");
    EXPECT_FALSE(Results->isVisible());
    EXPECT_FALSE(Data().qrySearch.Active());
    EXPECT_TRUE(failures.Seen.isEmpty()) << failures.Seen.join('\n').toStdString();
}

// A name longer than the list is wide is cut with an ellipsis; its tooltip
// gives it whole. A name that shows whole has no tooltip.
TEST_F(SearchBarTest, ANameCutToTheListsWidthShowsWholeAsItsTooltip)
{
    Exec("INSERT INTO contacts(name, lastname) VALUES('Ada', :l)",
         {{"l", "Lovelace of Trinity College Dublin, Mathematics"}});
    Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, '5556')", {{"p", LastId()}});
    Data().OpenSearchTable();
    ShowBar();
    StartSearch();
    Type("555");
    ASSERT_TRUE(Results->isVisible());
    const auto tooltipAt = [this](const QModelIndex& aRow)
    {
        const QPoint at = Grid->visualRect(aRow).center();
        QHelpEvent help(QEvent::ToolTip, at, Grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(Grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    int cut = -1;
    int whole = -1;
    for (int group = 0; group < Results->Model()->GroupCount(); ++group)
    {
        const QString name = GroupRow(group).data().toString();
        (name.contains("Trinity") ? cut : whole) = group;
    }
    ASSERT_GE(cut, 0);
    ASSERT_GE(whole, 0);
    EXPECT_EQ(tooltipAt(GroupRow(whole)), QString());
    EXPECT_EQ(tooltipAt(GroupRow(cut)), GroupRow(cut).data().toString());
}

TEST_F(SearchBarTest, RowsOfOneItemTypeShareOneMergedCellUnderAName)
{
    const int business = Value("SELECT id FROM item_types WHERE name = 'Business'").toInt();
    const int privat = Value("SELECT id FROM item_types WHERE name = 'Private'").toInt();
    Exec("INSERT INTO contacts(name, lastname) VALUES('Carl', 'Cole')");
    const qint64 carl = LastId();
    // Entered with the item types interleaved.
    const std::pair<const char*, int> numbers[] = {
        {"7701", privat}, {"7702", business}, {"7703", privat}, {"7704", business}};
    for (const auto& [number, type] : numbers)
        Exec("INSERT INTO phone_numbers(contact_id, number, item_type_id) VALUES(:p, :n, :t)",
             {{"p", carl}, {"n", QString::fromLatin1(number)}, {"t", type}});
    Data().RecreateSearchTable();
    ShowBar();
    Type("770");
    ASSERT_EQ(Results->Model()->GroupCount(), 1);
    ASSERT_EQ(Results->Model()->GroupSize(0), 4);

    const bool businessFirst = business < privat;
    const QStringList expected = businessFirst ? QStringList{"7702", "7704", "7701", "7703"}
                                               : QStringList{"7701", "7703", "7702", "7704"};
    QStringList shown;
    QList<bool> merged;
    int pictures = 0;
    for (int row = 0; row < 4; ++row)
    {
        shown << DataRow(0, row).data().toString();
        merged << DataRow(0, row).data(TSearchResultsModel::MergedRole).toBool();
        pictures += DataRow(0, row).data(TSearchResultsModel::ItemTypePictureRole).isValid();
    }
    EXPECT_EQ(shown, expected);
    // One cell per item type: the run's first row shows the picture.
    EXPECT_EQ(merged, QList<bool>({false, true, false, true}));
    EXPECT_EQ(pictures, 2);

    // A double click on the name still selects the person's first row.
    DoubleClick(GroupRow(0));
    EXPECT_EQ(Bar->SelectedSearchRecord().Number, expected.first());
    EXPECT_EQ(Bar->SelectedSearchRecord().ItemTypeId, businessFirst ? business : privat);
}

TEST_F(SearchBarTest, SearchesFindNothingWithoutTheDatabaseModule)
{
    Bar.reset();
    TfrmSearch bar(nullptr, nullptr, FOptions.get());
    bar.show();
    bar.beSearch->setText("555");
    EXPECT_FALSE(bar.SearchResults()->isVisible());
    EXPECT_TRUE(bar.SelectedSearchRecord().Name.isEmpty());
}

TEST_F(SearchBarTest, DoubleClickOnANameSelectsThePersonAndSearchesForTheName)
{
    ShowBar();
    Type("555");
    DoubleClick(GroupRow(1));
    const TSelectedSearchRecord& record = Bar->SelectedSearchRecord();
    EXPECT_EQ(record.Name, "Smith, Anna");
    EXPECT_EQ(record.ContactID, Anna);
    EXPECT_EQ(record.NumberID, AnnaFirstNumber);
    EXPECT_EQ(record.Number, "5551");
    EXPECT_EQ(record.CompanyID, -1);
    EXPECT_EQ(Bar->beSearch->text(), "Smith, Anna");
    EXPECT_EQ(Bar->LastSearchTerm(), "Smith, Anna");
    EXPECT_TRUE(Results->SelectedNumber().isEmpty());
    EXPECT_EQ(Results->windowTitle(), "Found 1 contacts, 3 items");
}

TEST_F(SearchBarTest, DoubleClickOnANumberSelectsTheNumber)
{
    ShowBar();
    Type("555");
    DoubleClick(DataRow(0, 1));
    EXPECT_EQ(Results->SelectedNumber(), "5555");
    EXPECT_EQ(Bar->SelectedSearchRecord().Number, "5555");
    EXPECT_EQ(Bar->SelectedSearchRecord().Name, "Brown, Bob");
    EXPECT_EQ(Bar->beSearch->text(), "5555");
    EXPECT_EQ(Results->windowTitle(), "Found 1 contacts, 1 items");
}

TEST_F(SearchBarTest, DoubleClickOnAnEmptyNumberEndsTheSearch)
{
    ShowBar();
    Type("zel");
    ASSERT_EQ(Results->windowTitle(), "Found 1 contacts, 1 items");
    DoubleClick(DataRow(0, 0));
    EXPECT_TRUE(Bar->beSearch->text().isEmpty());
    EXPECT_FALSE(Results->isVisible());
    EXPECT_TRUE(Bar->SelectedSearchRecord().Name.isEmpty());
    EXPECT_EQ(Bar->SelectedSearchRecord().ContactID, -1);

    // The name row still selects the person.
    Type("zel");
    DoubleClick(GroupRow(0));
    EXPECT_EQ(Bar->beSearch->text(), "Zelda");
    EXPECT_TRUE(Bar->SelectedSearchRecord().Number.isEmpty());
    EXPECT_EQ(Bar->actDial.toolTip(), "Select a number to dial!");
    EXPECT_TRUE(Bar->actContact.isEnabled());
}

TEST_F(SearchBarTest, ActionsFollowTheSelection)
{
    ShowBar();
    EXPECT_FALSE(Bar->actContact.isEnabled());
    EXPECT_FALSE(Bar->actDial.isEnabled());
    EXPECT_FALSE(Bar->beSearchLeftButton->isEnabled());
    EXPECT_EQ(Bar->actContact.toolTip(), "Select a contact to view!");
    EXPECT_EQ(Bar->actDial.toolTip(), "Select a number to dial!");
    EXPECT_EQ(Bar->beSearch->toolTip(), "Select a contact to view!");
    EXPECT_TRUE(Bar->actHide.isEnabled());

    StartSearch();
    EXPECT_TRUE(Bar->beSearchLeftButton->isVisible());
    Type("555");
    DoubleClick(DataRow(1, 0));
    // Without dialling the Dial action stays hidden, hence disabled; its
    // hint still follows the number.
    EXPECT_TRUE(Bar->actContact.isEnabled());
    EXPECT_TRUE(Bar->beSearchLeftButton->isEnabled());
    EXPECT_EQ(Bar->actContact.toolTip(), "View/Edit Smith, Anna");
    EXPECT_EQ(Bar->actDial.toolTip(), "Dial 5551");
    EXPECT_EQ(Bar->beSearch->toolTip(), "View/Edit Smith, Anna");

    // View Contact hands the selection to the main window's hook.
    TSelectedSearchRecord shown;
    Bar->ShowContact = [&shown](const TSelectedSearchRecord& aRecord) { shown = aRecord; };
    Bar->beSearchLeftButton->trigger();
    EXPECT_EQ(shown.ContactID, Anna);
    EXPECT_EQ(shown.Number, "5551");

    // The clear button ends the search and empties the selection.
    Bar->beSearchRightButton->trigger();
    EXPECT_TRUE(Bar->beSearch->text().isEmpty());
    EXPECT_FALSE(Results->isVisible());
    EXPECT_EQ(Bar->SelectedSearchRecord().ContactID, -1);
    EXPECT_FALSE(Bar->cxImgLogo1->isHidden());
    EXPECT_FALSE(Bar->actContact.isEnabled());
}

TEST_F(SearchBarTest, NothingFoundKeepsTheLastSelection)
{
    ShowBar();
    Type("555");
    DoubleClick(DataRow(1, 0));
    Bar->beSearch->setText("#");
    EXPECT_FALSE(Results->isVisible());
    EXPECT_FALSE(Data().qrySearch.Active());
    EXPECT_EQ(Bar->SelectedSearchRecord().Number, "5551");
    EXPECT_EQ(Bar->actDial.toolTip(), "Dial 5551");
}

TEST_F(SearchBarTest, HideHidesTheBarAndTheListAndClearsTheStartOption)
{
    FOptions->Manager()->SetShowSearchBarOnStart(true);
    ShowBar();
    Type("555");
    Bar->actHide.trigger();
    EXPECT_FALSE(Bar->isVisible());
    EXPECT_FALSE(Results->isVisible());
    EXPECT_FALSE(Data().qrySearch.Active());
    EXPECT_FALSE(FOptions->Manager()->ShowSearchBarOnStart());
    Bar->UpdateSearchActions();
    EXPECT_FALSE(Bar->actHide.isEnabled());
}

TEST_F(SearchBarTest, StayOnTopIsReadAtShowAndWrittenAtTheEnd)
{
    ShowBar();
    EXPECT_FALSE(Bar->StaysOnTop());
    EXPECT_TRUE(Bar->actSetOnTop.isVisible());
    EXPECT_FALSE(Bar->actClearOnTop.isVisible());

    Bar->actSetOnTop.trigger();
    EXPECT_TRUE(Bar->StaysOnTop());
    EXPECT_TRUE(Bar->isVisible());
    EXPECT_FALSE(Bar->actSetOnTop.isVisible());
    EXPECT_TRUE(Bar->actClearOnTop.isVisible());
    const QString key = Bar->RegKey();
    Bar.reset();
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, false));
        EXPECT_EQ(registry.GetDataType("SearchBarOnTop"), rdInteger);
        EXPECT_EQ(registry.ReadInteger("SearchBarOnTop"), 1);
    }
    Bar = std::make_unique<TfrmSearch>(&Data(), nullptr, FOptions.get());
    ShowBar();
    EXPECT_TRUE(Bar->StaysOnTop());
    Bar->actClearOnTop.trigger();
    EXPECT_FALSE(Bar->StaysOnTop());
    Bar.reset();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, false));
    EXPECT_EQ(registry.ReadInteger("SearchBarOnTop"), 0);
}

TEST_F(SearchBarTest, AValueOfAnotherTypeReadsAsNotOnTop)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Bar->RegKey(), true));
        registry.WriteString("SearchBarOnTop", "yes");
    }
    ShowBar();
    EXPECT_TRUE(Bar->isVisible());
    EXPECT_FALSE(Bar->StaysOnTop());
}

TEST_F(SearchBarTest, AStaleCacheEndsTheSearchAndTheLogoRebuildsItOnce)
{
    ShowBar();
    Type("555");
    Exec("INSERT INTO contacts(name) VALUES('Newcomer')");
    Data().SetDataChanged(true);
    EXPECT_TRUE(Bar->beSearch->text().isEmpty());
    EXPECT_FALSE(Results->isVisible());
    EXPECT_FALSE(Bar->cxImgLogo1->isHidden());

    QTest::mouseClick(Bar->cxImgLogo1, Qt::LeftButton);
    EXPECT_FALSE(Data().DataChanged());
    EXPECT_TRUE(Bar->cxImgLogo1->isHidden());
    EXPECT_TRUE(Bar->cxImgReindexing->isHidden());
    Type("newc");
    EXPECT_EQ(Results->windowTitle(), "Found 1 contacts, 1 items");
}

// A deleted person is a change as an edit is: the search ends, and neither
// the same search nor the list finds the person again, stale cache or not.
TEST_F(SearchBarTest, ADeletedPersonIsFoundNoMore)
{
    for (const bool staleBefore : {false, true})
    {
        SCOPED_TRACE(staleBefore ? "cache stale before" : "cache fresh");
        Exec("INSERT INTO contacts(name, lastname) VALUES('Same', 'Triplet')");
        const int triplet = int(LastId());
        for (const char* number : {"8881", "8882"})
            Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, :n)",
                 {{"p", triplet}, {"n", QString::fromLatin1(number)}});
        Data().RecreateSearchTable();
        ShowBar();
        StartSearch();
        // An edit ends the search; typing on without the logo searches the
        // stale cache.
        if (staleBefore)
            Data().SetDataChanged(true);
        Bar->beSearch->setText("Triplet");
        WaitForAnswer();
        ASSERT_TRUE(Results->isVisible());
        ASSERT_EQ(Results->windowTitle(), "Found 1 contacts, 2 items");
        DoubleClick(GroupRow(0));
        ASSERT_EQ(Bar->SelectedSearchRecord().ContactID, triplet);

        Data().DeleteContact(triplet);
        EXPECT_TRUE(Bar->beSearch->text().isEmpty());
        EXPECT_FALSE(Results->isVisible());
        for (int row = 0; row < Results->Model()->rowCount(); ++row)
            EXPECT_FALSE(Results->Model()->index(row).data().toString().contains("Triplet"));
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM fulltextsearch WHERE contact_id = %1")
                            .arg(triplet))
                      .toInt(),
                  0);

        // Typed again into the edit, without the logo's rebuild first.
        Type("Triplet");
        EXPECT_FALSE(Results->isVisible());
        EXPECT_EQ(Data().qrySearch.Active() ? Data().qrySearch.RecordCount() : 0, 0);
        Bar->beSearch->setText("888");
        QCoreApplication::processEvents();
        EXPECT_FALSE(Results->isVisible());
        // The rebuild the logo starts does not bring the person back.
        Bar->EndSearch();
        StartSearch();
        Type("Triplet");
        EXPECT_FALSE(Results->isVisible());
        Bar->EndSearch();
    }
}

// The first search after the start, while the rows are still being built,
// holds nothing up: the list says it is searching, and the answer takes its
// place once the rows are ready.
TEST_F(SearchBarTest, ASearchBeforeTheRowsAreReadySaysItIsSearching)
{
    ShowBar();
    StartSearch();
    Data().RecreateSearchTable();
    ASSERT_FALSE(Data().SearchCache().RowsReady());
    QElapsedTimer typed;
    typed.start();
    Bar->beSearch->setText("555");
    EXPECT_LT(typed.elapsed(), 1000);
    EXPECT_TRUE(Data().qrySearch.Waiting());
    ASSERT_TRUE(Results->isVisible());
    EXPECT_EQ(Results->windowTitle(), "Searching...");
    EXPECT_EQ(Results->Model()->rowCount(), 0);

    WaitForAnswer();
    EXPECT_FALSE(Data().qrySearch.Waiting());
    EXPECT_EQ(Results->windowTitle(), "Found 2 contacts, 5 items");
    EXPECT_EQ(Results->Model()->rowCount(), 7);
    EXPECT_EQ(Bar->NoOfRows(), 7);

    // A text that finds nothing, typed while the rows are built, hides the
    // list when they come.
    Bar->EndSearch();
    Data().RecreateSearchTable();
    Bar->beSearch->setText("zzz");
    EXPECT_EQ(Results->windowTitle(), "Searching...");
    WaitForAnswer();
    EXPECT_FALSE(Results->isVisible());
}

TEST_F(SearchBarTest, MaintenanceClosesTheCacheUntilItEnds)
{
    ShowBar();
    Type("555");
    Bar->BeginUpdate();
    EXPECT_TRUE(Bar->beSearch->text().isEmpty());
    EXPECT_FALSE(Data().qrySearch.Active());
    Bar->EndUpdate();
    EXPECT_TRUE(Data().qrySearch.Active());
}

TEST_F(SearchBarTest, TheListIsSizedForTheRowsRightAboveTheBar)
{
    ShowBar();
    Type("555");
    const TSearchResultsMeasures measures = Results->Measures();
    EXPECT_EQ(measures.Avail, Bar->y() - Work().top());
    EXPECT_EQ(measures.Cap, Results->frameGeometry().height() - Results->height());
    EXPECT_EQ(Results->height(), ClientHeightForRows(measures, 7));
    EXPECT_EQ(Results->y(), TopAboveBar());
    EXPECT_EQ(Results->frameGeometry().right(), Work().x() + Work().width() - 1);

    Results->AdjustFormHeight();
    EXPECT_EQ(Results->height(), qMin(Results->GridContentHeight(), 296));
}

TEST_F(SearchBarTest, DraggingTheBarTakesTheListAlong)
{
    ShowBar();
    Type("555");
    const QPoint before = Bar->pos();
    DragGrip(QPoint(-200, -100));
    EXPECT_EQ(Bar->pos(), before + QPoint(-200, -100));
    EXPECT_EQ(Results->frameGeometry().bottom() + 1, Bar->y());
    EXPECT_EQ(Results->x(), Bar->x());

    // At the top of the work area the list goes below the strip, and back
    // above it when the bar comes down again.
    DragGrip(QPoint(0, Work().top() - Bar->y()));
    EXPECT_EQ(Bar->y(), Work().top());
    EXPECT_EQ(Results->y(), Bar->y() + Bar->VisibleRect().height());
    DragGrip(QPoint(0, 400));
    EXPECT_EQ(Results->frameGeometry().bottom() + 1, Bar->y());

    // Dropped partly outside, the strip comes back inside.
    DragGrip(QPoint(Work().width(), 0));
    EXPECT_EQ(Bar->x() + Bar->VisibleRect().width(), Work().x() + Work().width());
}

// The list has its place when it first shows: a window shown without one is
// placed by the window manager, and that move would take the bar along.
TEST_F(SearchBarTest, TheListIsPlacedBeforeItShows)
{
    class TShownAt : public QObject
    {
    public:
        QPoint At{-1, -1};
        bool eventFilter(QObject* aWatched, QEvent* aEvent) override
        {
            if (aEvent->type() == QEvent::Show)
                At = static_cast<QWidget*>(aWatched)->pos();
            return false;
        }
    } shownAt;
    Results->installEventFilter(&shownAt);
    ShowBar();
    Type("555");
    // Beside the bar at the right, above it; the final height comes later.
    EXPECT_GT(shownAt.At.x(), Work().center().x());
    EXPECT_GT(shownAt.At.y(), Work().top());
    EXPECT_LT(shownAt.At.y(), Bar->y());
    EXPECT_EQ(Results->y(), TopAboveBar());
}

// A list taller than the room above a bar at the bottom (its frame grew
// after it was sized) stays on the screen, and the bar stays where it is.
TEST_F(SearchBarTest, AListTooTallForTheRoomAboveStaysOnTheScreen)
{
    ShowBar();
    Type("555");
    Results->resize(Results->width(), Bar->y() - Work().top() + 30);
    QCoreApplication::processEvents();
    const QPoint bar = Bar->pos() + QPoint(-10, 0);
    DragGrip(QPoint(-10, 0));
    EXPECT_EQ(Bar->pos(), bar);
    EXPECT_EQ(Results->frameGeometry().top(), Work().top());
    EXPECT_LE(Results->y(), Bar->y());
}

TEST_F(SearchBarTest, DraggingTheListTakesTheBarAlong)
{
    ShowBar();
    Type("555");
    Results->move(Results->pos() + QPoint(-150, -60));
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar->y(), Results->frameGeometry().bottom() + 1);
    // The bar's right edge would stick out past the list's: they line up.
    EXPECT_EQ(Bar->x() + Bar->VisibleRect().width(), Results->frameGeometry().right() + 1);
    Results->move(Results->pos() + QPoint(100, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar->x(), Results->x());

    // Dragged below the bar's place, the bar sits right over the list.
    const int barTop = Bar->y();
    Results->move(Results->x(), barTop + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar->y(), Results->y() - Bar->VisibleRect().height());

    // Dropped partly off the work area, the list comes back and the bar follows.
    Results->move(Results->x(), Work().y() + Work().height() - 20);
    QCoreApplication::processEvents();
    Results->ExitSizeMove();
    QCoreApplication::processEvents();
    EXPECT_EQ(Results->frameGeometry().bottom(), Work().y() + Work().height() - 1);
    EXPECT_EQ(Bar->y(), Results->y() - Bar->VisibleRect().height());
}

TEST_F(SearchBarTest, TheLogoIsDrawnInTheSkinsColours)
{
    ShowBar();
    const QColor hint(250, 20, 20);
    QPalette palette = Bar->palette();
    palette.setColor(QPalette::PlaceholderText, hint);
    Bar->setPalette(palette);
    QCoreApplication::processEvents();
    for (QLabel* overlay : {Bar->cxImgLogo, Bar->cxImgLogo1, Bar->cxImgReindexing})
    {
        const QImage picture = overlay->pixmap().toImage();
        ASSERT_EQ(picture.size(), QSize(198, 20));
        bool hintColoured = false;
        for (int y = 0; y < picture.height() && !hintColoured; ++y)
            for (int x = 28; x < picture.width() && !hintColoured; ++x)
            {
                const QRgb pixel = picture.pixel(x, y);
                hintColoured = qRed(pixel) > 150 && qGreen(pixel) * 3 < qRed(pixel) &&
                               qBlue(pixel) * 3 < qRed(pixel);
            }
        EXPECT_TRUE(hintColoured) << overlay->objectName().toStdString();
        // The edit's own frame shows around the text: no ground of its own.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(197, 19)), 0);
    }
}

// Last in this file: it leaves a skin applied. A skin's style sheet asks line
// edits for more height than the strip has; the search edit keeps to it.
TEST_F(SearchBarTest, TheEditKeepsToTheStripUnderASkin)
{
    SkinDLL()->DoLoadSkin("Blue", "BLUE");
    ShowBar();
    EXPECT_TRUE(Bar->VisibleRect().contains(Bar->beSearch->geometry())) << Bar->beSearch->height();
}

// A name from a card is shown in the tool tips as it stands: markup in it
// neither formats the tip nor loads a picture.
TEST_F(SearchBarTest, ToolTipsShowTheNameAndNumberAsTheyStand)
{
    Exec("INSERT INTO contacts(name, lastname) "
         "VALUES('<img src=\"file:///etc/passwd\">Eve', 'Tom & <b>Co</b>')");
    Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, '7790 <i>2</i>')",
         {{"p", LastId()}});
    Data().RecreateSearchTable();
    ShowBar();
    StartSearch();
    Type("7790");
    DoubleClick(DataRow(0, 0));
    const QString name = "Tom & <b>Co</b>, <img src=\"file:///etc/passwd\">Eve";
    ASSERT_EQ(Bar->SelectedSearchRecord().Name, name);
    // As a tool tip shows it.
    const auto shown = [](const QString& aTip)
    {
        QTextDocument document;
        if (Qt::mightBeRichText(aTip))
            document.setHtml(aTip);
        else
            document.setPlainText(aTip);
        EXPECT_FALSE(document.toHtml().contains("<img")) << aTip.toStdString();
        return document.toPlainText();
    };
    EXPECT_EQ(shown(Bar->actContact.toolTip()), "View/Edit " + name);
    EXPECT_EQ(shown(Bar->beSearch->toolTip()), "View/Edit " + name);
    EXPECT_EQ(shown(Bar->actDial.toolTip()), "Dial 7790 <i>2</i>");
}
