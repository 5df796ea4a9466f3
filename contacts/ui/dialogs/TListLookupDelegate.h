#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class TDataset;

// Shows a key column through a list dataset (an id as the name of its row)
// and edits it with a drop-down of the list's names.
class TListLookupDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TListLookupDelegate(TDataset* aListSource, const QString& aKeyField, const QString& aListField,
                        QObject* aParent = nullptr);

    // The list text of aKey; empty when no row has it.
    QString ListText(const QVariant& aKey) const;

    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override;
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override;
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override;
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override;

private:
    QPointer<TDataset> FListSource;
    QString FKeyField;
    QString FListField;
};
