#include "TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace
{
// The system colour indices that have a counterpart in the palette.
QPalette::ColorRole RoleOfSystemColor(int aIndex, QPalette::ColorGroup& aGroup)
{
    aGroup = QPalette::Active;
    switch (aIndex)
    {
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27: // gradient active caption
    case 29: // menu highlight
        return QPalette::Highlight;
    case 3:  // inactive caption
    case 28: // gradient inactive caption
        aGroup = QPalette::Inactive;
        return QPalette::Highlight;
    case 5: // window
        return QPalette::Base;
    case 6:  // window frame
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 7: // menu text
    case 8: // window text
        return QPalette::WindowText;
    case 9:  // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 19: // inactive caption text
        aGroup = QPalette::Inactive;
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        aGroup = QPalette::Disabled;
        return QPalette::Text;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // info text
        return QPalette::ToolTipText;
    case 24: // info background
        return QPalette::ToolTipBase;
    case 1:  // desktop
    case 12: // application workspace
        return QPalette::Dark;
    default: // scroll bar, menu, borders, button face, menu bar
        return QPalette::Button;
    }
}
} // namespace

TColor ColorToRGB(TColor aColor)
{
    if (aColor >= 0)
        return aColor;
    QPalette::ColorGroup group;
    const QPalette::ColorRole role = RoleOfSystemColor(aColor & 0xFF, group);
    const QColor color = QGuiApplication::palette().color(group, role);
    return RGBToColor(color.red(), color.green(), color.blue());
}

QColor TColorToQColor(TColor aColor)
{
    if (aColor == clNone)
        return QColor();
    const TColor rgb = ColorToRGB(aColor);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToTColor(const QColor& aColor)
{
    if (!aColor.isValid())
        return clNone;
    const QColor rgb = aColor.toRgb();
    return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}
