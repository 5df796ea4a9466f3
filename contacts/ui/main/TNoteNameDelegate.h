#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// The name column of the notes grid: a note picture at the cell's top left
// corner and the name, after three blanks, to its right.
class TNoteNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The picture drawn before each name (16 pixels, from the programs' icon theme).
    static QImage Picture();

    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override;
    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
};
