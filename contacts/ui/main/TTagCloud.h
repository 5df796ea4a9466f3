#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

// The cloud of all tags: every tag's name in a size that grows with the
// number of people carrying it (the largest 43 pixels high), in colours of a
// palette of 50 steps, over bands of light grey (E9E9E9) and white. The words
// flow side by side and wrap; where they do not fit the cloud's height, all
// of them shrink together down to ShrunkFontPixels, and below that the cloud
// asks for more height (heightForWidth) so that a scroll area around it
// scrolls. The word under the mouse is underlined in its colour and told to
// OnWordHover; a click on a word tells OnWordClick. Each word is an element
// of its own for assistive tools (TTagCloudAccessible). Its title ("TAGS") is
// hidden: no title is drawn.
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
    // The pixel height of the word's font as laid out now.
    int WordPixels(int aIndex) const;
    QColor WordColor(int aIndex) const;
    // The word under the mouse; -1 for none.
    int SelectedWord() const { return FSelected; }
    void SetSelectedWord(int aIndex);

    std::function<void(int aIndex)> OnWordClick;
    // A click on the word aIndex, by the mouse or an assistive tool.
    void ClickWord(int aIndex);
    // The word under the mouse changed; -1 for none.
    std::function<void(int aIndex)> OnWordHover;

    // The colour of band aBand from the top: light grey, white, light grey...
    static QColor BandColor(int aBand);
    static constexpr int BandHeight = 24;
    // Where the bands lie: the chart less its margin.
    QRect BandsRect() const { return rect().adjusted(3, 3, -3, -3); }

    static constexpr int LargestFontPixels = 43;
    static constexpr int SmallestFontPixels = 11;
    // The words shrink no further than this to fit; the cloud scrolls then.
    static constexpr int ShrunkFontPixels = 9;
    static constexpr int PaletteSteps = 50;

    bool hasHeightForWidth() const override { return true; }
    // The height the words need at their smallest sizes.
    int heightForWidth(int aWidth) const override;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;

private:
    void Layout();
    // Lays the words out over aWidth with their sizes times aScale (into
    // aRects when given) and returns the height they take.
    int LayoutWords(int aWidth, double aScale, std::vector<QRect>* aRects) const;
    QFont WordFont(int aIndex, double aScale) const;
    // Whether a smaller scale would still change a word's size.
    bool CanShrink(double aScale) const;
    void DrawTagHighlight(QPainter& aPainter);

    std::vector<TWord> FWords;
    std::vector<QRect> FRects;
    double FScale = 1.0;
    // The largest and smallest use counts.
    int FMost = 0;
    int FLeast = 0;
    int FSelected = -1;
};
