/*
 * Lays out words in sizes that follow their counts, paints them over striped bands and reports
 * hover and clicks through callbacks. SetWords and resizeEvent both run Layout, which looks for a
 * scale at which the words fit and stores it in FScale with the rectangles in FRects. Painting and
 * hit testing read these two, so Layout must run after any change of words or size. The hovered
 * word is kept as an index in FSelected.
 */
#include "TTagCloud.h"

#include "TTagCloudAccessible.h"
#include "uReadableColor.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Fifty steps around the colour wheel, the last the blue 144CF1, so that
// neighbouring words differ clearly.
QColor PaletteColor(int aStep)
{
    const QColor last(0x14, 0x4C, 0xF1);
    // Each step turns the hue by 29 degrees, and step 49 lands on the hue of last. The 360 * 50
    // keeps the sum positive, since % of a negative number is negative: step 0 is 1421 degrees
    // back. Only the hue is taken over unchanged; saturation is cut to four fifths and the value
    // is fixed at 200.
    const int step = aStep % TTagCloud::PaletteSteps;
    const int hue = (last.hsvHue() + (step - (TTagCloud::PaletteSteps - 1)) * 29 + 360 * 50) % 360;
    return QColor::fromHsv(hue, last.hsvSaturation() * 4 / 5, 200);
}
} // namespace

TTagCloud::TTagCloud(QWidget* aParent) : QWidget(aParent)
{
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    TTagCloudAccessible::Install();
}

void TTagCloud::SetWords(std::vector<TWord> aWords)
{
    FWords = std::move(aWords);
    // The old index means nothing in the new list. It is set directly, so OnWordHover is not
    // called.
    FSelected = -1;
    FMost = 0;
    FLeast = INT_MAX;
    for (const TWord& word : FWords)
    {
        FMost = std::max(FMost, word.Count);
        FLeast = std::min(FLeast, word.Count);
    }
    // The height the words need depends on them: a scroll area around asks again.
    updateGeometry();
    // Has to come before the next paint, which reads one rectangle of FRects for each word.
    Layout();
    update();
    if (QAccessible::isActive())
    {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

QFont TTagCloud::WordFont(int aIndex, double aScale) const
{
    const int count = FWords[size_t(aIndex)].Count;
    // Counts from 1 to 9 give a word with 5 a share of 0.5, so 11 + 0.5 * 32 = 27 pixels at scale
    // 1. When all counts are equal the share is 1, which also avoids dividing by zero.
    const double share = FMost > FLeast ? double(count - FLeast) / (FMost - FLeast) : 1.0;
    const double pixels = SmallestFontPixels + share * (LargestFontPixels - SmallestFontPixels);
    QFont font = this->font();
    font.setPixelSize(std::max(int(ShrunkFontPixels), int(std::lround(pixels * aScale))));
    font.setBold(true);
    return font;
}

bool TTagCloud::CanShrink(double aScale) const
{
    for (size_t i = 0; i < FWords.size(); ++i)
        if (WordFont(int(i), aScale).pixelSize() > ShrunkFontPixels)
            return true;
    return false;
}

int TTagCloud::LayoutWords(int aWidth, double aScale, std::vector<QRect>* aRects) const
{
    if (aRects)
        aRects->assign(FWords.size(), QRect());
    // The room between words shrinks with them.
    const int gap = std::max(2, int(std::lround(6 * aScale)));
    int x = gap;
    int y = gap;
    int lineHeight = 0;
    std::vector<size_t> line;
    auto closeLine = [&]
    {
        // Words of a line share its baseline.
        if (aRects)
            for (size_t index : line)
                (*aRects)[index].moveBottom(y + lineHeight);
        line.clear();
    };
    for (size_t i = 0; i < FWords.size(); ++i)
    {
        const QFontMetrics metrics(WordFont(int(i), aScale));
        const QSize size(metrics.horizontalAdvance(FWords[i].Name), metrics.height());
        // The test x > gap keeps a word wider than the whole line on a line of its own instead of
        // leaving an empty line before it.
        if (x > gap && x + size.width() > aWidth - gap)
        {
            // closeLine reads y and lineHeight by reference, so it must run before they move on to
            // the next line.
            closeLine();
            y += lineHeight + gap;
            x = gap;
            lineHeight = 0;
        }
        if (aRects)
            (*aRects)[i] = QRect(QPoint(x, y), size);
        line.push_back(i);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + gap * 2;
    }
    // The loop closes a line only when a further word wraps, so the last one is closed here.
    closeLine();
    return FWords.empty() ? 0 : y + lineHeight + gap;
}

void TTagCloud::Layout()
{
    // The largest sizes that let every word show; where even the smallest
    // do not, heightForWidth has asked the scroll area around for the room.
    double scale = 1.0;
    // Tries scales in steps of 0.05, only measuring. The most used word has 43 pixels at full
    // scale and reaches the 9 pixel floor at 0.2, so CanShrink ends the search there at the
    // latest.
    while (scale > 0.05 && LayoutWords(width(), scale, nullptr) > height() && CanShrink(scale))
        scale -= 0.05;
    FScale = scale;
    LayoutWords(width(), FScale, &FRects);
    if (QAccessible::isActive())
    {
        QAccessibleEvent moved(this, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&moved);
    }
}

int TTagCloud::heightForWidth(int aWidth) const
{
    // Scale 0 puts every font at its floor and the gap at 2, which gives the least height for this
    // width.
    return LayoutWords(aWidth, 0.0, nullptr);
}

int TTagCloud::WordPixels(int aIndex) const
{
    return aIndex >= 0 && aIndex < WordCount() ? WordFont(aIndex, FScale).pixelSize() : 0;
}

int TTagCloud::WordAt(const QPoint& aPoint) const
{
    for (size_t i = 0; i < FRects.size(); ++i)
        if (FRects[i].contains(aPoint))
            return int(i);
    return -1;
}

QRect TTagCloud::WordRect(int aIndex) const
{
    return aIndex >= 0 && aIndex < int(FRects.size()) ? FRects[size_t(aIndex)] : QRect();
}

// The colour follows the word's place in the list, so words 0 and 50 start from the same palette
// step.
QColor TTagCloud::WordColor(int aIndex) const
{
    // The words lie on the light bands whatever the skin: readable on the
    // darker of the two, so on both.
    return ReadableOn(PaletteColor(aIndex), BandColor(0));
}

void TTagCloud::SetSelectedWord(int aIndex)
{
    // Mouse moves within one word stop here, without a repaint or a callback.
    if (aIndex == FSelected)
        return;
    FSelected = aIndex;
    update();
    if (OnWordHover)
        OnWordHover(aIndex);
}

QColor TTagCloud::BandColor(int aBand)
{
    return aBand % 2 == 0 ? QColor(0xE9, 0xE9, 0xE9) : QColor(Qt::white);
}

void TTagCloud::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bands = BandsRect();
    // The last band is cut at the edge: a widget 100 high has bands from 3 to 96, so the fourth
    // starts at 75 and is 22 high.
    for (int band = 0; bands.top() + band * BandHeight <= bands.bottom(); ++band)
        painter.fillRect(
            QRect(bands.left(), bands.top() + band * BandHeight, bands.width(),
                  std::min(BandHeight, bands.bottom() + 1 - bands.top() - band * BandHeight)),
            BandColor(band));
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (size_t i = 0; i < FWords.size(); ++i)
    {
        // Needs the scale Layout stored, or the text would not match its rectangle.
        painter.setFont(WordFont(int(i), FScale));
        painter.setPen(WordColor(int(i)));
        painter.drawText(FRects[i], Qt::AlignLeft | Qt::AlignVCenter, FWords[i].Name);
    }
    DrawTagHighlight(painter);
}

void TTagCloud::DrawTagHighlight(QPainter& aPainter)
{
    if (FWords.empty())
        FSelected = -1;
    if (FSelected < 0)
        return;
    const QRect word = WordRect(FSelected);
    aPainter.setPen(QPen(WordColor(FSelected), 2, Qt::SolidLine));
    aPainter.drawLine(word.left(), word.bottom(), word.right(), word.bottom());
}

void TTagCloud::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    Layout();
}

void TTagCloud::mouseMoveEvent(QMouseEvent* aEvent)
{
    const int word = WordAt(aEvent->position().toPoint());
    setCursor(word >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    SetSelectedWord(word);
}

void TTagCloud::leaveEvent(QEvent* aEvent)
{
    // No move event follows once the mouse has left, so the highlight is cleared here.
    SetSelectedWord(-1);
    QWidget::leaveEvent(aEvent);
}

void TTagCloud::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        ClickWord(WordAt(aEvent->position().toPoint()));
}

void TTagCloud::ClickWord(int aIndex)
{
    // Also drops the -1 that WordAt gives for a click between words.
    if (aIndex >= 0 && aIndex < WordCount() && OnWordClick)
        OnWordClick(aIndex);
}
