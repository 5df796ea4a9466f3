#pragma once

// Exports of the skins library "JexSkins.dll". The programs load it at run
// time and look the exports up by name; this header only fixes their types.
// Each skin is a resource of type "DXSKINS" (see JexResource.h): a text of
// [Section] blocks with Key=Value lines ([Skin] Name, [Palette] roles,
// [Colors] named colours, [Style] values) and a closing [StyleSheet] block
// that holds the Qt style sheet verbatim.

#include <QStringList>

class QComboBox;

// Adds one "<skin name>=<resource name>" line per skin, then the line
// "DefaultUserSkinData=DEFAULTUSERSKINDATA".
extern "C" __attribute__((visibility("default"))) void AssignSkinsToStringList(QStringList* aList);
// Adds one item per skin: the skin name as text, the resource name as item data.
extern "C" __attribute__((visibility("default"))) void AssignSkins(QComboBox* aCombo);
