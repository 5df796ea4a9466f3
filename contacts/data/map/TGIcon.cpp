#include "TGIcon.h"

#include "GMapText.h"

#include <QStringList>

namespace
{
bool IsSet(const QString& aValue)
{
    return !aValue.isEmpty();
}

bool IsSet(const QPoint& aValue)
{
    return aValue != QPoint(0, 0);
}

QString PairText(const QPoint& aValue)
{
    return QString::number(aValue.x()) + "," + QString::number(aValue.y());
}

// Longer chains than this are taken as a loop of base icons.
constexpr int GMaxBaseDepth = 64;
} // namespace

template <class V> V TGIcon::Resolve(V TGIcon::*aField) const
{
    const TGIcon* icon = this;
    for (int depth = 0; icon && depth < GMaxBaseDepth; ++depth, icon = icon->FBaseIcon)
    {
        if (IsSet(icon->*aField))
            return icon->*aField;
    }
    return V();
}

QString TGIcon::ImageURL() const
{
    return Resolve(&TGIcon::FImageURL);
}

QString TGIcon::ShadowURL() const
{
    return Resolve(&TGIcon::FShadowURL);
}

QPoint TGIcon::ImageSize() const
{
    return Resolve(&TGIcon::FImageSize);
}

QPoint TGIcon::ShadowSize() const
{
    return Resolve(&TGIcon::FShadowSize);
}

QPoint TGIcon::ImageAnchor() const
{
    return Resolve(&TGIcon::FImageAnchor);
}

QPoint TGIcon::ShadowAnchor() const
{
    return Resolve(&TGIcon::FShadowAnchor);
}

QPoint TGIcon::InfoAnchor() const
{
    return Resolve(&TGIcon::FInfoAnchor);
}

QString TGIcon::GenerateScript() const
{
    const QString image = ImageURL();
    // Leaflet cannot draw an icon without a picture; its own marker stands in.
    if (image.isEmpty())
        return QStringLiteral("    icon = new L.Icon.Default();") + GCR;
    // Values that are not set are left out, so Leaflet takes the picture's own
    // size, centres the anchor and draws no shadow.
    QStringList options{"iconUrl: \"" + GScriptString(image) + "\""};
    const QString shadow = ShadowURL();
    if (!shadow.isEmpty())
        options << "shadowUrl: \"" + GScriptString(shadow) + "\"";
    const auto addPoint = [&](const char* aName, const QPoint& aValue)
    {
        if (IsSet(aValue))
            options << QLatin1String(aName) + ": [" + PairText(aValue) + "]";
    };
    addPoint("iconSize", ImageSize());
    addPoint("shadowSize", ShadowSize());
    addPoint("iconAnchor", ImageAnchor());
    addPoint("shadowAnchor", ShadowAnchor());
    // The info window's anchor counts from the picture's corner, a popup's
    // from the icon's anchor (the picture's centre when none is set).
    if (IsSet(InfoAnchor()))
    {
        const QPoint anchor = IsSet(ImageAnchor()) ? ImageAnchor() : ImageSize() / 2;
        options << "popupAnchor: [" + PairText(InfoAnchor() - anchor) + "]";
    }
    return QStringLiteral("    icon = L.icon({") + GCR + "      " +
           options.join(QStringLiteral(",") + GCR + "      ") + GCR + "    });" + GCR;
}
