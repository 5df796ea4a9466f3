#include "TSearchDataset.h"

#include "TSearchCache.h"

#include <QPointer>

namespace
{
struct TColumnField
{
    const char* Name;
    TFieldType Type;
    int Size;
};

// The columns of the cache table, in the order of TSearchIndex::TColumn.
const TColumnField Columns[] = {
    {"id", ftInteger, 0},
    {"name", ftWideString, 50},
    {"number", ftString, 30},
    {"fullnumber", ftString, 50},
    {"country_code", ftString, 5},
    {"area_code", ftString, 5},
    {"item_type_picture", ftBlob, 0},
    {"phone_type_picture", ftBlob, 0},
    {"contact_id", ftInteger, 0},
    {"company_id", ftInteger, 0},
    {"number_id", ftInteger, 0},
    {"item_type_id", ftInteger, 0},
    {"phone_type_id", ftInteger, 0},
};
static_assert(std::size(Columns) == TSearchIndex::ColumnCount);
} // namespace

TSearchDataset::TSearchDataset(QObject* aParent) : TDataset(nullptr, aParent) {}

void TSearchDataset::SetSearchCache(TSearchCache* aCache)
{
    FCache = aCache;
    if (!FCache)
        return;
    FCache->SetOnRowsReady(
        [self = QPointer<TSearchDataset>(this)]
        {
            if (!self || !self->FWaiting || !self->Active())
                return;
            self->Refresh();
            emit self->RowsArrived();
        });
}

void TSearchDataset::ShowAllRows()
{
    Close();
    FAllRows = true;
    FText.clear();
}

void TSearchDataset::SetSearchText(const QString& aText)
{
    Close();
    FAllRows = false;
    FText = aText;
}

TDatasetRows TSearchDataset::FetchRows()
{
    if (!FCache)
        RaiseError(QStringLiteral("No search cache"));
    // Nothing waits for the rows: a search before they are ready (the first
    // key stroke after the start) shows none until they come, so the program
    // goes on painting what the user types. Someone searching wants them at
    // once; every row is not worth hurrying the build for.
    FWaiting = !FCache->RowsReady(!FAllRows && !FText.isEmpty());
    TSearchIndex::TFound found = FWaiting   ? TSearchIndex::TFound()
                                 : FAllRows ? FCache->AllRows()
                                            : FCache->Find(FText);
    FGeneration = FCache->Generation();
    FNameStarts = std::move(found.NameStarts);

    BeginFieldRefresh();
    for (int column = 0; column < TSearchIndex::ColumnCount; ++column)
        AddDataField(QString::fromLatin1(Columns[column].Name), Columns[column].Type,
                     Columns[column].Size, false, false, column);
    EndFieldRefresh(true);
    // A row is the position of a cache row, made when it is shown.
    return TDatasetRows::FromIds(std::move(found.Rows));
}

void TSearchDataset::LoadRow(TRow& aRow) const
{
    // Rows of an earlier build read empty rather than as other rows.
    if (!FCache || FCache->Generation() != FGeneration ||
        quint64(aRow.RowId) >= FCache->Index().RowCount())
        return;
    for (int i = 0; i < FieldCount(); ++i)
    {
        const TField& field = Fields(i);
        const int column = ColumnOf(field);
        if (field.FieldKind() == fkData && column >= 0 && column < TSearchIndex::ColumnCount)
            aRow.Values[i] =
                FCache->Index().Value(quint32(aRow.RowId), TSearchIndex::TColumn(column));
    }
}
