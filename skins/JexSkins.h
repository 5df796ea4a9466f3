#pragma once

// Exports of the skins library "JexSkins.dll". The programs load it at run
// time and look the exports up by name; this header only fixes their types.
// Each skin is a resource of type "DXSKINS" (see JexResource.h), a UTF-8 text
// of [Section] blocks with Key=Value lines and "#" comment lines:
//   [Skin]       Name, the skin's name (the list's name, letter case aside)
//   [Palette]    QPalette colour roles by their enum names (Window, Text, ...)
//   [Colors]     named colours the windows ask for: ContentColor,
//                ContentOddColor, ContentTextColor, and those the style sheet
//                uses (HeaderColor, BorderColor, ... , DisabledTextColor)
//   [Style]      other values of the style sheet (Radius)
//   [StyleSheet] last: the Qt style sheet, verbatim to the end.
// The sources are data/<resource name>.skin; the build fills
// data/SkinStyle.qss.in from each and appends it as [StyleSheet].

#include <QStringList>

class QComboBox;

// Adds one "<skin name>=<resource name>" line per skin, then the line
// "DefaultUserSkinData=DEFAULTUSERSKINDATA".
extern "C" __attribute__((visibility("default"))) void AssignSkinsToStringList(QStringList* aList);
// Adds one item per skin: the skin name as text, the resource name as item data.
extern "C" __attribute__((visibility("default"))) void AssignSkins(QComboBox* aCombo);
