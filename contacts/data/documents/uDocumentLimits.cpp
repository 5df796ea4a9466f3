/*
 * Brings the numbers in a document's formats into ranges the layout can work with.
 * LimitDocumentLayout goes through the default font, the indent width, the frames, lists,
 * paragraphs and text fragments, and passes their formats to LimitFormat, which checks one
 * property at a time through LimitValue. Formats are written back only when something differs, so
 * a document already within the limits keeps its formats untouched. FrameDepth measures how deeply
 * frames are nested, and KeepPicturesInside deals with picture names the document does not know.
 */
#include "uDocumentLimits.h"

#include "uTextDocuments.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Bound of every other floating-point property (percentages, offsets): far
// beyond any real value, well below where the layout's arithmetic breaks down.
constexpr double kMaxOtherNumber = 100000;
constexpr double kMaxPenWidth = 100;
constexpr int kMaxHeaderRows = 1000;

struct TRange
{
    double Low;
    double High;
};

// The floating-point properties whose meaning fixes their range.
bool RangeOf(int aProperty, TRange& aRange)
{
    switch (aProperty)
    {
    case QTextFormat::TableCellSpacing:
    case QTextFormat::TableCellPadding:
    case QTextFormat::TableCellTopPadding:
    case QTextFormat::TableCellBottomPadding:
    case QTextFormat::TableCellLeftPadding:
    case QTextFormat::TableCellRightPadding:
    case QTextFormat::TableCellTopBorder:
    case QTextFormat::TableCellBottomBorder:
    case QTextFormat::TableCellLeftBorder:
    case QTextFormat::TableCellRightBorder:
    case QTextFormat::FrameBorder:
    case QTextFormat::FramePadding:
    case QTextFormat::LineHeight:
    // A negative margin leaves the pagination without pages.
    case QTextFormat::FrameMargin:
    case QTextFormat::FrameTopMargin:
    case QTextFormat::FrameBottomMargin:
    case QTextFormat::FrameLeftMargin:
    case QTextFormat::FrameRightMargin:
    case QTextFormat::BlockTopMargin:
    case QTextFormat::BlockBottomMargin:
    case QTextFormat::BlockLeftMargin:
    case QTextFormat::BlockRightMargin:
        aRange = {0, MaxLayoutDistance};
        return true;
    // These can rightly be negative, for a hanging first line or tightened spacing, so the range
    // reaches equally far both ways.
    case QTextFormat::TextIndent:
    case QTextFormat::FontLetterSpacing:
    case QTextFormat::FontWordSpacing:
        aRange = {-MaxLayoutDistance, MaxLayoutDistance};
        return true;
    case QTextFormat::ImageWidth:
    case QTextFormat::ImageHeight:
        aRange = {0, MaxLayoutLength};
        return true;
    case QTextFormat::FontPointSize:
        aRange = {1, MaxFontPointSize};
        return true;
    default:
        // aRange is left as it was, so the wide default range that LimitValue put there stays in
        // force.
        return false;
    }
}

// The counterpart of RangeOf for whole numbers. Many integer properties are enumeration values or
// object indexes, which clamping would corrupt, so on false the caller leaves the value alone.
bool RangeOfInteger(int aProperty, TRange& aRange)
{
    switch (aProperty)
    {
    case QTextFormat::BlockIndent:
    case QTextFormat::ListIndent:
        aRange = {0, MaxIndentLevel};
        return true;
    case QTextFormat::FontPixelSize:
        aRange = {1, MaxFontPixelSize};
        return true;
    case QTextFormat::FontStretch:
        // 0 is Qt's value for any stretch, so the range starts there and not at 1.
        aRange = {0, 4000};
        return true;
    case QTextFormat::FontWeight:
        aRange = {1, 1000};
        return true;
    case QTextFormat::TableHeaderRowCount:
        aRange = {0, kMaxHeaderRows};
        return true;
    default:
        return false;
    }
}

// 150 percent becomes 100 and a fixed -5 becomes 0. aChanged is only ever set to true here, so one
// flag can serve a whole list of lengths.
QTextLength LimitLength(const QTextLength& aLength, bool& aChanged)
{
    const double value = aLength.rawValue();
    double limited = value;
    // This test must come first: a NaN fails each comparison, so clamp would hand it back
    // unchanged. Infinity also ends at 0, not at the upper bound.
    if (!std::isfinite(value))
        limited = 0;
    else if (aLength.type() == QTextLength::PercentageLength)
        limited = std::clamp(value, 0.0, 100.0);
    else
        limited = std::clamp(value, 0.0, MaxLayoutLength);
    if (limited == value)
        return aLength;
    aChanged = true;
    return QTextLength(aLength.type(), limited);
}

// The limited value of one property; aChanged tells whether it differs, and
// an invalid result means the property goes.
QVariant LimitValue(int aProperty, const QVariant& aValue, bool& aChanged)
{
    // The type a value is stored in decides how it is checked; types without a case pass through
    // unchanged, apart from the column widths below.
    switch (aValue.typeId())
    {
    case QMetaType::Double:
    case QMetaType::Float:
    {
        const double value = aValue.toDouble();
        // No nearest valid number exists for NaN or infinity, so the property is removed and its
        // default applies.
        if (!std::isfinite(value))
        {
            aChanged = true;
            return QVariant();
        }
        TRange range{-kMaxOtherNumber, kMaxOtherNumber};
        // The result is not needed: an unknown property keeps the default range set in the line
        // above. A point size of 0.5 is raised to 1, while an unlisted 200000 is cut to 100000.
        RangeOf(aProperty, range);
        const double limited = std::clamp(value, range.Low, range.High);
        if (limited == value)
            return aValue;
        aChanged = true;
        return limited;
    }
    case QMetaType::Int:
    {
        TRange range;
        if (!RangeOfInteger(aProperty, range))
            return aValue;
        const int value = aValue.toInt();
        const int limited = std::clamp(value, int(range.Low), int(range.High));
        if (limited == value)
            return aValue;
        aChanged = true;
        return limited;
    }
    case QMetaType::QTextLength:
        // LimitLength sets aChanged itself, so the value can be returned either way.
        return QVariant::fromValue(LimitLength(aValue.value<QTextLength>(), aChanged));
    case QMetaType::QPen:
    {
        QPen pen = aValue.value<QPen>();
        const double width = pen.widthF();
        if (std::isfinite(width) && width <= kMaxPenWidth)
            return aValue;
        // A pen that is too wide is cut to the maximum, while a width that is no finite number
        // becomes 0.
        pen.setWidthF(std::isfinite(width) ? kMaxPenWidth : 0);
        aChanged = true;
        return pen;
    }
    default:
        break;
    }
    // Column widths come as a list of lengths inside one property. Entries of another type stay as
    // they are, and the new list is returned only when at least one length was changed.
    if (aProperty == QTextFormat::TableColumnWidthConstraints &&
        aValue.typeId() == QMetaType::QVariantList)
    {
        QVariantList lengths = aValue.toList();
        bool changed = false;
        for (QVariant& length : lengths)
            if (length.typeId() == QMetaType::QTextLength)
                length = QVariant::fromValue(LimitLength(length.value<QTextLength>(), changed));
        if (!changed)
            return aValue;
        aChanged = true;
        return lengths;
    }
    return aValue;
}

void LimitFrames(QTextFrame* aFrame)
{
    // A table is a frame too, but its format has properties of its own and must go back through
    // the table's setFormat.
    if (auto* table = qobject_cast<QTextTable*>(aFrame))
    {
        QTextTableFormat format = LimitFormat(table->format()).toTableFormat();
        // The general limit knows nothing of the table's size, so the count is cut to the real
        // rows here: 10 header rows in a table of 3 become 3.
        if (format.headerRowCount() > table->rows())
            format.setHeaderRowCount(table->rows());
        if (format != table->format())
            table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column)
            {
                QTextTableCell cell = table->cellAt(row, column);
                // A spanned cell is reached again from each row and column it covers.
                if (cell.row() != row || cell.column() != column)
                    continue;
                const QTextCharFormat limited = LimitFormat(cell.format()).toCharFormat();
                if (limited != cell.format())
                    cell.setFormat(limited);
            }
    }
    else
    {
        const QTextFrameFormat limited = LimitFormat(aFrame->frameFormat()).toFrameFormat();
        if (limited != aFrame->frameFormat())
            aFrame->setFrameFormat(limited);
    }
    // The child frames of a table include those inside its cells, so the recursion reaches nested
    // tables as well. It goes as deep as the frames are nested.
    for (QTextFrame* child : aFrame->childFrames())
        LimitFrames(child);
}

// A frame without children gives 0, and each level adds 1: a root frame with a table that holds
// another table in a cell gives 2.
int ChildDepth(const QTextFrame* aFrame)
{
    int depth = 0;
    for (const QTextFrame* child : aFrame->childFrames())
        depth = std::max(depth, 1 + ChildDepth(child));
    return depth;
}

// A change noted during the walk over a block. Position and length are kept instead of the
// fragment, because fragments do not outlast a change of format.
struct TFragmentFix
{
    int Position;
    int Length;
    QTextCharFormat Format;
};
} // namespace

// Works on a copy and returns it with the type of aFormat, so callers can turn it back into a
// table, block or character format. When no property changes, the result equals aFormat, which is
// what callers test for.
QTextFormat LimitFormat(const QTextFormat& aFormat)
{
    QTextFormat limited = aFormat;
    const QMap<int, QVariant> properties = aFormat.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
    {
        bool changed = false;
        const QVariant value = LimitValue(it.key(), it.value(), changed);
        if (!changed)
            continue;
        // An invalid value is LimitValue's sign that the property has to go.
        if (value.isValid())
            limited.setProperty(it.key(), value);
        else
            limited.clearProperty(it.key());
    }
    return limited;
}

QFont LimitFont(const QFont& aFont)
{
    QFont font = aFont;
    const double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1 and is skipped here; its size is checked
    // below. An infinite size becomes 10 points rather than the maximum.
    if (points > 0 && (!std::isfinite(points) || points > MaxFontPointSize))
        font.setPointSizeF(std::isfinite(points) ? MaxFontPointSize : 10);
    if (font.pixelSize() > MaxFontPixelSize)
        font.setPixelSize(MaxFontPixelSize);
    const double letters = font.letterSpacing();
    if (!std::isfinite(letters) || std::fabs(letters) > MaxLayoutDistance)
        font.setLetterSpacing(font.letterSpacingType(), 0);
    // Spacing beyond the bound is dropped altogether, not cut to the bound as a too large size is.
    const double words = font.wordSpacing();
    if (!std::isfinite(words) || std::fabs(words) > MaxLayoutDistance)
        font.setWordSpacing(0);
    return font;
}

void LimitDocumentLayout(QTextDocument& aDocument)
{
    const QFont font = LimitFont(aDocument.defaultFont());
    if (font != aDocument.defaultFont())
        aDocument.setDefaultFont(font);
    // 40 is Qt's own default indent width. The test for a finite number is needed since a NaN
    // would pass both comparisons.
    if (!std::isfinite(aDocument.indentWidth()) || aDocument.indentWidth() < 0 ||
        aDocument.indentWidth() > MaxLayoutDistance)
        aDocument.setIndentWidth(40);
    LimitFrames(aDocument.rootFrame());

    // The blocks of a list share one list object, so its format is limited once, at the first
    // block that belongs to it.
    QSet<QTextList*> lists;
    std::vector<TFragmentFix> fixes;
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
    {
        if (QTextList* list = block.textList(); list && !lists.contains(list))
        {
            lists.insert(list);
            const QTextListFormat limited = LimitFormat(list->format()).toListFormat();
            if (limited != list->format())
                list->setFormat(limited);
        }
        const QTextBlockFormat blockFormat = LimitFormat(block.blockFormat()).toBlockFormat();
        const QTextCharFormat charFormat = LimitFormat(block.charFormat()).toCharFormat();
        if (blockFormat != block.blockFormat() || charFormat != block.charFormat())
        {
            // The cursor is made only for blocks that need a change. Both setters replace the
            // whole format, so properties that LimitFormat cleared are really gone; a merge would
            // keep them.
            QTextCursor cursor(block);
            if (blockFormat != block.blockFormat())
                cursor.setBlockFormat(blockFormat);
            if (charFormat != block.charFormat())
                cursor.setBlockCharFormat(charFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat limited = LimitFormat(fragment.charFormat()).toCharFormat();
            if (limited != fragment.charFormat())
                fixes.push_back({fragment.position(), fragment.length(), limited});
        }
    }
    // Applied after the walk: a changed format may merge or split fragments.
    QTextCursor cursor(&aDocument);
    // Formatting adds and removes no characters, so the positions noted in the walk still hold
    // after each earlier fix.
    for (const TFragmentFix& fix : fixes)
    {
        // The first call places both ends of the selection, the second moves only the cursor, so
        // exactly the fragment is selected.
        cursor.setPosition(fix.Position);
        cursor.setPosition(fix.Position + fix.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(fix.Format);
    }
}

int FrameDepth(const QTextDocument& aDocument)
{
    // The root frame itself does not count, so a document of plain paragraphs gives 0.
    return ChildDepth(aDocument.rootFrame());
}

void KeepPicturesInside(QTextDocument& aDocument, const QSet<QString>& aKnown)
{
    for (const QString& name : DocumentImageNames(aDocument))
    {
        if (aKnown.contains(name) ||
            QUrl(name).scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            continue;
        // An empty image still counts as a resource that was found. Qt then stops at the
        // document's own store and does not go on to load the name from elsewhere.
        aDocument.addResource(QTextDocument::ImageResource, QUrl(name), QImage());
    }
}
