/*
 * Draws the cell background, the name shifted to the right, and the picture in the room this
 * leaves. displayText adds the blanks, and since the base class takes its text from there, paint
 * and sizeHint both count them.
 */
#include "TNoteNameDelegate.h"

#include "uCommandPictures.h"

#include <QApplication>
#include <QPainter>

QImage TNoteNameDelegate::Picture()
{
    // Made on the first call and kept; the copies returned share its pixels.
    static const QImage picture = CommandPicture(cpNotes, 16, psNormal);
    return picture;
}

QString TNoteNameDelegate::displayText(const QVariant& aValue, const QLocale& aLocale) const
{
    return QStringLiteral("   ") + QStyledItemDelegate::displayText(aValue, aLocale);
}

void TNoteNameDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                              const QModelIndex& aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QImage picture = Picture();
    // The whole cell's background, then the text beside the picture.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, aPainter, widget);
    // Only this copy is narrowed: a picture 16 wide moves the text 17 pixels, while option.rect
    // still places the picture.
    QStyleOptionViewItem text = option;
    text.rect.setLeft(option.rect.left() + picture.width() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &text, aPainter, widget);
    aPainter->drawImage(option.rect.left() + 1, option.rect.top() + 1, picture);
}

QSize TNoteNameDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                  const QModelIndex& aIndex) const
{
    const QSize text = QStyledItemDelegate::sizeHint(aOption, aIndex);
    const QImage picture = Picture();
    // Must match the shift in paint; the 2 extra pixels of height leave one above and one below
    // the picture.
    return QSize(text.width() + picture.width() + 1, std::max(text.height(), picture.height() + 2));
}
