#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QString>

// The addresses of a contact as cards, one under the other. Each row of the
// model is one card of captioned lines grouped in categories; a line shows one
// column of the row (the column's header is its caption), drawn and edited in
// place by the column's delegate. A category may also hold the read-only line
// without caption that joins the card's coordinates.
class TAddressCardView : public QAbstractItemView
{
    Q_OBJECT

public:
    // Stands for the coordinates line among a category's columns.
    static constexpr int CoordinatesLine = -1;
    // A card's width; a narrower view narrows its cards rather than scroll sideways.
    static constexpr int CardWidth = 552;

    struct TCategory
    {
        QString Caption;
        QList<int> Columns; // model columns, or CoordinatesLine
    };

    // One line of a card as it is drawn.
    struct TLine
    {
        enum TKind
        {
            Category,
            Field,
            Coordinates
        };
        TKind Kind = Field;
        QString Caption;
        QString Text;
        int Column = CoordinatesLine; // the model column of a field line
    };

    explicit TAddressCardView(QWidget* aParent = nullptr);

    void SetCategories(const QList<TCategory>& aCategories);
    // The columns whose texts the coordinates line joins.
    void SetCoordinateColumns(int aLatitude, int aLongitude);

    // The lines of the card of model row aRow, top to bottom.
    QList<TLine> CardLines(int aRow) const;
    // The text a field line shows: the column's value as its delegate writes it.
    QString LineText(int aRow, int aColumn) const;
    // "latitude,longitude" when both are set, else "<no GPS data>".
    QString CoordinatesText(int aRow) const;
    // Where the card of aRow is drawn, in viewport coordinates.
    QRect CardRect(int aRow) const;
    int LineHeight() const { return FLineHeight; }
    // The view's height that shows aLines lines of a card.
    int HeightForLines(int aLines) const;

    QRect visualRect(const QModelIndex& aIndex) const override;
    void scrollTo(const QModelIndex& aIndex, ScrollHint aHint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& aPoint) const override;
    void setModel(QAbstractItemModel* aModel) override;

protected:
    QModelIndex moveCursor(CursorAction aAction, Qt::KeyboardModifiers aModifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& aIndex) const override;
    void setSelection(const QRect& aRect, QItemSelectionModel::SelectionFlags aFlags) override;
    QRegion visualRegionForSelection(const QItemSelection& aSelection) const override;
    void dataChanged(const QModelIndex& aTopLeft, const QModelIndex& aBottomRight,
                     const QList<int>& aRoles = QList<int>()) override;
    void currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious) override;
    void updateGeometries() override;

    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void scrollContentsBy(int aDx, int aDy) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    bool event(QEvent* aEvent) override;

private:
    // The lines of every card, without their texts.
    QList<TLine> LayoutLines() const;
    void Relayout();
    void MeasureLines();
    int LineCount() const;
    int CardHeight() const;
    int CardTop(int aRow) const; // in content coordinates
    int CardAt(int aContentY) const;
    int CurrentCard() const;
    // The position among the lines of the card of a field line's column; -1 when not shown.
    int LineOfColumn(int aColumn) const;
    QRect LineRect(int aRow, int aLine) const; // whole line, viewport coordinates
    QRect ValueRect(int aRow, int aLine) const;
    QList<int> FieldColumns() const;
    void PaintCard(QPainter& aPainter, int aRow);

    QList<TCategory> FCategories;
    QList<QMetaObject::Connection> FModelConnections;
    int FLatitudeColumn = -1;
    int FLongitudeColumn = -1;
    int FLineHeight = 20;
    int FCaptionWidth = 60;
};
