/*
 * Offers one fixed table of skins in two forms: as name=resource lines for a string list and as
 * items for a combo box. Both functions append in table order and leave what is already there, so
 * the position of a skin must agree with the chooser's pictures.
 */
#include "JexSkins.h"

#include <QComboBox>
#include <QStringList>

namespace
{
// Pairs the name shown to the user with the name of the DXSKINS resource.
struct TSkinEntry
{
    const char* Name;
    const char* ResName;
};

// In the order of the chooser's pictures.
constexpr TSkinEntry kSkins[] = {
    {"Black", "BLACK"},
    {"Blue", "BLUE"},
    {"Caramel", "CARAMEL"},
    {"Coffee", "COFFEE"},
    {"Glass Oceans", "GLASSOCEANS"},
    {"Imaginary", "IMAGINARY"},
    {"Lilian", "LILIAN"},
    {"Liquid Sky", "LIQUIDSKY"},
    {"London Liquid Sky", "LONDONLIQUIDSKY"},
    {"McSkin", "MCSKIN"},
    {"Money Twins", "MONEYTWINS"},
    {"Office2007Black", "OFFICE2007BLACK"},
    {"Office2007Blue", "OFFICE2007BLUE"},
    {"Office2007Green", "OFFICE2007GREEN"},
    {"Office2007Pink", "OFFICE2007PINK"},
    {"Office2007Silver", "OFFICE2007SILVER"},
    {"Silver", "SILVER"},
    {"Stardust", "STARDUST"},
    {"Valentine", "VALENTINE"},
    {"Xmas2008Blue", "XMAS2008BLUE"},
    {"Pumpkin", "PUMPKIN"},
    {"DarkSide", "DARKSIDE"},
    {"Summer2008", "SUMMER2008"},
    {"Springtime", "SPRINGTIME"},
    {"DarkRoom", "DARKROOM"},
    {"Foggy", "FOGGY"},
    {"Seven", "SEVEN"},
    {"Sharp", "SHARP"},
};

// The neutral skin the programs fall back on; not offered for choice.
constexpr TSkinEntry kDefaultSkin = {"DefaultUserSkinData", "DEFAULTUSERSKINDATA"};
} // namespace

extern "C" void AssignSkinsToStringList(QStringList* aList)
{
    if (!aList)
        return;
    // A line reads, for example, "Glass Oceans=GLASSOCEANS".
    for (const TSkinEntry& skin : kSkins)
        aList->append(QString::fromLatin1(skin.Name) + '=' + QString::fromLatin1(skin.ResName));
    // Goes last, so the lines before it keep the same positions as the combo items.
    aList->append(QString::fromLatin1(kDefaultSkin.Name) + '=' +
                  QString::fromLatin1(kDefaultSkin.ResName));
}

extern "C" void AssignSkins(QComboBox* aCombo)
{
    if (!aCombo)
        return;
    // The default skin is left out here, so the list has one entry more than the combo.
    for (const TSkinEntry& skin : kSkins)
        aCombo->addItem(QString::fromLatin1(skin.Name), QString::fromLatin1(skin.ResName));
}
