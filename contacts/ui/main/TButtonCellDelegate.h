#pragma once

#include <QStyledItemDelegate>

// A grid cell whose editor is a button editor: its edit button is always
// shown at the cell's right edge, the cell's text beside it, and a click on
// the button reports the cell. The grids show the hand cursor over these
// cells.
class TButtonCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // aButtonText empty: the button shows a drop-down arrow. aHint is the
    // button's tooltip.
    explicit TButtonCellDelegate(const QString& aButtonText = QString(),
                                 const QString& aHint = QString(), QObject* aParent = nullptr);

    // Where the button of a cell at aCell lies.
    static QRect ButtonRect(const QRect& aCell);

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

signals:
    void ButtonClicked(const QModelIndex& aIndex);

protected:
    bool editorEvent(QEvent* aEvent, QAbstractItemModel* aModel,
                     const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) override;
    bool helpEvent(QHelpEvent* aEvent, QAbstractItemView* aView,
                   const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) override;

private:
    QString FButtonText;
    QString FHint;
};
