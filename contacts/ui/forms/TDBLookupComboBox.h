#pragma once

#include <QComboBox>

class TDataset;
class TFieldDataLink;
class TLookupListModel;

// A drop-down that edits a reference field of the current row by choosing a
// row of a list dataset: the field holds the list row's key, the box shows
// the first list column of that row, the open list shows every list column.
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    // aListFields: columns of the list; aCaptions: their headers (none: no
    // header); aPictureFields: the list columns that hold PNG pictures.
    void SetListSource(TDataset* aListSource, const QString& aKeyField,
                       const QStringList& aListFields, const QStringList& aCaptions = {},
                       const QStringList& aPictureFields = {});
    TFieldDataLink* DataLink() const { return FDataLink; }
    TLookupListModel* ListModel() const { return FList; }
    // The key of the row the box shows; empty when none.
    QVariant EditValue() const;
    // As the user's choice: the row with aKey goes into the field.
    bool ChooseKey(const QVariant& aKey);

signals:
    // The shown choice changed, by the user or because the row changed.
    void PropertiesChange();

private:
    void DataChange();
    void UserChose(int aIndex);

    TFieldDataLink* FDataLink;
    TLookupListModel* FList;
    QString FKeyField;
    QVariant FShownKey;
};
