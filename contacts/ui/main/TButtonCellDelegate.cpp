/*
 * Paints a cell as an ordinary item narrowed to leave room for a button at its right edge, and
 * reports a left release on that button through ButtonClicked. Painting, click test and tooltip
 * all take the button's place from ButtonRect, so what is drawn and what reacts stay the same
 * area. No button widget exists: the look is drawn from the style option at each paint, and the
 * view passes the events in.
 */
#include "TButtonCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace
{
constexpr int ButtonWidth = 18;
}

TButtonCellDelegate::TButtonCellDelegate(const QString& aButtonText, const QString& aHint,
                                         QObject* aParent)
    : QStyledItemDelegate(aParent), FButtonText(aButtonText), FHint(aHint)
{
}

QRect TButtonCellDelegate::ButtonRect(const QRect& aCell)
{
    const int width = std::min(ButtonWidth, aCell.width());
    // QRect::right() is left + width - 1, hence the + 1: a cell at 0 of width 100 has its button
    // on 82 to 99.
    return QRect(aCell.right() - width + 1, aCell.top(), width, aCell.height());
}

void TButtonCellDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                const QModelIndex& aIndex) const
{
    QStyleOptionViewItem item = aOption;
    initStyleOption(&item, aIndex);
    const QRect button = ButtonRect(aOption.rect);
    item.rect.setRight(button.left() - 1);
    const QWidget* widget = aOption.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, aPainter, widget);

    QStyleOptionButton look;
    look.rect = button;
    // Selection and focus of the cell are masked out; only enabled and hover reach the button.
    look.state =
        QStyle::State_Raised | (aOption.state & (QStyle::State_Enabled | QStyle::State_MouseOver));
    look.text = FButtonText;
    look.palette = aOption.palette;
    style->drawControl(QStyle::CE_PushButton, &look, aPainter, widget);
    if (FButtonText.isEmpty())
    {
        // Copies just the base part of the option (rect, state, palette), which is all the arrow
        // needs; a button 18 wide leaves it 10.
        QStyleOption arrow = look;
        arrow.rect = button.adjusted(4, 4, -4, -4);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, aPainter, widget);
    }
}

QSize TButtonCellDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                    const QModelIndex& aIndex) const
{
    const QSize text = QStyledItemDelegate::sizeHint(aOption, aIndex);
    return QSize(text.width() + ButtonWidth, text.height());
}

bool TButtonCellDelegate::editorEvent(QEvent* aEvent, QAbstractItemModel* aModel,
                                      const QStyleOptionViewItem& aOption,
                                      const QModelIndex& aIndex)
{
    // The press chooses the row as on any cell; the release on the button
    // opens what the button stands for.
    if (aEvent->type() == QEvent::MouseButtonRelease)
    {
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (mouse->button() == Qt::LeftButton &&
            ButtonRect(aOption.rect).contains(mouse->position().toPoint()))
        {
            emit ButtonClicked(aIndex);
            // True ends the handling here; a release beside the button goes on to the base class.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(aEvent, aModel, aOption, aIndex);
}

bool TButtonCellDelegate::helpEvent(QHelpEvent* aEvent, QAbstractItemView* aView,
                                    const QStyleOptionViewItem& aOption, const QModelIndex& aIndex)
{
    // Without a hint, or beside the button, the base class shows the item's own tooltip.
    if (!FHint.isEmpty() && aEvent->type() == QEvent::ToolTip &&
        ButtonRect(aOption.rect).contains(aEvent->pos()))
    {
        QToolTip::showText(aEvent->globalPos(), FHint, aView);
        return true;
    }
    return QStyledItemDelegate::helpEvent(aEvent, aView, aOption, aIndex);
}
