#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class TDataset;

// Edits an id column of a grid by choosing a row of another table by name
// (with its picture, when it has one); the first choice is "none".
class TLookupDelegate : public QStyledItemDelegate
{
public:
    TLookupDelegate(TDataset* aTable, QString aNameField, QString aPictureField,
                    QObject* aParent = nullptr);

    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override;
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override;
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override;

private:
    QPointer<TDataset> FTable;
    QString FNameField;
    QString FPictureField;
};
