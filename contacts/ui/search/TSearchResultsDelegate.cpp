/*
 * Draws the rows of a search list and shows a tooltip for text that does not fit. Painting and the
 * tooltip test take their font and rectangle from the same two helpers, TextFont and TextRect, so
 * the tooltip appears for the text that was cut; change both uses together. IsGroup chooses
 * between the two row layouts and needs an index that belongs directly to a TSearchResultsModel,
 * as any other model's rows are laid out as data rows.
 */
#include "TSearchResultsDelegate.h"

#include "TSearchResultsModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace
{
// Centres the picture in its cell and draws nothing for a null one. A picture too large either way
// is shrunk in proportion, never enlarged: 40 by 20 in a cell of 31 by 18 becomes 31 by 15.
void DrawPicture(QPainter* aPainter, const QRect& aCell, const QVariant& aPicture)
{
    const QPixmap picture = aPicture.value<QPixmap>();
    if (picture.isNull())
        return;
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
    // Saved and restored so that this row's pen and font do not carry over to the next one
    // painted.
    aPainter->save();
    aPainter->setPen(option.palette.color(QPalette::Normal,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect row = option.rect;
    if (!IsGroup(aIndex))
    {
        const QRect itemType(row.left(), row.top(), ItemTypeWidth, row.height());
        // QRect::right() is the last pixel inside, hence the 1: with the row at 0 the first cell
        // covers 0 to 45 and this one starts at 46.
        const QRect phoneType(itemType.right() + 1, row.top(), PhoneTypeWidth, row.height());
        DrawPicture(aPainter, itemType, aIndex.data(TSearchResultsModel::ItemTypePictureRole));
        DrawPicture(aPainter, phoneType, aIndex.data(TSearchResultsModel::PhoneTypePictureRole));
    }
    const QFont font = TextFont(option, aIndex);
    const QRect text = TextRect(row, aIndex);
    aPainter->setFont(font);
    aPainter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(aIndex.data().toString(), Qt::ElideRight, text.width()));
    aPainter->restore();
}

bool TSearchResultsDelegate::helpEvent(QHelpEvent* aEvent, QAbstractItemView* aView,
                                       const QStyleOptionViewItem& aOption,
                                       const QModelIndex& aIndex)
{
    if (!aEvent || aEvent->type() != QEvent::ToolTip || !aIndex.isValid())
        return QStyledItemDelegate::helpEvent(aEvent, aView, aOption, aIndex);
    // A text cut to the list's width shows whole in its tooltip.
    const QString whole = aIndex.data().toString();
    const int room = TextRect(aOption.rect, aIndex).width();
    // Text exactly as wide as the room still fits and gets no tooltip.
    if (QFontMetrics(TextFont(aOption, aIndex)).horizontalAdvance(whole) > room)
        QToolTip::showText(aEvent->globalPos(), whole, aView);
    else
        QToolTip::hideText();
    // Marks the event as handled in both cases.
    return true;
}

bool TSearchResultsDelegate::IsGroup(const QModelIndex& aIndex)
{
    const auto* model = qobject_cast<const TSearchResultsModel*>(aIndex.model());
    return model && model->IsGroup(aIndex);
}

QFont TSearchResultsDelegate::TextFont(const QStyleOptionViewItem& aOption,
                                       const QModelIndex& aIndex)
{
    return IsGroup(aIndex) ? aIndex.data(Qt::FontRole).value<QFont>() : aOption.font;
}

QRect TSearchResultsDelegate::TextRect(const QRect& aRow, const QModelIndex& aIndex)
{
    if (IsGroup(aIndex))
        return aRow.adjusted(3, 0, -3, 0);
    // The 4 is a gap after the pictures. For a row 253 wide starting at 0, left is 81 and the
    // width 252 - 81 + 1 = 172, ending at the row's right edge.
    const int left = aRow.left() + ItemTypeWidth + PhoneTypeWidth + 4;
    return QRect(left, aRow.top(), aRow.right() - left + 1, aRow.height());
}

QSize TSearchResultsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& aIndex) const
{
    const auto* model = qobject_cast<const TSearchResultsModel*>(aIndex.model());
    // The width is 46 + 31 + 176 = 253; the height falls back to 18 for another kind of model.
    return {ItemTypeWidth + PhoneTypeWidth + NumberWidth, model ? model->RowHeight() : 18};
}
