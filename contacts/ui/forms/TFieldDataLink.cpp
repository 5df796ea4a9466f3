/*
 * Carries changes both ways between a dataset and one editor. Dataset signals end in DataChange,
 * which calls the editor's callback; the editor's writes go through Change, which runs them under
 * FWriting so that signals raised midway do not reach the editor. After an attempted write, taken
 * or refused, the callback runs once directly, so the editor ends up showing the row's value.
 */
#include "TFieldDataLink.h"

#include "EAbort.h"
#include "TDataset.h"
#include "TQorApplication.h"

TFieldDataLink::TFieldDataLink(QObject* aOwner, std::function<void()> aOnDataChange)
    : QObject(aOwner), FOnDataChange(std::move(aOnDataChange))
{
}

void TFieldDataLink::SetDataSource(TDataset* aDataSet, const QString& aFieldName)
{
    // Without this the former dataset would go on refreshing the editor.
    for (const QMetaObject::Connection& connection : FConnections)
        disconnect(connection);
    FConnections.clear();
    FDataSet = aDataSet;
    FFieldName = aFieldName;
    Connect();
    DataChange();
}

void TFieldDataLink::Connect()
{
    if (!FDataSet)
        return;
    auto changed = [this] { DataChange(); };
    TDataset* dataSet = FDataSet;
    FConnections = {
        connect(dataSet, &TDataset::ResetDone, this, changed),
        connect(dataSet, &TDataset::CurrentChanged, this, changed),
        connect(dataSet, &TDataset::RowsChanged, this,
                [this](int aFirst, int aLast)
                {
                    const int current = FDataSet ? FDataSet->CurrentRow() : -1;
                    // Rows 3 to 5 changed with row 4 current refreshes the editor; with row 6
                    // current it does not.
                    if (current >= aFirst && current <= aLast)
                        DataChange();
                }),
        connect(dataSet, &TDataset::RowsInserted, this, changed),
        connect(dataSet, &TDataset::RowsRemoved, this, changed),
        connect(dataSet, &TDataset::StateChanged, this, changed),
    };
}

TField* TFieldDataLink::Field() const
{
    // FDataSet is a QPointer, so a destroyed dataset counts as none.
    if (!FDataSet || !FDataSet->Active() || FDataSet->CurrentRow() < 0)
        return nullptr;
    return FDataSet->FindField(FFieldName);
}

QVariant TFieldDataLink::Value() const
{
    const TField* field = Field();
    return field ? field->Value() : QVariant();
}

bool TFieldDataLink::WriteValue(const QVariant& aValue)
{
    return Change(
        [&]
        {
            // Edit comes first; if it throws, the value is not set.
            FDataSet->Edit();
            FDataSet->FieldByName(FFieldName).SetValue(aValue);
        });
}

bool TFieldDataLink::BeginEdit()
{
    return Change([&] { FDataSet->Edit(); });
}

bool TFieldDataLink::Change(const std::function<void()>& aChange)
{
    // With no open dataset nothing is tried and the callback is not run.
    if (!FDataSet || !FDataSet->Active())
        return false;
    // The editor still shows the user's value while the row takes it.
    FWriting = true;
    try
    {
        aChange();
        FWriting = false;
        FOnDataChange();
        return true;
    }
    catch (const EAbort&)
    {
        // The dataset's error handler has shown why and undone the change.
    }
    catch (...)
    {
        // Reported here, since an exception must not pass through Qt's event handling. The
        // editor's object name tells where it arose, or the field name when the link has no
        // parent.
        TQorApplication::HandleException(parent() ? parent()->objectName() : FFieldName,
                                         std::current_exception());
    }
    FWriting = false;
    // Show what the row holds now.
    FOnDataChange();
    return false;
}

void TFieldDataLink::DataChange()
{
    if (!FWriting)
        FOnDataChange();
}
