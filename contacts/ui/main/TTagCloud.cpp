#include "TTagCloud.h"

#include "uReadableColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace
{
// Fifty steps around the colour wheel, the last the blue 144CF1, so that
// neighbouring words differ clearly.
QColor PaletteColor(int aStep)
{
    const QColor last(0x14, 0x4C, 0xF1);
    const int step = aStep % TTagCloud::PaletteSteps;
    const int hue = (last.hsvHue() + (step - (TTagCloud::PaletteSteps - 1)) * 29 + 360 * 50) % 360;
    return QColor::fromHsv(hue, last.hsvSaturation() * 4 / 5, 200);
}
} // namespace

TTagCloud::TTagCloud(QWidget* aParent) : QWidget(aParent)
{
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void TTagCloud::SetWords(std::vector<TWord> aWords)
{
    FWords = std::move(aWords);
    FSelected = -1;
    Layout();
    update();
}

QFont TTagCloud::WordFont(int aIndex) const
{
    int most = 0;
    int least = INT_MAX;
    for (const TWord& word : FWords)
    {
        most = std::max(most, word.Count);
        least = std::min(least, word.Count);
    }
    const int count = FWords[size_t(aIndex)].Count;
    const double share = most > least ? double(count - least) / (most - least) : 1.0;
    QFont font = this->font();
    font.setPixelSize(int(SmallestFontPixels + share * (LargestFontPixels - SmallestFontPixels)));
    font.setBold(true);
    return font;
}

void TTagCloud::Layout()
{
    FRects.assign(FWords.size(), QRect());
    const int gap = 6;
    int x = gap;
    int y = gap;
    int lineHeight = 0;
    std::vector<size_t> line;
    auto closeLine = [&]
    {
        // Words of a line share its baseline.
        for (size_t index : line)
            FRects[index].moveBottom(y + lineHeight);
        line.clear();
    };
    for (size_t i = 0; i < FWords.size(); ++i)
    {
        const QFontMetrics metrics(WordFont(int(i)));
        const QSize size(metrics.horizontalAdvance(FWords[i].Name), metrics.height());
        if (x > gap && x + size.width() > width() - gap)
        {
            closeLine();
            y += lineHeight + gap;
            x = gap;
            lineHeight = 0;
        }
        FRects[i] = QRect(QPoint(x, y), size);
        line.push_back(i);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + gap * 2;
    }
    closeLine();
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

QColor TTagCloud::WordColor(int aIndex) const
{
    // The words lie on the light bands whatever the skin: readable on the
    // darker of the two, so on both.
    return ReadableOn(PaletteColor(aIndex), BandColor(0));
}

void TTagCloud::SetSelectedWord(int aIndex)
{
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
    for (int band = 0; bands.top() + band * BandHeight <= bands.bottom(); ++band)
        painter.fillRect(
            QRect(bands.left(), bands.top() + band * BandHeight, bands.width(),
                  std::min(BandHeight, bands.bottom() + 1 - bands.top() - band * BandHeight)),
            BandColor(band));
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (size_t i = 0; i < FWords.size(); ++i)
    {
        painter.setFont(WordFont(int(i)));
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
    SetSelectedWord(-1);
    QWidget::leaveEvent(aEvent);
}

void TTagCloud::mousePressEvent(QMouseEvent* aEvent)
{
    const int word = WordAt(aEvent->position().toPoint());
    if (word >= 0 && aEvent->button() == Qt::LeftButton && OnWordClick)
        OnWordClick(word);
}
