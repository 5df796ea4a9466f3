#pragma once

#include <QStyledItemDelegate>

// Paints a row of the search results list (TSearchResultsModel): a group row
// as the person's name across the whole row, a data row as three cells, the
// item-type picture (left empty where it continues the run above), the
// phone-type picture and the full number.
class TSearchResultsDelegate : public QStyledItemDelegate
{
public:
    // Widths of the three cells of a data row.
    static constexpr int ItemTypeWidth = 46;
    static constexpr int PhoneTypeWidth = 31;
    static constexpr int NumberWidth = 176;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
    bool helpEvent(QHelpEvent* aEvent, QAbstractItemView* aView,
                   const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) override;

    // Where a row's text is drawn: a name across the row, a number right of
    // its two pictures.
    static QRect TextRect(const QRect& aRow, const QModelIndex& aIndex);

private:
    static bool IsGroup(const QModelIndex& aIndex);
    static QFont TextFont(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex);
};
