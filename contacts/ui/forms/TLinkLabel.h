#pragma once

#include <QLabel>

// A label that is a link: a text in its own colour, or a picture; while the
// mouse is over it the text turns fuchsia, bold and underlined (a picture
// gets a fuchsia border). A click with the left button tells Clicked.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* aParent = nullptr);

    void SetNormalStyle(const QColor& aColor, bool aBold);
    bool Hot() const { return FHot; }

signals:
    void Clicked();

protected:
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
    void ApplyStyle();

    QColor FColor;
    bool FBold = false;
    bool FHot = false;
};
