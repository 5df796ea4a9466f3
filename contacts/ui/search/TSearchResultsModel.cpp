/*
 * Shows a flat dataset ordered by name as a list with a heading row before each name, using
 * arithmetic over one vector of group start rows. Rebuild fills that vector and the field indexes
 * whenever the dataset is replaced, reset or changed. GroupOfRow searches the vector to turn a
 * list row into its group, and data, IsGroup and DatasetRow build on that answer. The vector
 * changes only between beginResetModel and endResetModel, because each new start shifts the
 * numbering of the rows after it.
 */
#include "TSearchResultsModel.h"

#include "TField.h"
#include "TSearchDataset.h"
#include "uPhoneText.h"

#include <QSize>
#include <algorithm>

TSearchResultsModel::TSearchResultsModel(TDataset* aDataset, QObject* aParent)
    : QAbstractListModel(aParent)
{
    FGroupFont.setBold(true);
    SetDataset(aDataset);
}

void TSearchResultsModel::SetDataset(TDataset* aDataset)
{
    // Without this, the previous dataset would go on resetting a model that no longer shows it.
    if (FDataset)
        disconnect(FDataset, nullptr, this, nullptr);
    beginResetModel();
    FDataset = aDataset;
    Rebuild();
    endResetModel();
    if (!FDataset)
        return;
    // One reset is spread over two signals: it begins here and ends at ResetDone, so views ask for
    // nothing while the dataset is between two states. The two signals must come in pairs.
    connect(FDataset, &TDataset::AboutToReset, this, [this] { beginResetModel(); });
    connect(FDataset, &TDataset::ResetDone, this,
            [this]
            {
                Rebuild();
                endResetModel();
            });
    // The search rows are read only; anything else that changes them is a
    // whole new set for the grouping.
    const auto reset = [this]
    {
        beginResetModel();
        Rebuild();
        endResetModel();
    };
    connect(FDataset, &TDataset::RowsInserted, this, reset);
    connect(FDataset, &TDataset::RowsRemoved, this, reset);
    connect(FDataset, &TDataset::RowsMoved, this, reset);
    connect(FDataset, &TDataset::RowsChanged, this, reset);
}

void TSearchResultsModel::Rebuild()
{
    FGroupStarts.clear();
    // -1 means the field is absent, and Value answers an empty variant for it. Clearing comes
    // before the early returns, so no index of a former dataset survives.
    FNameField = FItemTypeField = FItemPictureField = FPhonePictureField = FNumberField = -1;
    FPlainNumberField = FCountryCodeField = FAreaCodeField = -1;
    // The pictures are kept by their bytes, so they stay right for any rows;
    // only a cache grown past the few type pictures is dropped.
    if (FPictures.size() > MaxPictures)
        FPictures.clear();
    if (!FDataset || !FDataset->Active())
        return;
    const auto fieldIndex = [this](const char* aName)
    {
        const TField* field = FDataset->FindField(QString::fromLatin1(aName));
        return field ? field->Index() : -1;
    };
    FNameField = fieldIndex("name");
    FItemTypeField = fieldIndex("item_type_id");
    FItemPictureField = fieldIndex("item_type_picture");
    FPhonePictureField = fieldIndex("phone_type_picture");
    FNumberField = fieldIndex("fullnumber");
    FPlainNumberField = fieldIndex("number");
    FCountryCodeField = fieldIndex("country_code");
    FAreaCodeField = fieldIndex("area_code");
    // Without names there are no groups, and DatasetRowCount then gives 0: the list is empty even
    // if the dataset has rows.
    if (FNameField < 0)
        return;
    if (const auto* search = qobject_cast<const TSearchDataset*>(FDataset.data()))
    {
        // The search knows where its names change: no row is read.
        FGroupStarts.assign(search->NameStarts().begin(), search->NameStarts().end());
        // Rows without any start would count as none in DatasetRowCount, so they are put under a
        // single group.
        if (FGroupStarts.empty() && search->RecordCount() > 0)
            FGroupStarts.push_back(0);
        return;
    }
    QVariant last;
    for (int row = 0; row < FDataset->RecordCount(); ++row)
    {
        QVariant name = FDataset->RowValue(row, FNameField);
        // Names A, A, B, C, C give the starts 0, 2, 3. Row 0 is tested apart because an empty
        // first name equals the still empty last and would open no group. Equal names that are not
        // adjacent form separate groups.
        if (row == 0 || name.toString() != last.toString())
            FGroupStarts.push_back(row);
        last = std::move(name);
    }
}

int TSearchResultsModel::DatasetRowCount() const
{
    return FDataset && FDataset->Active() && !FGroupStarts.empty() ? FDataset->RecordCount() : 0;
}

int TSearchResultsModel::GroupSize(int aGroup) const
{
    if (aGroup < 0 || aGroup >= GroupCount())
        return 0;
    // The last group has no successor and ends at the row count: starts 0, 2, 3 with 5 rows give
    // the sizes 2, 1, 2.
    const int end =
        aGroup + 1 < GroupCount() ? FGroupStarts[size_t(aGroup) + 1] : DatasetRowCount();
    return end - FGroupStarts[size_t(aGroup)];
}

QModelIndex TSearchResultsModel::GroupIndex(int aGroup) const
{
    if (aGroup < 0 || aGroup >= GroupCount())
        return {};
    // One heading stands before each earlier group, so the starts 0, 2, 3 put the headings at list
    // rows 0, 3, 5.
    return index(FGroupStarts[size_t(aGroup)] + aGroup, 0);
}

QModelIndex TSearchResultsModel::DataIndex(int aGroup, int aRow) const
{
    if (aRow < 0 || aRow >= GroupSize(aGroup))
        return {};
    // The extra 1 steps over the group's own heading: with the starts 0, 2, 3, row 0 of group 1 is
    // list row 2 + 1 + 1 + 0 = 4.
    return index(FGroupStarts[size_t(aGroup)] + aGroup + 1 + aRow, 0);
}

int TSearchResultsModel::GroupOfRow(int aRow) const
{
    // Group g's row in the list is its first dataset row plus the g group
    // rows before it; that grows with g.
    int low = 0;
    int high = GroupCount() - 1;
    while (low < high)
    {
        // Rounding up keeps middle above low, so low = middle makes progress; rounded down, low 0
        // and high 1 could repeat forever. For list row 4 and the starts 0, 2, 3, middle 1 gives 3
        // and is kept, middle 2 gives 5 and is dropped, leaving group 1. Callers check the row
        // range first, as an empty list also answers 0.
        const int middle = (low + high + 1) / 2;
        if (FGroupStarts[size_t(middle)] + middle <= aRow)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int TSearchResultsModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : VisibleRowCount();
}

bool TSearchResultsModel::IsGroup(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || aIndex.model() != this || aIndex.row() >= VisibleRowCount())
        return false;
    const int group = GroupOfRow(aIndex.row());
    return FGroupStarts[size_t(group)] + group == aIndex.row();
}

int TSearchResultsModel::DatasetRow(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || aIndex.model() != this || aIndex.row() >= VisibleRowCount())
        return -1;
    const int group = GroupOfRow(aIndex.row());
    const int groupRow = FGroupStarts[size_t(group)] + group;
    // A group row stands for its first data row.
    return FGroupStarts[size_t(group)] + std::max(0, aIndex.row() - groupRow - 1);
}

QVariant TSearchResultsModel::Value(int aDatasetRow, int aField) const
{
    return aField >= 0 ? FDataset->RowValue(aDatasetRow, aField) : QVariant();
}

QVariant TSearchResultsModel::Picture(int aDatasetRow, int aField) const
{
    const QByteArray bytes = Value(aDatasetRow, aField).toByteArray();
    if (bytes.isEmpty())
        return {};
    auto found = FPictures.constFind(bytes);
    if (found == FPictures.constEnd())
    {
        // Bytes that fail to decode are stored as a null pixmap, so the failure is remembered and
        // not repeated on later requests.
        QPixmap picture;
        if (!picture.loadFromData(bytes))
            picture = QPixmap();
        found = FPictures.insert(bytes, picture);
    }
    if (found->isNull())
        return {};
    return *found;
}

QVariant TSearchResultsModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || !FDataset || !FDataset->Active() || aIndex.row() >= rowCount())
        return {};
    if (aRole == Qt::SizeHintRole)
        return QSize(-1, FRowHeight);
    const int group = GroupOfRow(aIndex.row());
    const int groupRow = FGroupStarts[size_t(group)] + group;
    if (aIndex.row() == groupRow)
    {
        if (aRole == DatasetRowRole)
            return -1;
        if (aRole == Qt::DisplayRole)
            return Value(FGroupStarts[size_t(group)], FNameField).toString();
        if (aRole == Qt::FontRole)
            return FGroupFont;
        return {};
    }
    const int row = FGroupStarts[size_t(group)] + aIndex.row() - groupRow - 1;
    // The first row under a heading is never merged, even if the last row of the previous name has
    // the same type. That test also comes first to keep row - 1 inside the group.
    const auto merged = [&]
    {
        return aIndex.row() > groupRow + 1 &&
               Value(row, FItemTypeField) == Value(row - 1, FItemTypeField);
    };
    switch (aRole)
    {
    case DatasetRowRole:
        return row;
    case MergedRole:
        return merged();
    case ItemTypePictureRole:
        return merged() ? QVariant() : Picture(row, FItemPictureField);
    case PhoneTypePictureRole:
        return Picture(row, FPhonePictureField);
    case Qt::DisplayRole:
        return ShownNumber(row);
    default:
        return {};
    }
}

QString TSearchResultsModel::ShownNumber(int aDatasetRow) const
{
    // The number can be composed only when all three part fields exist; otherwise the ready-made
    // full number is shown.
    if (FPlainNumberField < 0 || FCountryCodeField < 0 || FAreaCodeField < 0)
        return Value(aDatasetRow, FNumberField).toString();
    // Written as the numbers grid writes it, so that one number reads the
    // same in both; a number without codes does not start with blanks.
    return FormatFullPhoneNumber(Value(aDatasetRow, FPlainNumberField).toString(),
                                 Value(aDatasetRow, FCountryCodeField).toString(),
                                 Value(aDatasetRow, FAreaCodeField).toString())
        .trimmed();
}

Qt::ItemFlags TSearchResultsModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
