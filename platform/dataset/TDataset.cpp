#include "TDataset.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TABSDatabase.h"

#include <algorithm>
#include <utility>

namespace
{
QString Folded(const QString& aName)
{
    return aName.toCaseFolded();
}

QStringList SplitFieldNames(const QString& aNames)
{
    QStringList names;
    for (const QString& name : aNames.split(';', Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

// Key text of a lookup value; integers and whole floats meet, as in SQL.
QString KeyText(const QVariant& aValue)
{
    switch (aValue.typeId())
    {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return "n" + QString::number(aValue.toLongLong());
    case QMetaType::Double:
    {
        const double value = aValue.toDouble();
        if (value == double(qint64(value)))
            return "n" + QString::number(qint64(value));
        return "n" + QString::number(value, 'g', 17);
    }
    default:
        return "s" + aValue.toString();
    }
}

QString KeyText(const QVariantList& aValues)
{
    QString key;
    for (const QVariant& value : aValues)
        key += KeyText(value) + QChar(0x1f);
    return key;
}

int CharacterCount(const QString& aText)
{
    int count = 0;
    for (const QChar c : aText)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}
} // namespace

TDataset::TDataset(TABSDatabase* aDatabase, QObject* aParent) : QObject(aParent)
{
    SetDatabase(aDatabase);
}

TDataset::~TDataset()
{
    if (FMaster)
        FMaster->DetachDetail(this);
    for (TDataset* detail : FDetails)
        detail->FMaster = nullptr;
    if (FDatabase)
        FDatabase->UnregisterDataset(this);
}

void TDataset::SetDatabase(TABSDatabase* aDatabase)
{
    if (aDatabase == FDatabase)
        return;
    Close();
    if (FDatabase)
        FDatabase->UnregisterDataset(this);
    FDatabase = aDatabase;
    if (FDatabase)
        FDatabase->RegisterDataset(this);
}

void TDataset::RaiseError(const QString& aMessage) const
{
    const QString name = objectName();
    throw EDatabaseError(name.isEmpty() ? aMessage : name + ": " + aMessage);
}

void TDataset::RaiseReadOnly() const
{
    RaiseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataset::CheckActive() const
{
    if (!Active())
        RaiseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// ---- opening and closing ------------------------------------------------

void TDataset::Open()
{
    if (Active())
        return;
    const auto stamp = CurrentStamp();
    TDatasetRows rows = FetchRows();
    PrepareRows(rows);
    AnnounceReset(
        [&]
        {
            FRows = std::move(rows);
            FReadStamp = stamp;
            FState = dsBrowse;
            InvalidateLookupIndexes();
            FCurrent = FRows.empty() ? -1 : 0;
            FBof = true;
            FEof = FRows.empty();
            FModified = false;
        });
    emit StateChanged(FState);
    if (AfterOpen)
        AfterOpen(*this);
    NotifyDetails();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataset::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    FHeldEdits.clear();
    AnnounceReset(
        [&]
        {
            FRows.clear();
            FSavedRow.reset();
            FCurrent = -1;
            FBof = FEof = true;
            FModified = false;
            FState = dsInactive;
            InvalidateLookupIndexes();
        });
    emit StateChanged(FState);
    NotifyDetails();
}

void TDataset::PrepareRows(TDatasetRows& aRows)
{
    // Before anything is announced, so that a failing calculation leaves the
    // dataset and its views as they were.
    aRows.ForEachMade(
        [this](TRow& aRow)
        {
            if (aRow.Unread)
                return; // calculated when read
            aRow.Values.resize(FieldCount());
            CalculateRow(aRow);
        });
}

void TDataset::SetActive(bool aActive)
{
    if (aActive)
        Open();
    else
        Close();
}

void TDataset::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Requery(true);
}

void TDataset::Requery(bool aKeepCurrent)
{
    const std::optional<qint64> currentId = FCurrent >= 0 && aKeepCurrent
                                                ? std::optional(FRows.RowIdAt(size_t(FCurrent)))
                                                : std::nullopt;
    const int oldCurrent = FCurrent;
    const auto stamp = CurrentStamp();
    TDatasetRows rows = FetchRows();
    PrepareRows(rows);
    AnnounceReset(
        [&]
        {
            FRows = std::move(rows);
            FReadStamp = stamp;
            InvalidateLookupIndexes();
            const int found = currentId ? FRows.IndexOf(*currentId) : -1;
            if (found >= 0)
                FCurrent = found;
            else if (aKeepCurrent)
                FCurrent = FRows.empty() ? -1 : std::clamp(oldCurrent, 0, int(FRows.size()) - 1);
            else
                FCurrent = FRows.empty() ? -1 : 0;
            FBof = FCurrent <= 0;
            FEof = FRows.empty();
        });
    NotifyDetails();
    if (AfterScroll)
        AfterScroll(*this);
}

// ---- fields -------------------------------------------------------------

TField* TDataset::FindField(const QString& aName) const
{
    return FFieldsByName.value(Folded(aName), nullptr);
}

TField& TDataset::FieldByName(const QString& aName) const
{
    TField* field = FindField(aName);
    if (!field)
        RaiseError(QStringLiteral("Field '%1' not found").arg(aName));
    return *field;
}

TField& TDataset::AddDataField(const QString& aName, TFieldType aType, int aSize, bool aRequired,
                               bool aHasDefault, int aColumn)
{
    TField* field = FindField(aName);
    if (field && field->FieldKind() != fkData)
        RaiseError(QStringLiteral("Field '%1' is both a column and a derived field").arg(aName));
    if (!field)
        field = &CreateField(aName, aType, aSize, fkData);
    field->FDataType = aType;
    field->FSize =
        field->FOwnSize > 0 && (aSize <= 0 || aSize > field->FOwnSize) ? field->FOwnSize : aSize;
    field->FRequired = aRequired;
    field->FHasDefault = aHasDefault;
    field->FColumn = aColumn;
    std::erase(FStaleDataFields, field);
    return *field;
}

void TDataset::BeginFieldRefresh()
{
    FStaleDataFields.clear();
    for (const auto& field : FFields)
        if (field->FieldKind() == fkData)
            FStaleDataFields.push_back(field.get());
}

void TDataset::EndFieldRefresh(bool aRemoveStale)
{
    if (aRemoveStale && !FStaleDataFields.empty())
    {
        std::erase_if(FFields,
                      [&](const std::unique_ptr<TField>& aField)
                      {
                          return std::find(FStaleDataFields.begin(), FStaleDataFields.end(),
                                           aField.get()) != FStaleDataFields.end();
                      });
        FFieldsByName.clear();
        for (size_t i = 0; i < FFields.size(); ++i)
        {
            FFields[i]->FIndex = int(i);
            FFieldsByName.insert(Folded(FFields[i]->FieldName()), FFields[i].get());
        }
        FStaleDataFields.clear();
        return;
    }
    // Fields stay alive for whoever points to them; they just read empty.
    for (TField* field : FStaleDataFields)
        field->FColumn = -1;
    FStaleDataFields.clear();
}

std::vector<TField*> TDataset::DataFields() const
{
    std::vector<TField*> fields;
    for (const auto& field : FFields)
        if (field->FieldKind() == fkData && field->FColumn >= 0)
            fields.push_back(field.get());
    // Fields declared before the first open stand before the others; the
    // statements list the columns in their stored order.
    std::sort(fields.begin(), fields.end(),
              [](const TField* aLeft, const TField* aRight)
              { return aLeft->FColumn < aRight->FColumn; });
    return fields;
}

TDataset::TRow TDataset::NewRowBuffer() const
{
    TRow row;
    row.Values.resize(FieldCount());
    return row;
}

TField& TDataset::CreateField(const QString& aName, TFieldType aType, int aSize, TFieldKind aKind)
{
    FFields.push_back(std::make_unique<TField>(*this, aName, aType, aSize, aKind));
    TField& field = *FFields.back();
    field.FIndex = int(FFields.size()) - 1;
    FFieldsByName.insert(Folded(aName), &field);
    FRows.ForEachMade([this](TRow& aRow) { aRow.Values.resize(FieldCount()); });
    if (FSavedRow)
        FSavedRow->Values.resize(FieldCount());
    return field;
}

TField& TDataset::AddField(const QString& aName, int aSize)
{
    TField* field = FindField(aName);
    if (!field)
        field = &CreateField(aName, ftUnknown, 0, fkData);
    if (aSize > 0)
    {
        field->FOwnSize = aSize;
        if (field->FSize <= 0 || field->FSize > aSize)
            field->FSize = aSize;
    }
    return *field;
}

TField& TDataset::AddCalculatedField(const QString& aName, TFieldType aType, int aSize)
{
    if (FindField(aName))
        RaiseError(QStringLiteral("Field '%1' already exists").arg(aName));
    return CreateField(aName, aType, aSize, fkCalculated);
}

TField& TDataset::AddLookupField(const QString& aName, TFieldType aType, int aSize,
                                 const QString& aKeyFields, TDataset* aLookupDataSet,
                                 const QString& aLookupKeyFields, const QString& aResultField)
{
    TField& field = AddCalculatedField(aName, aType, aSize);
    field.FKind = fkLookup;
    field.KeyFields = aKeyFields;
    field.LookupDataSet = aLookupDataSet;
    field.LookupKeyFields = aLookupKeyFields;
    field.LookupResultField = aResultField;
    if (aLookupDataSet && aLookupDataSet != this)
    {
        // A change of the looked-up rows shows at once in this dataset's rows.
        auto recalculate = [this]
        {
            if (!Active() || FRecalculating)
                return;
            FRecalculating = true;
            try
            {
                CalculateAll();
                if (!Announcing())
                    FChangedWhileDisabled = true;
                else if (!FRows.empty())
                    emit RowsChanged(0, int(FRows.size()) - 1);
            }
            catch (const std::exception&)
            {
                // Values stay as they were; the next read recalculates.
            }
            FRecalculating = false;
        };
        connect(aLookupDataSet, &TDataset::ResetDone, this, recalculate);
        connect(aLookupDataSet, &TDataset::RowsInserted, this, recalculate);
        connect(aLookupDataSet, &TDataset::RowsRemoved, this, recalculate);
        connect(aLookupDataSet, &TDataset::RowsChanged, this, recalculate);
        connect(aLookupDataSet, &QObject::destroyed, this,
                [&field] { field.LookupDataSet = nullptr; });
    }
    if (Active())
        CalculateAll();
    return field;
}

const QVariant* TDataset::ActiveValueIfAny(int aField) const
{
    if (FState == dsCalcFields && FCalcRow)
        return &Resolved(*FCalcRow, aField);
    if (FCurrent < 0)
        return nullptr;
    return &Resolved(FRows[size_t(FCurrent)], aField);
}

void TDataset::ReadRow(TRow& aRow) const
{
    // Reading a row is no change of it: its values are filled in place.
    aRow.Unread = false;
    aRow.Values.fill(QVariant(), FieldCount());
    LoadRow(aRow);
    const_cast<TDataset*>(this)->CalculateRow(aRow);
}

TDataset::TRow& TDataset::ReadyRow(TRow& aRow) const
{
    if (aRow.Unread)
        ReadRow(aRow);
    return aRow;
}

void TDataset::LoadRow(TRow&) const {}

const QVariant& TDataset::Resolved(const TRow& aRow, int aField) const
{
    if (aRow.Unread)
        ReadRow(const_cast<TRow&>(aRow));
    const QVariant& value = aRow.Values[aField];
    if (!IsDeferred(value))
        return value;
    // Reading a value once is no change of the row: the cache is filled in place.
    QVariant& slot = const_cast<TRow&>(aRow).Values[aField];
    slot = LoadDeferred(aRow, Fields(aField));
    return slot;
}

QVariant TDataset::LoadDeferred(const TRow&, const TField&) const
{
    return QVariant();
}

void TDataset::SetFieldValue(TField& aField, const QVariant& aValue)
{
    if (aField.FieldKind() != fkData)
    {
        if (FState != dsCalcFields)
            RaiseError(QStringLiteral("Field '%1' cannot be modified").arg(aField.FieldName()));
        FCalcRow->Values[aField.Index()] = aField.Normalize(aValue);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        RaiseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (aField.ReadOnly())
        RaiseError(QStringLiteral("Field '%1' cannot be modified").arg(aField.FieldName()));
    TRow& row = ReadyRow(FRows[size_t(FCurrent)]);
    row.Values[aField.Index()] = aField.Normalize(aValue);
    FModified = true;
    InvalidateLookupIndexes();
    CalculateRow(row);
    AnnounceRowChanged(FCurrent);
    if (aField.OnChange)
        aField.OnChange(aField);
}

QVariant TDataset::RowValue(int aRow, int aField) const
{
    if (aRow < 0 || aRow >= RecordCount() || aField < 0 || aField >= FieldCount())
        return QVariant();
    return Resolved(FRows[size_t(aRow)], aField);
}

QVector<QVariant> TDataset::PeekValues(int aRow, const std::vector<int>& aFields) const
{
    QVector<QVariant> values;
    if (aRow < 0 || aRow >= RecordCount())
        return values;
    const TRow* stored = FRows.Peek(size_t(aRow));
    if (stored && !stored->Unread)
    {
        for (int field : aFields)
            values << RowValue(aRow, field);
        return values;
    }
    TRow peeked;
    peeked.RowId = FRows.RowIdAt(size_t(aRow));
    ReadRow(peeked);
    for (int field : aFields)
    {
        if (field < 0 || field >= FieldCount())
            values << QVariant();
        else if (IsDeferred(peeked.Values[field]))
            values << LoadDeferred(peeked, Fields(field));
        else
            values << peeked.Values[field];
    }
    return values;
}

// ---- calculated and lookup fields ---------------------------------------

void TDataset::CalculateRow(TRow& aRow)
{
    bool derived = false;
    for (const auto& field : FFields)
    {
        if (field->FieldKind() == fkLookup)
            aRow.Values[field->Index()] = field->Normalize(LookupValue(*field, aRow));
        if (field->FieldKind() == fkCalculated)
        {
            aRow.Values[field->Index()] = QVariant();
            derived = true;
        }
    }
    if (!derived || !OnCalcFields)
        return;
    const TDataSetState state = FState;
    TRow* calcRow = FCalcRow;
    FState = dsCalcFields;
    FCalcRow = &aRow;
    try
    {
        OnCalcFields(*this);
    }
    catch (...)
    {
        FState = state;
        FCalcRow = calcRow;
        throw;
    }
    FState = state;
    FCalcRow = calcRow;
}

void TDataset::CalculateAll()
{
    // Rows not read yet are calculated when they are.
    FRows.ForEachMade(
        [this](TRow& aRow)
        {
            if (!aRow.Unread)
                CalculateRow(aRow);
        });
}

QVariant TDataset::LookupValue(const TField& aField, const TRow& aRow)
{
    TDataset* source = aField.LookupDataSet;
    if (!source || !source->Active())
        return QVariant();
    QVariantList keys;
    for (const QString& name : SplitFieldNames(aField.KeyFields))
    {
        const QVariant value = aRow.Values[FieldByName(name).Index()];
        if (value.isNull())
            return QVariant();
        keys << value;
    }
    return source->Lookup(aField.LookupKeyFields, keys.size() == 1 ? keys.front() : QVariant(keys),
                          aField.LookupResultField);
}

QVariant TDataset::Lookup(const QString& aKeyField, const QVariant& aKeyValue,
                          const QString& aResultField)
{
    if (!Active() || aKeyValue.isNull())
        return QVariant();
    QList<int> keyIndexes;
    for (const QString& name : SplitFieldNames(aKeyField))
        keyIndexes << FieldByName(name).Index();
    const int result = FieldByName(aResultField).Index();
    const QString indexName = Folded(aKeyField);
    auto index = FLookupIndexes.find(indexName);
    if (index == FLookupIndexes.end())
    {
        QHash<QString, int> built;
        for (int i = int(FRows.size()) - 1; i >= 0; --i)
        {
            QVariantList values;
            for (int key : keyIndexes)
                values << Resolved(FRows[size_t(i)], key);
            built.insert(KeyText(values), i);
        }
        index = FLookupIndexes.insert(indexName, built);
    }
    const QVariantList wanted = aKeyValue.typeId() == QMetaType::QVariantList
                                    ? aKeyValue.toList()
                                    : QVariantList{aKeyValue};
    const auto found = index->constFind(KeyText(wanted));
    if (found == index->constEnd())
        return QVariant();
    return Resolved(FRows[size_t(*found)], result);
}

void TDataset::InvalidateLookupIndexes()
{
    FLookupIndexes.clear();
}

bool TDataset::Locate(const QString& aFieldName, const QVariant& aValue)
{
    CheckActive();
    const int field = FieldByName(aFieldName).Index();
    const QString wanted = KeyText(aValue);
    // A pending post may move rows, so it goes first.
    CheckBrowseMode();
    for (int i = 0; i < RecordCount(); ++i)
    {
        const QVariant& value = Resolved(FRows[size_t(i)], field);
        if (value.isNull() ? aValue.isNull() : KeyText(value) == wanted)
        {
            MoveTo(i);
            FBof = FEof = false;
            return true;
        }
    }
    return false;
}

// ---- navigation ---------------------------------------------------------

void TDataset::SetState(TDataSetState aState)
{
    if (FState == aState)
        return;
    FState = aState;
    emit StateChanged(aState);
}

void TDataset::MoveTo(int aRow, bool aForce)
{
    if (aRow == FCurrent && !aForce)
        return;
    FCurrent = aRow;
    if (Announcing())
        emit CurrentChanged(aRow);
    else
        FChangedWhileDisabled = true;
    NotifyDetails();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataset::First()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(FRows.empty() ? -1 : 0);
    FBof = true;
    FEof = FRows.empty();
}

void TDataset::Next()
{
    CheckActive();
    CheckBrowseMode();
    if (FCurrent + 1 < RecordCount())
    {
        MoveTo(FCurrent + 1);
        FEof = false;
    }
    else
        FEof = true;
    FBof = false;
}

void TDataset::Prior()
{
    CheckActive();
    CheckBrowseMode();
    if (FCurrent > 0)
    {
        MoveTo(FCurrent - 1);
        FBof = false;
    }
    else
        FBof = true;
    FEof = false;
}

void TDataset::Last()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(int(FRows.size()) - 1);
    FEof = true;
    FBof = FRows.empty();
}

void TDataset::SetCurrentRow(int aRow)
{
    CheckActive();
    if (aRow == FCurrent || FRows.empty())
        return;
    // A pending post or cancel may move rows: the wanted row is found again.
    const int clamped = std::clamp(aRow, 0, int(FRows.size()) - 1);
    const qint64 wanted = FRows.RowIdAt(size_t(clamped));
    CheckBrowseMode();
    if (FRows.empty())
        return;
    // Mostly the row is still where it was.
    const int found = clamped < int(FRows.size()) && FRows.RowIdAt(size_t(clamped)) == wanted
                          ? clamped
                          : FRows.IndexOf(wanted);
    MoveTo(found >= 0 ? found : std::clamp(aRow, 0, int(FRows.size()) - 1));
    FBof = FEof = false;
}

// ---- editing ------------------------------------------------------------

void TDataset::InsertRow(TRow&)
{
    RaiseReadOnly();
}

void TDataset::UpdateRow(const TRow&, TRow&)
{
    RaiseReadOnly();
}

void TDataset::DeleteRow(const TRow&)
{
    RaiseReadOnly();
}

bool TDataset::ReloadRow(TRow&)
{
    return true;
}

bool TDataset::RowLessThan(const TRow& aLeft, const TRow& aRight) const
{
    return aLeft.RowId < aRight.RowId;
}

void TDataset::InitNewRow(TRow&) {}

void TDataset::Insert()
{
    CheckActive();
    CheckBrowseMode();
    StartInsert(FCurrent < 0 ? 0 : FCurrent);
}

void TDataset::Append()
{
    CheckActive();
    CheckBrowseMode();
    StartInsert(RecordCount());
}

void TDataset::StartInsert(int aPosition)
{
    if (ReadOnly())
        RaiseReadOnly();
    TRow row = NewRowBuffer();
    InitNewRow(row);
    if (Announcing())
        emit RowsAboutToBeInserted(aPosition, aPosition);
    FRows.Insert(size_t(aPosition), std::move(row));
    InvalidateLookupIndexes();
    if (Announcing())
        emit RowsInserted(aPosition, aPosition);
    else
        FChangedWhileDisabled = true;
    FSavedRow.reset();
    SetState(dsInsert);
    MoveTo(aPosition, true);
    FBof = FEof = false;
    if (OnNewRecord)
        OnNewRecord(*this);
    FModified = false;
    CalculateRow(FRows[size_t(FCurrent)]);
    AnnounceRowChanged(FCurrent);
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataset::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (ReadOnly())
        RaiseReadOnly();
    if (FRows.empty())
    {
        Insert();
        return;
    }
    RunWithErrorEvent(OnEditError, [this] { InternalEdit(); });
}

void TDataset::InternalEdit()
{
    TRow stored = ReadyRow(FRows[size_t(FCurrent)]);
    if (!ReloadRow(stored))
    {
        // Another user deleted it: the row goes from here too.
        RemoveRowAt(FCurrent);
        RaiseError(QStringLiteral("Record not found or changed by another user"));
    }
    // Another user's change shows before this one starts.
    if (stored.Values != FRows[size_t(FCurrent)].Values)
    {
        CalculateRow(stored);
        FRows[size_t(FCurrent)] = stored;
        InvalidateLookupIndexes();
        AnnounceRowChanged(FCurrent);
    }
    FSavedRow = FRows[size_t(FCurrent)];
    FModified = false;
    SetState(dsEdit);
}

void TDataset::ValidateRow(const TRow& aRow) const
{
    for (TField* field : DataFields())
    {
        const QVariant& value = aRow.Values[field->Index()];
        if (FState == dsEdit && FSavedRow && FSavedRow->Values[field->Index()] == value)
            continue; // only what this edit changed is checked
        if (value.isNull())
        {
            const bool engineFills =
                field->DataType() == ftAutoInc || (FState == dsInsert && field->FHasDefault);
            if (field->Required() && !engineFills)
                throw EDatabaseError(
                    QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
            continue;
        }
        if (field->IsTextField() && field->Size() > 0 && value.typeId() == QMetaType::QString &&
            CharacterCount(value.toString()) > field->Size())
            throw EDatabaseError(QStringLiteral("Field '%1' cannot hold more than %2 characters")
                                     .arg(field->FieldName())
                                     .arg(field->Size()));
    }
}

void TDataset::HoldEdit(const QObject* aControl, std::function<void()> aWrite)
{
    const auto held = std::find_if(FHeldEdits.begin(), FHeldEdits.end(),
                                   [&](const auto& aEdit) { return aEdit.first == aControl; });
    if (held != FHeldEdits.end())
        FHeldEdits.erase(held);
    if (aWrite)
        FHeldEdits.emplace_back(aControl, std::move(aWrite));
}

void TDataset::WriteHeldEdits()
{
    // A write may hold another edit; that one waits for the next call.
    const auto edits = std::exchange(FHeldEdits, {});
    for (const auto& edit : edits)
        edit.second();
}

void TDataset::Post()
{
    CheckActive();
    WriteHeldEdits();
    if (FState != dsEdit && FState != dsInsert)
        return;
    if (BeforePost)
        BeforePost(*this);
    bool written = false;
    const bool current = RowsAreCurrent();
    RunWithErrorEvent(OnPostError, [&] { written = InternalPost(); });
    if (written && current)
        FReadStamp = CurrentStamp();
    if (!written)
        return;
    // What follows a stored row is no failure of the post, so it stays out of
    // the error event.
    TRow& row = FRows[size_t(FCurrent)];
    CalculateRow(row);
    PlacePostedRow();
    NotifyDetails();
    if (AfterPost)
        AfterPost(*this);
}

bool TDataset::InternalPost()
{
    // The handler of an earlier failure may have cancelled already.
    if (FState != dsEdit && FState != dsInsert)
        return false;
    TRow& row = FRows[size_t(FCurrent)];
    ValidateRow(row);
    TRow written = row;
    if (FState == dsInsert)
        InsertRow(written);
    else
        UpdateRow(*FSavedRow, written);
    row = std::move(written);
    FSavedRow.reset();
    FModified = false;
    InvalidateLookupIndexes();
    SetState(dsBrowse);
    return true;
}

void TDataset::PlacePostedRow()
{
    const int from = FCurrent;
    int target = from;
    if (HasOrder())
    {
        const TRow& row = ReadyRow(FRows[size_t(from)]);
        auto rowAt = [&](int aIndex) -> const TRow&
        { return ReadyRow(FRows[size_t(aIndex < from ? aIndex : aIndex + 1)]); };
        int low = 0;
        int high = int(FRows.size()) - 1; // the others
        while (low < high)
        {
            const int middle = (low + high) / 2;
            if (RowLessThan(rowAt(middle), row))
                low = middle + 1;
            else
                high = middle;
        }
        target = low;
    }
    if (target == from)
    {
        AnnounceRowChanged(from);
        return;
    }
    // One move rather than a removal and an insertion: views keep the row
    // (their current row, their accessible cells) instead of dropping and
    // rebuilding everything after it.
    TRow row = FRows[size_t(from)];
    if (Announcing())
        emit RowsAboutToBeMoved(from, target);
    FRows.Erase(size_t(from));
    FRows.Insert(size_t(target), std::move(row));
    InvalidateLookupIndexes();
    if (Announcing())
        emit RowsMoved(from, target);
    else
        FChangedWhileDisabled = true;
    AnnounceRowChanged(target);
    MoveTo(target, true);
}

void TDataset::Cancel()
{
    FHeldEdits.clear();
    if (FState == dsInsert)
    {
        RemoveRowAt(FCurrent);
        SetState(dsBrowse);
    }
    else if (FState == dsEdit)
    {
        FRows[size_t(FCurrent)] = *FSavedRow;
        FSavedRow.reset();
        InvalidateLookupIndexes();
        SetState(dsBrowse);
        AnnounceRowChanged(FCurrent);
        NotifyDetails();
    }
    else
        return;
    FModified = false;
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataset::CheckBrowseMode()
{
    WriteHeldEdits();
    if (FState != dsEdit && FState != dsInsert)
        return;
    if (FModified)
        Post();
    else
        Cancel();
}

void TDataset::Delete()
{
    CheckActive();
    if (FState == dsInsert)
    {
        Cancel();
        return;
    }
    if (ReadOnly())
        RaiseReadOnly();
    if (FState == dsEdit)
        Cancel();
    if (FRows.empty())
        RaiseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const bool current = RowsAreCurrent();
    RunWithErrorEvent(OnDeleteError, [this] { DeleteRow(FRows[size_t(FCurrent)]); });
    if (current)
        FReadStamp = CurrentStamp();
    RemoveRowAt(FCurrent);
    if (AfterDelete)
        AfterDelete(*this);
}

void TDataset::RemoveRowAt(int aRow)
{
    if (Announcing())
        emit RowsAboutToBeRemoved(aRow, aRow);
    FRows.Erase(size_t(aRow));
    InvalidateLookupIndexes();
    if (Announcing())
        emit RowsRemoved(aRow, aRow);
    else
        FChangedWhileDisabled = true;
    FEof = FRows.empty();
    MoveTo(std::min(aRow, int(FRows.size()) - 1), true);
}

void TDataset::RunWithErrorEvent(const TErrorEvent& aEvent, const std::function<void()>& aOperation)
{
    for (;;)
    {
        try
        {
            aOperation();
            return;
        }
        catch (const EDatabaseError& error)
        {
            TDataAction action = daFail;
            if (aEvent)
                aEvent(*this, error, action);
            if (action == daRetry)
                continue;
            if (action == daAbort)
                throw EAbort();
            throw;
        }
    }
}

// ---- notifications ------------------------------------------------------

void TDataset::DisableControls()
{
    ++FDisableCount;
}

void TDataset::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    // Statements that ran meanwhile (or other programs) may have changed the
    // rows: read them again, unless a pending change would be lost.
    if (Active() && FState == dsBrowse && RequeryOnResume() && !RowsAreCurrent())
    {
        FChangedWhileDisabled = false;
        try
        {
            Requery(true);
            return;
        }
        catch (const EDatabaseError&)
        {
            // The rows stay as they were; the views catch up with them below.
        }
    }
    else if (!FChangedWhileDisabled)
        return;
    FChangedWhileDisabled = false;
    emit AboutToReset();
    emit ResetDone();
    NotifyDetails();
}

TABSDatabase::TChangeStamp TDataset::CurrentStamp() const
{
    return FDatabase ? FDatabase->ChangeStamp() : TABSDatabase::TChangeStamp();
}

bool TDataset::RowsAreCurrent() const
{
    return FReadStamp.Own >= 0 && CurrentStamp() == FReadStamp;
}

void TDataset::AnnounceRowChanged(int aRow)
{
    if (Announcing())
        emit RowsChanged(aRow, aRow);
    else
        FChangedWhileDisabled = true;
}

void TDataset::AnnounceReset(const std::function<void()>& aChange)
{
    if (!Announcing())
    {
        aChange();
        FChangedWhileDisabled = true;
        return;
    }
    emit AboutToReset();
    aChange();
    emit ResetDone();
}

void TDataset::NotifyDetails()
{
    if (!Announcing())
    {
        FChangedWhileDisabled = true;
        return;
    }
    // A detail may close or reopen while it follows; walk a copy.
    const std::vector<TDataset*> details = FDetails;
    for (TDataset* detail : details)
        detail->MasterChanged();
}

void TDataset::AttachDetail(TDataset* aDetail)
{
    if (aDetail->FMaster && aDetail->FMaster != this)
        aDetail->FMaster->DetachDetail(aDetail);
    if (std::find(FDetails.begin(), FDetails.end(), aDetail) == FDetails.end())
        FDetails.push_back(aDetail);
    aDetail->FMaster = this;
}

void TDataset::DetachDetail(TDataset* aDetail)
{
    std::erase(FDetails, aDetail);
    aDetail->FMaster = nullptr;
}
