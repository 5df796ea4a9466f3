#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

// The cloud of all tags: every tag's name in a size that grows with the
// number of people carrying it (the largest 43 pixels high), in colours of a
// palette of 50 steps, over bands of light grey (E9E9E9) and white. The word
// under the mouse is underlined in its colour and told to OnWordHover; a
// click on a word tells OnWordClick. Its title ("TAGS") is hidden: no title
// is drawn.
class TTagCloud : public QWidget
{
public:
    struct TWord
    {
        int ID = -1; // contact_categories.id
        QString Name;
        int Count = 0;
    };

    explicit TTagCloud(QWidget* aParent = nullptr);

    void SetWords(std::vector<TWord> aWords);
    const std::vector<TWord>& Words() const { return FWords; }
    int WordCount() const { return int(FWords.size()); }
    // The word at a point of the widget; -1 for none.
    int WordAt(const QPoint& aPoint) const;
    QRect WordRect(int aIndex) const;
    QColor WordColor(int aIndex) const;
    // The word under the mouse; -1 for none.
    int SelectedWord() const { return FSelected; }
    void SetSelectedWord(int aIndex);

    std::function<void(int aIndex)> OnWordClick;
    // The word under the mouse changed; -1 for none.
    std::function<void(int aIndex)> OnWordHover;

    // The colour of band aBand from the top: light grey, white, light grey...
    static QColor BandColor(int aBand);
    static constexpr int BandHeight = 24;
    // Where the bands lie: the chart less its margin.
    QRect BandsRect() const { return rect().adjusted(3, 3, -3, -3); }

    static constexpr int LargestFontPixels = 43;
    static constexpr int SmallestFontPixels = 11;
    static constexpr int PaletteSteps = 50;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;

private:
    void Layout();
    QFont WordFont(int aIndex) const;
    void DrawTagHighlight(QPainter& aPainter);

    std::vector<TWord> FWords;
    std::vector<QRect> FRects;
    int FSelected = -1;
};
