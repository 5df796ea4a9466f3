#include "TContactCardsFilter.h"
#include "TDataset.h"
#include "TDatasetModel.h"
#include "uLikeMatch.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace
{
constexpr int NameField = 0;
constexpr int CompanyField = 1;

std::u32string Folded(const QString& aText)
{
    const QList<uint> points = aText.toCaseFolded().toUcs4();
    return std::u32string(points.begin(), points.end());
}

// A small book whose names hold the letters typed below in many places,
// with non-ASCII letters and the wildcard characters themselves.
class ContactCardsFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList names = {"Anna",   "Hannah", "Jan",  "Dana Ann",  "Müller",
                                   "MÜLLER", "Zoë",    "Ivan", "Иван",      "100% Ann",
                                   "a_n",    "Bob",    "Nan",  "Annabelle", "Sanna"};
        const QStringList companies = {"",       "Annex", "",        "Banner Ltd", "",
                                       "Mühle",  "",      "Vanity",  "",           "",
                                       "Planet", "",      "an_nual", "",           ""};
        for (int row = 0; row < names.size(); ++row)
            AddRow(names[row], companies[row]);
        FFilter.setSourceModel(&FModel);
    }

    void AddRow(const QString& aName, const QString& aCompany)
    {
        auto* item = new QStandardItem;
        item->setData(aName, TDatasetModel::FieldRole + NameField);
        item->setData(aCompany, TDatasetModel::FieldRole + CompanyField);
        FModel.appendRow(item);
    }

    QList<int> Shown() const
    {
        QList<int> rows;
        for (int row = 0; row < FFilter.rowCount(); ++row)
            rows << FFilter.mapToSource(FFilter.index(row, 0)).row();
        return rows;
    }

    // The rows the pattern "%text%" matches, tested one by one.
    QList<int> Expected(const QString& aText, const QSet<int>* aIds = nullptr) const
    {
        const std::u32string pattern = Folded('%' + aText + '%');
        QList<int> rows;
        for (int row = 0; row < FModel.rowCount(); ++row)
        {
            const QModelIndex index = FModel.index(row, 0);
            const auto name = Folded(index.data(TDatasetModel::FieldRole + NameField).toString());
            const auto company =
                Folded(index.data(TDatasetModel::FieldRole + CompanyField).toString());
            if ((aIds == nullptr || aIds->contains(IdOf(row))) &&
                (LikeMatch(pattern, name) || LikeMatch(pattern, company)))
                rows << row;
        }
        return rows;
    }

    static int IdOf(int aRow) { return 1000 + aRow; }

    QStandardItemModel FModel;
    TContactCardsFilter FFilter{
        IdOf, [this](int aRow)
        {
            const QModelIndex index = FModel.index(aRow, 0);
            return std::pair{index.data(TDatasetModel::FieldRole + NameField).toString(),
                             index.data(TDatasetModel::FieldRole + CompanyField).toString()};
        }};
};

// Each step is typed on from the one before, so narrowing from the
// previous result must give what a fresh match gives.
TEST_F(ContactCardsFilterTest, TypingLetterByLetterShowsWhatAFreshMatchShows)
{
    const QList<QStringList> typings = {
        {"a", "an", "ann", "anna", "annab", "ann", "an", "a", ""},
        {"n", "an", "ann", "x", "xy"},
        {"m", "mü", "mül", "müll", "MÜLLER"},
        {"_", "a_", "a_n", "a_nu"},
        {"%", "0%", "0% ", "0% a"},
        {"и", "ив", "ива", "иван"},
        {"ë", "oë", "zoë"},
    };
    for (const QStringList& typing : typings)
        for (const QString& text : typing)
        {
            FFilter.SetNameCompanyPattern(text.isEmpty() ? QString() : '%' + text + '%');
            EXPECT_EQ(Shown(), Expected(text)) << text.toStdString();
        }
}

// The folded texts of a large book lie in many blocks, and a row longer than
// a block has one of its own; rows read again after a change land in the
// last block.
TEST_F(ContactCardsFilterTest, ABookLargerThanATextBlockIsMatchedWhole)
{
    for (int row = 0; row < 6000; ++row)
        AddRow(QStringLiteral("Person %1 Äbelmann").arg(row), row % 7 ? "" : "Anneliese GmbH");
    AddRow(QString(70000, QLatin1Char('x')) + QStringLiteral("Quentin"), "");
    AddRow("Ann Last", "");
    while (FFilter.PrepareMoreRows(1000))
    {
    }
    for (const QString text : {"ann", "äbelmann", "5999 ä", "xquentin", "ann last", "xxxx"})
    {
        FFilter.SetNameCompanyPattern('%' + text + '%');
        EXPECT_EQ(Shown(), Expected(text)) << text.toStdString();
    }
    FModel.item(3)->setData("Quentin Changed", TDatasetModel::FieldRole + NameField);
    FFilter.SetNameCompanyPattern("%quentin%");
    EXPECT_EQ(Shown(), Expected("quentin"));
}

TEST_F(ContactCardsFilterTest, ARowChangedBetweenKeyStrokesIsMatchedAnew)
{
    FFilter.SetNameCompanyPattern("%an%");
    const int bob = 11;
    ASSERT_FALSE(Shown().contains(bob));
    FModel.item(bob)->setData("Joanna", TDatasetModel::FieldRole + NameField);
    EXPECT_EQ(Shown(), Expected("an")); // the proxy re-tests the changed row at once
    FFilter.SetNameCompanyPattern("%ann%");
    EXPECT_TRUE(Shown().contains(bob));
    EXPECT_EQ(Shown(), Expected("ann"));

    FModel.item(0)->setData("Bob", TDatasetModel::FieldRole + NameField);
    FFilter.SetNameCompanyPattern("%anna%");
    EXPECT_EQ(Shown(), Expected("anna"));
}

TEST_F(ContactCardsFilterTest, RowsAddedBetweenKeyStrokesAreMatched)
{
    FFilter.SetNameCompanyPattern("%an%");
    AddRow("Susanne", "");
    EXPECT_EQ(Shown(), Expected("an"));
    FFilter.SetNameCompanyPattern("%ann%");
    EXPECT_EQ(Shown(), Expected("ann"));
    EXPECT_TRUE(Shown().contains(FModel.rowCount() - 1));
}

TEST_F(ContactCardsFilterTest, TheTagFilterJoinsTheTypingFilterWithAnd)
{
    const QSet<int> ids = {IdOf(0), IdOf(1), IdOf(11), IdOf(13)};
    FFilter.SetContactIds(ids);
    EXPECT_EQ(Shown(), (QList<int>{0, 1, 11, 13}));
    for (const char* text : {"a", "an", "ann", "anna", "b"})
    {
        FFilter.SetNameCompanyPattern(QStringLiteral("%%1%").arg(QString::fromUtf8(text)));
        EXPECT_EQ(Shown(), Expected(QString::fromUtf8(text), &ids)) << text;
    }
    FFilter.ClearFilters();
    EXPECT_EQ(FFilter.rowCount(), FModel.rowCount());
}
} // namespace

namespace
{
// People whose rows move as a posted row does in the contacts model.
class TMovingRows : public QAbstractListModel
{
public:
    QStringList Names;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override
    {
        return aParent.isValid() ? 0 : int(Names.size());
    }
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override
    {
        return aParent.isValid() ? 0 : 3; // more columns than a card shows
    }
    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override
    {
        return hasIndex(aRow, aColumn, aParent) ? createIndex(aRow, aColumn) : QModelIndex();
    }
    QVariant data(const QModelIndex& aIndex, int aRole) const override
    {
        if (aRole == TDatasetModel::FieldRole + NameField)
            return Names.value(aIndex.row());
        return aRole == TDatasetModel::FieldRole + CompanyField ? QVariant(QString()) : QVariant();
    }
    // The row aFrom renamed to aName and moved to aTo (its index once moved).
    void RenameAndMove(int aFrom, const QString& aName, int aTo)
    {
        beginMoveRows({}, aFrom, aFrom, {}, aTo > aFrom ? aTo + 1 : aTo);
        Names.move(aFrom, aTo);
        endMoveRows();
        Names[aTo] = aName;
        emit dataChanged(index(aTo, 0), index(aTo, 2));
    }
};
} // namespace

// A renamed row that moves keeps the other rows' matches with them and is
// matched anew itself; a card is one column, read aloud by its name.
TEST(ContactCardsFilterMoveTest, AMovedRowIsMatchedAndTheOthersKeepTheirs)
{
    TMovingRows rows;
    rows.Names = {"Anna", "Bob", "Dana", "Hanna", "Ivan", "Zed"};
    TContactCardsFilter filter([](int aRow) { return aRow; },
                               [&rows](int aRow) { return std::pair{rows.Names.value(aRow), QString()}; });
    filter.setSourceModel(&rows);
    const auto shown = [&]
    {
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row)
            names << rows.Names[filter.mapToSource(filter.index(row, 0)).row()];
        return names;
    };
    filter.SetNameCompanyPattern("%an%");
    EXPECT_EQ(shown(), (QStringList{"Anna", "Dana", "Hanna", "Ivan"}));
    rows.RenameAndMove(0, "Zanna", 5); // Bob Dana Hanna Ivan Zed Zanna
    EXPECT_EQ(shown(), (QStringList{"Dana", "Hanna", "Ivan", "Zanna"}));
    rows.RenameAndMove(1, "Abe", 0); // Abe Bob Hanna Ivan Zed Zanna
    EXPECT_EQ(shown(), (QStringList{"Hanna", "Ivan", "Zanna"}));
    filter.SetNameCompanyPattern("%ann%");
    EXPECT_EQ(shown(), (QStringList{"Hanna", "Zanna"}));

    EXPECT_EQ(filter.columnCount(), 1);
    EXPECT_EQ(filter.index(0, 0).data(Qt::AccessibleTextRole).toString(), "Hanna");
}
