#pragma once

#include <QPoint>
#include <QString>

// A marker icon. Every value that is not set here (empty address, point
// (0, 0)) is taken from the base icon, read the same way, so an icon can
// change only the picture of a shared base.
class TGIcon
{
public:
    TGIcon() = default;
    explicit TGIcon(const TGIcon* aBaseIcon) : FBaseIcon(aBaseIcon) {}

    // The resolved values; writing stores the icon's own value.
    QString ImageURL() const;
    void SetImageURL(const QString& aValue) { FImageURL = aValue; }
    QString ShadowURL() const;
    void SetShadowURL(const QString& aValue) { FShadowURL = aValue; }
    QPoint ImageSize() const;
    void SetImageSize(const QPoint& aValue) { FImageSize = aValue; }
    QPoint ShadowSize() const;
    void SetShadowSize(const QPoint& aValue) { FShadowSize = aValue; }
    QPoint ImageAnchor() const;
    void SetImageAnchor(const QPoint& aValue) { FImageAnchor = aValue; }
    QPoint ShadowAnchor() const;
    void SetShadowAnchor(const QPoint& aValue) { FShadowAnchor = aValue; }
    QPoint InfoAnchor() const;
    void SetInfoAnchor(const QPoint& aValue) { FInfoAnchor = aValue; }
    // Not owned.
    const TGIcon* BaseIcon() const { return FBaseIcon; }
    void SetBaseIcon(const TGIcon* aValue) { FBaseIcon = aValue; }

    // Fills the script variable "icon" with a Leaflet icon of the resolved
    // values.
    QString GenerateScript() const;

private:
    template <class V> V Resolve(V TGIcon::*aField) const;

    QString FImageURL;
    QString FShadowURL;
    QPoint FImageSize;
    QPoint FShadowSize;
    QPoint FImageAnchor;
    QPoint FShadowAnchor;
    QPoint FInfoAnchor;
    const TGIcon* FBaseIcon = nullptr;
};
