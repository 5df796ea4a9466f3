/*
 * Draws the rows of the search tree. paint() lets the style draw an empty row panel, then lays its
 * own content over it: an elided caption for a group row, or two pictures and a number for a data
 * row. TSearchResultsModel supplies the texts, the group test and the row height, while the column
 * widths are fixed constants.
 */
#include "TSearchResultsDelegate.h"

#include "TSearchResultsModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace
{
void DrawPicture(QPainter* aPainter, const QRect& aCell, const QVariant& aPicture)
{
    // A variant without a pixmap gives a null picture here, and the cell stays empty.
    const QPixmap picture = aPicture.value<QPixmap>();
    if (picture.isNull())
        return;
    // Pictures are only ever shrunk: 32 by 16 in a cell of 16 by 18 becomes 16 by 8, and a smaller
    // one is centred at its own size.
    QSize size = picture.size();
    if (size.height() > aCell.height() || size.width() > aCell.width())
        size.scale(aCell.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(aCell.center());
    aPainter->drawPixmap(target, picture);
}
} // namespace

void TSearchResultsDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                   const QModelIndex& aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background (and selection) without its text.
    option.text.clear();
    option.icon = QIcon();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, aPainter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    // The painter goes on to other rows, so the pen and font set below are undone by restore().
    aPainter->save();
    aPainter->setPen(option.palette.color(QPalette::Normal,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect row = option.rect;
    const auto* model = qobject_cast<const TSearchResultsModel*>(aIndex.model());
    if (model && model->IsGroup(aIndex))
    {
        aPainter->setFont(aIndex.data(Qt::FontRole).value<QFont>());
        const QRect text = row.adjusted(3, 0, -3, 0);
        aPainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                           aPainter->fontMetrics().elidedText(aIndex.data().toString(),
                                                              Qt::ElideRight, text.width()));
    }
    else
    {
        const QRect itemType(row.left(), row.top(), ItemTypeWidth, row.height());
        const QRect phoneType(itemType.right() + 1, row.top(), PhoneTypeWidth, row.height());
        // right() is the last pixel inside a rectangle. With phoneType.right() at 39 and
        // row.right() at 199 the number starts at 43 and is 156 wide.
        const QRect number(phoneType.right() + 4, row.top(), row.right() - phoneType.right() - 4,
                           row.height());
        DrawPicture(aPainter, itemType, aIndex.data(TSearchResultsModel::ItemTypePictureRole));
        DrawPicture(aPainter, phoneType, aIndex.data(TSearchResultsModel::PhoneTypePictureRole));
        aPainter->setFont(option.font);
        aPainter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter,
                           aPainter->fontMetrics().elidedText(aIndex.data().toString(),
                                                              Qt::ElideRight, number.width()));
    }
    aPainter->restore();
}

QSize TSearchResultsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& aIndex) const
{
    const auto* model = qobject_cast<const TSearchResultsModel*>(aIndex.model());
    return {ItemTypeWidth + PhoneTypeWidth + NumberWidth, model ? model->RowHeight() : 18};
}
