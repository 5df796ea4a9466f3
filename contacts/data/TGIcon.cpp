/*
 * Describes a marker icon whose unset values come from a chain of base icons, and writes it as
 * script. Every getter goes through Resolve(), so GenerateScript() emits the final values and the
 * script needs no reference to a base.
 */
#include "TGIcon.h"

#include "GMapText.h"

namespace
{
bool IsSet(const QString& aValue)
{
    return !aValue.isEmpty();
}

// (0, 0) means unset, so an icon cannot override a base's point with (0, 0); it gets the base's
// value instead.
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

// The nearest icon with a set value wins, starting with this one. At most 64 icons are looked at,
// so a loop of bases ends with an empty value.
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

// The text assigns to a script variable named icon without declaring it.
QString TGIcon::GenerateScript() const
{
    return QStringLiteral("    icon = new GIcon();") + GCR + "    icon.image = \"" +
           GScriptString(ImageURL()) + "\";" + GCR + "    icon.shadow = \"" +
           GScriptString(ShadowURL()) + "\";" + GCR + "    icon.iconSize = new GSize(" +
           PairText(ImageSize()) + ");" + GCR + "    icon.shadowSize = new GSize(" +
           PairText(ShadowSize()) + ");" + GCR + "    icon.iconAnchor = new GPoint(" +
           PairText(ImageAnchor()) + ");" + GCR + "    icon.shadowAnchor = new GPoint(" +
           PairText(ShadowAnchor()) + ");" + GCR + "    icon.infoWindowAnchor = new GPoint(" +
           PairText(InfoAnchor()) + ");" + GCR;
}
