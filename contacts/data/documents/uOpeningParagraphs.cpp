#include "uOpeningParagraphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <functional>

namespace
{
// Block state that marks a kept opening paragraph in the HTML written for Qt
// (as "-qt-user-state"). Nothing else in the program sets a block state;
// older readers keep the twin as an empty line and drop the mark.
constexpr int OpeningMark = 0x4F50454E;

// Calls aVisit with the first and last position of every table cell and
// every other frame below aParent.
void ForEachOpening(const QTextFrame& aParent, const std::function<void(int, int)>& aVisit)
{
    for (QTextFrame* frame : aParent.childFrames())
    {
        if (const auto* table = qobject_cast<const QTextTable*>(frame))
        {
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column)
                {
                    const QTextTableCell cell = table->cellAt(row, column);
                    if (cell.row() == row && cell.column() == column)
                        aVisit(cell.firstPosition(), cell.lastPosition());
                }
        }
        else
            aVisit(frame->firstPosition(), frame->lastPosition());
        ForEachOpening(*frame, aVisit);
    }
}

bool IsLine(const QTextBlock& aBlock)
{
    return aBlock.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// Qt's reader makes up for a left-out opening paragraph when the paragraph
// after it, in the same cell with no table between, is written as an empty one.
bool QtReaderRestores(const QTextBlock& aOpening, int aLast)
{
    const QTextBlock next = aOpening.next();
    if (!next.isValid() || next.position() > aLast ||
        next.position() != aOpening.position() + aOpening.length())
        return true;
    return next.length() == 1 && !IsLine(next);
}
} // namespace

QList<int> LostOpeningParagraphs(const QTextDocument& aDocument, THtmlReader aReader)
{
    QList<int> positions;
    ForEachOpening(*aDocument.rootFrame(),
                   [&](int aFirst, int aLast)
                   {
                       const QTextBlock opening = aDocument.findBlock(aFirst);
                       if (opening.length() != 1)
                           return;
                       if (aReader == THtmlReader::Qt && QtReaderRestores(opening, aLast))
                           return;
                       positions.append(aFirst);
                   });
    // Last first: a twin moves only what comes after it.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    return positions;
}

void KeepOpeningParagraphs(QTextDocument& aDocument, const QList<int>& aPositions,
                           THtmlReader aReader)
{
    for (const int position : aPositions)
    {
        QTextCursor cursor(&aDocument);
        cursor.setPosition(position);
        // The paragraph after the break keeps the formats given here, the
        // one before is the twin.
        cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
        if (aReader == THtmlReader::Qt)
            cursor.block().setUserState(OpeningMark);
        // The twin stays out of any list: the writer would open the list with
        // the twin it leaves out, and the item kept would lose its list.
        const QTextBlock twin = cursor.block().previous();
        if (QTextList* list = twin.textList())
            list->remove(twin);
    }
}

void DropOpeningTwins(QTextDocument& aDocument)
{
    QList<int> twins;
    ForEachOpening(*aDocument.rootFrame(),
                   [&](int aFirst, int aLast)
                   {
                       const QTextBlock twin = aDocument.findBlock(aFirst);
                       const QTextBlock kept = twin.next();
                       if (twin.length() == 1 && kept.isValid() && kept.position() <= aLast &&
                           kept.position() == aFirst + 1 && kept.userState() == OpeningMark)
                           twins.append(aFirst);
                   });
    std::sort(twins.begin(), twins.end(), std::greater<>());
    for (const int position : twins)
    {
        QTextCursor cursor(&aDocument);
        cursor.setPosition(position + 1);
        // Joining the two keeps the twin's formats: the kept paragraph's go back on.
        const QTextBlockFormat format = cursor.blockFormat();
        const QTextCharFormat charFormat = cursor.blockCharFormat();
        QTextList* list = cursor.currentList();
        cursor.deletePreviousChar();
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(charFormat);
        if (list && cursor.currentList() != list)
            list->add(cursor.block());
    }
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
        if (block.userState() == OpeningMark)
            block.setUserState(-1);
}
