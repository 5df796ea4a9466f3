#pragma once

#include "TColor.h"

#include <QAbstractButton>
#include <functional>

// A tag on the tag panel: a rounded button in the tag's colour with a gloss
// over its upper half, the tag name as caption and a small badge (the
// "status") in its upper right corner.
class TTagButton : public QAbstractButton
{
    Q_OBJECT

public:
    // A click handler that gets the control or menu entry that was clicked.
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // The badge: its text, whether it shows, its hatched fill (pattern colour
    // over second colour), border and corner rounding.
    struct TStatus
    {
        QString Caption;
        bool Visible = false;
        TColor Color = clNone;
        TColor ColorTo = clNone;
        TColor ColorMirror = clNone;
        TColor ColorMirrorTo = clNone;
        Qt::BrushStyle HatchStyle = Qt::SolidPattern;
        Qt::BrushStyle HatchStyleMirror = Qt::SolidPattern;
        TColor BorderColor = clNone;
        int Rounding = 0;
    };

    explicit TTagButton(QWidget* aParent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& aValue) { setText(aValue); }
    // The tag id.
    int Tag() const { return FTag; }
    void SetTag(int aValue) { FTag = aValue; }
    TColor Color() const { return FColor; }
    void SetColor(TColor aValue);
    TColor BevelColor() const { return FBevelColor; }
    void SetBevelColor(TColor aValue);
    // Space between the edge and the badge.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int aValue);
    const TStatus& Status() const { return FStatus; }
    void SetStatus(const TStatus& aValue);
    void SetStatusCaption(const QString& aValue);
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent aValue) { FOnClick = std::move(aValue); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QRect BadgeRect() const;

    int FTag = 0;
    TColor FColor = clWhite;
    TColor FBevelColor = clSilver;
    int FSpacing = 0;
    TStatus FStatus;
    TNotifyEvent FOnClick;
};
