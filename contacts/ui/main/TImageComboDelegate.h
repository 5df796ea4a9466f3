#pragma once

#include <QStyledItemDelegate>

class TImageCombo;

// Shows an id column of a grid as the picture and name of a shared picture
// combo's item, and edits it by choosing another item. Without pictures
// (aWithPictures false) only the names show.
class TImageComboDelegate : public QStyledItemDelegate
{
public:
    TImageComboDelegate(const TImageCombo& aItems, bool aWithPictures, QObject* aParent = nullptr);

    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override;
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override;
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override;
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override;

private:
    const TImageCombo& FItems;
    bool FWithPictures;
};
