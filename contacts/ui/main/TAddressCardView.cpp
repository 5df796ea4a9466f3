/*
 * Shows each model row as a card in a single column, with the lines that FCategories lists: a
 * caption per category, then its fields or the joined coordinates. All cards have the same height,
 * so drawing, hit testing and scrolling compute positions from the row number and share one line
 * numbering. Content positions count from the top of the first indent; subtracting
 * verticalOffset() turns them into viewport positions. After a change of font, categories or
 * headers, MeasureLines must run before Relayout, because the scroll range depends on the line
 * height.
 */
#include "TAddressCardView.h"

#include "uGoogleMap.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{
constexpr int Indent = 5;     // around and between the cards
constexpr int Border = 1;     // of a card
constexpr int Padding = 3;    // inside the border
constexpr int LineGap = 6;    // a line's height beyond its text
constexpr int RowIndent = 12; // of a line under its category caption
constexpr int CaptionGap = 6; // between a caption and its value
constexpr int MinCardWidth = 120;
} // namespace

TAddressCardView::TAddressCardView(QWidget* aParent) : QAbstractItemView(aParent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    // verticalOffset() takes the scroll bar's value as pixels, which holds only in this mode.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cards narrow to the view rather than scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Gives FLineHeight a value before anything lays out cards or divides by it.
    MeasureLines();
}

void TAddressCardView::SetCategories(const QList<TCategory>& aCategories)
{
    FCategories = aCategories;
    // Measured first, since Relayout needs the new sizes; a changed set of columns can also change
    // the widest caption.
    MeasureLines();
    Relayout();
}

// A negative column number turns the coordinates off, and the line then shows its placeholder. The
// number of lines stays the same, so a repaint is enough.
void TAddressCardView::SetCoordinateColumns(int aLatitude, int aLongitude)
{
    FLatitudeColumn = aLatitude;
    FLongitudeColumn = aLongitude;
    viewport()->update();
}

void TAddressCardView::setModel(QAbstractItemModel* aModel)
{
    // Only this class's own connections are cut, so the old model can no longer trigger a layout
    // here; the base class looks after its own.
    for (const QMetaObject::Connection& connection : FModelConnections)
        disconnect(connection);
    FModelConnections.clear();
    // The base class connects to the model before the handlers below do, so on each signal it has
    // updated itself by the time Relayout runs.
    QAbstractItemView::setModel(aModel);
    if (aModel)
    {
        const auto relayout = [this] { Relayout(); };
        FModelConnections = {
            connect(aModel, &QAbstractItemModel::rowsInserted, this, relayout),
            connect(aModel, &QAbstractItemModel::rowsRemoved, this, relayout),
            connect(aModel, &QAbstractItemModel::rowsMoved, this, relayout),
            connect(aModel, &QAbstractItemModel::modelReset, this, relayout),
            connect(aModel, &QAbstractItemModel::layoutChanged, this, relayout),
            connect(aModel, &QAbstractItemModel::headerDataChanged, this,
                    [this]
                    {
                        // The captions are the model's header texts, so the caption column may
                        // need another width.
                        MeasureLines();
                        Relayout();
                    }),
        };
    }
    MeasureLines();
    Relayout();
}

// ---- what a card shows -----------------------------------------------------------

QList<TAddressCardView::TLine> TAddressCardView::CardLines(int aRow) const
{
    // Takes the lines common to all cards and fills in this row's texts; category lines keep an
    // empty Text.
    QList<TLine> lines = LayoutLines();
    for (TLine& line : lines)
        if (line.Kind == TLine::Field)
            line.Text = LineText(aRow, line.Column);
        else if (line.Kind == TLine::Coordinates)
            line.Text = CoordinatesText(aRow);
    return lines;
}

// The order built here defines the line numbers. LineCount and LineOfColumn count through the
// categories in the same way and must change together with it.
QList<TAddressCardView::TLine> TAddressCardView::LayoutLines() const
{
    QList<TLine> lines;
    for (const TCategory& category : FCategories)
    {
        // A caption line has no column of its own, so CoordinatesLine fills the place; the Kind
        // tells the two apart.
        lines.append({TLine::Category, category.Caption, QString(), CoordinatesLine});
        for (int column : category.Columns)
        {
            if (column == CoordinatesLine)
                lines.append({TLine::Coordinates, QString(), QString(), column});
            else
                lines.append(
                    {TLine::Field,
                     model() ? model()->headerData(column, Qt::Horizontal).toString() : QString(),
                     QString(), column});
        }
    }
    return lines;
}

QString TAddressCardView::LineText(int aRow, int aColumn) const
{
    if (!model())
        return QString();
    const QModelIndex index = model()->index(aRow, aColumn);
    if (!index.isValid())
        return QString();
    // The delegate turns the value into text, so the result matches what it would paint, including
    // the locale's number format. An invalid value gives an empty text without asking the
    // delegate.
    const QVariant value = index.data(Qt::DisplayRole);
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(itemDelegateForIndex(index)))
        return value.isValid() ? delegate->displayText(value, locale()) : QString();
    return value.toString();
}

QString TAddressCardView::CoordinatesText(int aRow) const
{
    QString joined;
    // Reads the values as edited, not as formatted for display; if the joined text is empty, the
    // placeholder is returned.
    if (model() && FLatitudeColumn >= 0 && FLongitudeColumn >= 0)
        joined = JoinLatLong(model()->index(aRow, FLatitudeColumn).data(Qt::EditRole).toString(),
                             model()->index(aRow, FLongitudeColumn).data(Qt::EditRole).toString());
    return joined.isEmpty() ? QStringLiteral("<no GPS data>") : joined;
}

// ---- geometry ----------------------------------------------------------------------

void TAddressCardView::MeasureLines()
{
    const QFontMetrics metrics = fontMetrics();
    FLineHeight = metrics.height() + LineGap;
    // Starts again from 0 so that the width can shrink as well as grow. The widest caption of all
    // categories counts, which lines up the values of the whole card in one column.
    FCaptionWidth = 0;
    for (const TCategory& category : FCategories)
        for (int column : category.Columns)
            if (column != CoordinatesLine && model())
                FCaptionWidth = std::max(
                    FCaptionWidth, metrics.horizontalAdvance(
                                       model()->headerData(column, Qt::Horizontal).toString()));
}

// Each category adds its caption line: two categories with 3 and 2 columns give 1 + 3 + 1 + 2 = 7
// lines.
int TAddressCardView::LineCount() const
{
    int count = 0;
    for (const TCategory& category : FCategories)
        count += 1 + int(category.Columns.size());
    return count;
}

// With a frame of 1 and a text height of 14, seven lines need 2 + 5 + 1 + 3 + 7 * 20 = 151 pixels.
int TAddressCardView::HeightForLines(int aLines) const
{
    // The first card's lines, below the indent above it.
    return 2 * frameWidth() + Indent + Border + Padding +
           aLines * (fontMetrics().height() + LineGap);
}

// Seven lines of 20 pixels give 2 * (1 + 3) + 140 = 148.
int TAddressCardView::CardHeight() const
{
    return 2 * (Border + Padding) + LineCount() * FLineHeight;
}

// For cards 148 high, row 0 starts at 5 and row 1 at 5 + 153 = 158. The row after the last is
// allowed too: updateGeometries uses it as the content's height.
int TAddressCardView::CardTop(int aRow) const
{
    return Indent + aRow * (CardHeight() + Indent);
}

int TAddressCardView::CardAt(int aContentY) const
{
    // Positions in the top indent must be caught here, because integer division would round the
    // small negative numbers to row 0.
    if (!model() || aContentY < Indent)
        return -1;
    const int stride = CardHeight() + Indent;
    const int row = (aContentY - Indent) / stride;
    // The remainder tells a card from the gap below it. With cards of 148 and a stride of 153, y =
    // 157 leaves 152 and hits the gap, while y = 158 is the first pixel of row 1.
    if (aContentY - Indent - row * stride >= CardHeight() || row >= model()->rowCount())
        return -1;
    return row;
}

QRect TAddressCardView::CardRect(int aRow) const
{
    // The card fits the view up to CardWidth but never gets narrower than MinCardWidth; in a still
    // narrower view its right side is cut off.
    const int width = std::max(MinCardWidth, std::min(CardWidth, viewport()->width() - 2 * Indent));
    return QRect(Indent, CardTop(aRow) - verticalOffset(), width, CardHeight());
}

int TAddressCardView::CurrentCard() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TAddressCardView::LineOfColumn(int aColumn) const
{
    int line = 0;
    for (const TCategory& category : FCategories)
    {
        ++line;
        for (int column : category.Columns)
        {
            if (column == aColumn && column != CoordinatesLine)
                return line;
            ++line;
        }
    }
    return -1;
}

// The columns in reading order, which moveCursor steps through; the coordinates line is left out
// because it has no model column of its own.
QList<int> TAddressCardView::FieldColumns() const
{
    QList<int> columns;
    for (const TCategory& category : FCategories)
        for (int column : category.Columns)
            if (column != CoordinatesLine)
                columns.append(column);
    return columns;
}

QRect TAddressCardView::LineRect(int aRow, int aLine) const
{
    const QRect card = CardRect(aRow);
    const int inset = Border + Padding;
    return QRect(card.left() + inset, card.top() + inset + aLine * FLineHeight,
                 card.width() - 2 * inset, FLineHeight);
}

QRect TAddressCardView::ValueRect(int aRow, int aLine) const
{
    QRect line = LineRect(aRow, aLine);
    // Moves only the left edge and keeps the right one. With captions 75 wide the value starts 12
    // + 75 + 6 = 93 pixels into the line.
    line.setLeft(line.left() + RowIndent + FCaptionWidth + CaptionGap);
    return line;
}

// Gives just the value's part of the line, the same rectangle in which PaintCard lets the delegate
// paint.
QRect TAddressCardView::visualRect(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || !model() || aIndex.row() >= model()->rowCount())
        return QRect();
    const int line = LineOfColumn(aIndex.column());
    return line < 0 ? QRect() : ValueRect(aIndex.row(), line);
}

// The whole line counts as its field, caption included, so this area is wider than visualRect.
// Category lines, the coordinates line, padding and gaps give an invalid index.
QModelIndex TAddressCardView::indexAt(const QPoint& aPoint) const
{
    const int row = CardAt(aPoint.y() + verticalOffset());
    if (row < 0)
        return QModelIndex();
    const QRect card = CardRect(row);
    const int inset = Border + Padding;
    if (aPoint.x() < card.left() + inset || aPoint.x() >= card.right() - inset)
        return QModelIndex();
    const int offset = aPoint.y() - card.top() - inset;
    if (offset < 0)
        return QModelIndex();
    const int line = offset / FLineHeight;
    const QList<TLine> lines = LayoutLines();
    if (line >= lines.size() || lines[line].Kind != TLine::Field)
        return QModelIndex();
    return model()->index(row, lines[line].Column);
}

bool TAddressCardView::isIndexHidden(const QModelIndex& aIndex) const
{
    return LineOfColumn(aIndex.column()) < 0;
}

int TAddressCardView::horizontalOffset() const
{
    return 0;
}

int TAddressCardView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void TAddressCardView::updateGeometries()
{
    const int rows = model() ? model()->rowCount() : 0;
    // The start of the card after the last one includes the gap below it. Two cards of 148 give 5
    // + 2 * 153 = 311, so a page of 200 can scroll from 0 to 111.
    const int content = rows > 0 ? CardTop(rows) : 0;
    const int page = viewport()->height();
    verticalScrollBar()->setSingleStep(FLineHeight);
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, std::max(0, content - page));
    horizontalScrollBar()->setRange(0, 0);
    // Comes last because it places the open editors, and setting the range may have changed the
    // scroll position.
    QAbstractItemView::updateGeometries();
}

void TAddressCardView::Relayout()
{
    updateGeometries();
    viewport()->update();
}

void TAddressCardView::scrollTo(const QModelIndex& aIndex, ScrollHint aHint)
{
    if (!aIndex.isValid() || !model() || aIndex.row() >= model()->rowCount())
        return;
    const int offset = verticalOffset();
    const int page = viewport()->height();
    // The whole card when it fits, else its top down to the line, else the line.
    QRect area = CardRect(aIndex.row()).translated(0, offset);
    if (area.height() > page)
        if (const QRect line = visualRect(aIndex); line.isValid())
        {
            const QRect down(area.topLeft(), line.translated(0, offset).bottomRight());
            area = down.height() <= page ? down : line.translated(0, offset);
        }
    int target = offset;
    switch (aHint)
    {
    case PositionAtTop:
        target = area.top() - Indent;
        break;
    case PositionAtBottom:
        // A QRect's bottom() is its last pixel row, so 1 is added to get the edge below it.
        target = area.bottom() + 1 + Indent - page;
        break;
    case PositionAtCenter:
        target = area.center().y() - page / 2;
        break;
    case EnsureVisible:
        // The top is checked first, and an area already in view with its indents leaves the
        // position alone. From offset 0 with a page of 200, a card from 158 to 305 moves the view
        // to 306 + 5 - 200 = 111.
        if (area.top() - Indent < offset)
            target = area.top() - Indent;
        else if (area.bottom() + 1 + Indent > offset + page)
            target = area.bottom() + 1 + Indent - page;
        break;
    }
    // The scroll bar limits the value to its range, so targets before the start or past the end
    // need no check here.
    verticalScrollBar()->setValue(target);
}

void TAddressCardView::scrollContentsBy(int aDx, int aDy)
{
    // Moves the open editors with the cards.
    viewport()->scroll(aDx, aDy);
}

// ---- moving and selecting -------------------------------------------------------

QModelIndex TAddressCardView::moveCursor(CursorAction aAction, Qt::KeyboardModifiers)
{
    const QList<int> fields = FieldColumns();
    const int rows = model() ? model()->rowCount() : 0;
    if (fields.isEmpty() || rows == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, fields.first());
    int row = current.row();
    // A current column that is not on the card gives -1, which becomes the first field.
    int field = std::max<int>(0, int(fields.indexOf(current.column())));
    switch (aAction)
    {
    case MoveUp:
    case MovePrevious:
        // Going up from the first field leads to the last field of the card above; on the first
        // card it stays put. Going down mirrors this.
        if (field > 0)
            --field;
        else if (row > 0)
        {
            --row;
            field = int(fields.size()) - 1;
        }
        break;
    case MoveDown:
    case MoveNext:
        if (field + 1 < fields.size())
            ++field;
        else if (row + 1 < rows)
        {
            ++row;
            field = 0;
        }
        break;
    // A page is one card, whatever the height of the view, and the field is kept. Home and End
    // keep it too.
    case MovePageUp:
        row = std::max(0, row - 1);
        break;
    case MovePageDown:
        row = std::min(rows - 1, row + 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    // The fields lie below each other, so these keys leave the current index where it is.
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(row, fields[field]);
}

void TAddressCardView::setSelection(const QRect& aRect, QItemSelectionModel::SelectionFlags aFlags)
{
    // Only the top left corner counts. If it is not on a field line, the selection stays
    // unchanged.
    const QModelIndex index = indexAt(aRect.topLeft());
    if (!index.isValid() || !selectionModel())
        return;
    // Spans every column of the model, even those no category shows, so that the card is selected
    // as a whole row.
    const QItemSelection card(model()->index(index.row(), 0),
                              model()->index(index.row(), model()->columnCount() - 1));
    selectionModel()->select(card, aFlags);
}

QRegion TAddressCardView::visualRegionForSelection(const QItemSelection& aSelection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : aSelection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += CardRect(row);
    return region;
}

void TAddressCardView::mousePressEvent(QMouseEvent* aEvent)
{
    // A click on a card outside its value lines focuses the card, keeping the line.
    const QPoint point = aEvent->position().toPoint();
    if (!indexAt(point).isValid() && model())
    {
        const int row = CardAt(point.y() + verticalOffset());
        const QList<int> fields = FieldColumns();
        if (row >= 0 && !fields.isEmpty() && CardRect(row).contains(point))
        {
            const QModelIndex current = currentIndex();
            // Keeps the column, so the same field stays current on the other card; without a
            // current index the first field is used.
            const int column = current.isValid() ? current.column() : fields.first();
            setFocus(Qt::MouseFocusReason);
            selectionModel()->setCurrentIndex(model()->index(row, column),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
            // The click ends here, since the base class would find no item at this point.
            return;
        }
    }
    QAbstractItemView::mousePressEvent(aEvent);
}

void TAddressCardView::dataChanged(const QModelIndex& aTopLeft, const QModelIndex& aBottomRight,
                                   const QList<int>& aRoles)
{
    QAbstractItemView::dataChanged(aTopLeft, aBottomRight, aRoles);
    // The coordinates line follows the other lines.
    viewport()->update();
}

void TAddressCardView::currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious)
{
    QAbstractItemView::currentChanged(aCurrent, aPrevious);
    // The focused card is drawn whole in its own colours.
    viewport()->update();
}

bool TAddressCardView::event(QEvent* aEvent)
{
    const bool result = QAbstractItemView::event(aEvent);
    if (aEvent->type() == QEvent::FontChange || aEvent->type() == QEvent::StyleChange)
    {
        // Line height and caption width both come from the font, so they are measured again before
        // the layout.
        MeasureLines();
        Relayout();
    }
    return result;
}

void TAddressCardView::resizeEvent(QResizeEvent* aEvent)
{
    QAbstractItemView::resizeEvent(aEvent);
    // The height of the view sets the page and the scroll range; the card width needs no update,
    // as CardRect reads the view's width each time.
    updateGeometries();
}

// ---- drawing -------------------------------------------------------------------------

void TAddressCardView::paintEvent(QPaintEvent* aEvent)
{
    QPainter painter(viewport());
    painter.fillRect(aEvent->rect(), palette().window());
    if (!model())
        return;
    const int rows = model()->rowCount();
    // If the area to paint starts in a gap or in the top indent, CardAt gives -1 and the walk
    // begins at row 0. The result is the same, because cards outside the area are skipped below.
    const int first = std::max(0, CardAt(aEvent->rect().top() + verticalOffset()));
    for (int row = first; row < rows; ++row)
    {
        const QRect card = CardRect(row);
        // Cards lie in row order, so none after this one can reach the area.
        if (card.top() > aEvent->rect().bottom())
            break;
        if (card.intersects(aEvent->rect()))
            PaintCard(painter, row);
    }
}

void TAddressCardView::PaintCard(QPainter& aPainter, int aRow)
{
    const QRect card = CardRect(aRow);
    // Follows the current index alone, so the card keeps its colours when the view loses the
    // keyboard focus.
    const bool focused = aRow == CurrentCard();
    const QPalette& colours = palette();
    QColor background = colours.color(QPalette::Base);
    if (focused)
    {
        const QColor highlight = colours.color(QPalette::Highlight);
        // Mixes five parts of base with one of highlight: a red of 255 over 0 gives 1275 / 6 =
        // 212, a light tint that keeps the text readable.
        background = QColor((background.red() * 5 + highlight.red()) / 6,
                            (background.green() * 5 + highlight.green()) / 6,
                            (background.blue() * 5 + highlight.blue()) / 6);
    }
    aPainter.fillRect(card, background);
    aPainter.save();
    aPainter.setPen(
        QPen(focused ? colours.color(QPalette::Highlight) : colours.color(QPalette::Mid),
             focused ? 2 : Border));
    // A pen of width 1 draws its right and bottom lines one pixel beyond the rectangle, and a pen
    // of width 2 spreads to both sides of it. The adjustments keep both frames inside the card.
    aPainter.drawRect(focused ? card.adjusted(1, 1, -1, -1) : card.adjusted(0, 0, -1, -1));
    aPainter.restore();

    const QModelIndex current = currentIndex();
    const QList<TLine> lines = CardLines(aRow);
    for (int i = 0; i < lines.size(); ++i)
    {
        const TLine& line = lines[i];
        const QRect whole = LineRect(aRow, i);
        // Saved for each line, so that the bold font or whatever a delegate sets does not carry
        // over to the next one.
        aPainter.save();
        aPainter.setPen(colours.color(QPalette::Text));
        switch (line.Kind)
        {
        case TLine::Category:
        {
            QFont bold = font();
            bold.setBold(true);
            aPainter.setFont(bold);
            aPainter.fillRect(whole.adjusted(0, 1, 0, -1), colours.color(QPalette::AlternateBase));
            aPainter.drawText(whole.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              line.Caption);
            break;
        }
        case TLine::Coordinates:
            // This line has no caption; its text starts in the value column, under the other
            // values.
            aPainter.drawText(ValueRect(aRow, i).adjusted(3, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter, line.Text);
            break;
        case TLine::Field:
        {
            aPainter.drawText(
                QRect(whole.left() + RowIndent, whole.top(), FCaptionWidth, whole.height()),
                Qt::AlignLeft | Qt::AlignVCenter, line.Caption);
            const QModelIndex index = model()->index(aRow, line.Column);
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = ValueRect(aRow, i);
            // The selection covers the whole row, but only the current field should look selected,
            // so both marks are removed here and set again for that field alone.
            option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            if (index == current)
            {
                option.state |= QStyle::State_Selected;
                // The focus mark appears only while the view has the keyboard; the selected look
                // stays without it.
                if (hasFocus())
                    option.state |= QStyle::State_HasFocus;
            }
            if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
                delegate->paint(&aPainter, option, index);
            break;
        }
        }
        aPainter.restore();
    }
}
