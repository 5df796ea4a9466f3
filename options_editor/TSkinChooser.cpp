/*
 * Lets the user pick a skin from a combo box, shows its preview and loads it at once. ReadSkinList
 * must run before FillSkinsCombo, which needs both the list of skins and the picture source made
 * there. Each combo entry then carries its resource name and picture index, from which
 * cxICBSkinsPropertiesChange works. ApplySkin loads a skin by name from the list alone, without
 * touching the combo box or the preview.
 */
#include "TSkinChooser.h"

#include "TQorApplication.h"
#include "TSkinDLL.h"
#include "TSkinPictures.h"
#include "uZubConsts.h"

#include <QComboBox>
#include <QLabel>

TSkinChooser::TSkinChooser(QComboBox* aSkins, QLabel* aPreview)
    : cxICBSkins(aSkins), cxImageSkinPreview(aPreview)
{
}

TSkinChooser::~TSkinChooser() = default;

void TSkinChooser::ReadSkinList()
{
    FSkinList.clear();
    if (TSkinDLL* skins = SkinDLL())
    {
        skins->AssignSkinsToStringList(&FSkinList);
        FSkinPictures = std::make_unique<TSkinPictures>(skins);
    }
    else
        FSkinPictures = std::make_unique<TSkinPictures>(nullptr);
}

int TSkinChooser::SkinImageIndex(const QString& aResName)
{
    return IndexOfSkinName(aResName);
}

void TSkinChooser::FillSkinsCombo()
{
    // Without the blocker, clearing and refilling would signal changes of selection and could load
    // skins along the way.
    const QSignalBlocker blocker(cxICBSkins);
    cxICBSkins->clear();
    for (const QString& line : FSkinList)
    {
        // A line has the form name=resource: "Blue=BLUE_RES" gives "Blue" and "BLUE_RES". Without
        // an equals sign the whole line is the name and the resource stays empty.
        const qsizetype equals = line.indexOf('=');
        const QString name = equals < 0 ? line : line.left(equals);
        const QString resName = equals < 0 ? QString() : line.mid(equals + 1);
        if (name == QLatin1String("DefaultUserSkinData") ||
            resName == QLatin1String("DEFAULTUSERSKINDATA"))
            continue;
        const int imageIndex = SkinImageIndex(resName);
        cxICBSkins->addItem(QIcon(FSkinPictures->Picture(imageIndex, TSkinPictures::spSmall)), name,
                            resName);
        // The default data role already holds the resource name, so the picture index goes into a
        // role of its own.
        cxICBSkins->setItemData(cxICBSkins->count() - 1, imageIndex, Qt::UserRole + 1);
    }
}

void TSkinChooser::ApplySkin(const QString& aSkinName)
{
    for (const QString& line : FSkinList)
    {
        const qsizetype equals = line.indexOf('=');
        // The name must match exactly, including case; a name not in the list leaves the current
        // skin alone.
        if (equals < 0 || line.left(equals) != aSkinName)
            continue;
        try
        {
            SkinDLL()->DoLoadSkin(aSkinName, line.mid(equals + 1));
        }
        catch (const std::exception&)
        {
            // A skin the library cannot give keeps the look in use.
        }
        return;
    }
}

// Falls back to the first entry for an empty, "none" or unknown name, so 0 does not prove that the
// name was found.
int TSkinChooser::FindSkinItemIndex(const QString& aStored) const
{
    if (aStored.isEmpty() || aStored == QLatin1String("none"))
        return 0;
    for (int i = 0; i < cxICBSkins->count(); ++i)
    {
        if (cxICBSkins->itemText(i) == aStored)
            return i;
    }
    return 0;
}

void TSkinChooser::ShowStoredSkin(const QString& aStored)
{
    const int skinIndex = FindSkinItemIndex(aStored);
    {
        const QSignalBlocker blocker(cxICBSkins);
        cxICBSkins->setCurrentIndex(cxICBSkins->count() > 0 ? skinIndex : -1);
    }
    // Called directly because the signals were blocked; this way the skin loads once, even if the
    // index did not change.
    cxICBSkinsPropertiesChange();
}

void TSkinChooser::cxICBSkinsPropertiesChange()
{
    if (cxICBSkins->count() == 0)
        return;
    // With no selection the index is -1, and the first entry is taken instead.
    const int index = qMax(0, cxICBSkins->currentIndex());
    const int imageIndex = cxICBSkins->itemData(index, Qt::UserRole + 1).toInt();
    // A negative picture index means there is no preview to show, so the previous skin's picture
    // is removed.
    if (imageIndex < 0)
        ClearImagePicture(cxImageSkinPreview);
    else
        LoadImageFromImageList(*FSkinPictures, cxImageSkinPreview, imageIndex);
    FSkinName = cxICBSkins->itemText(index);
    try
    {
        SkinDLL()->DoLoadSkin(FSkinName, cxICBSkins->itemData(index).toString());
    }
    catch (const std::exception&)
    {
        // Unlike in ApplySkin, a failed load is reported here; FSkinName already holds the chosen
        // name by then.
        TQorApplication::HandleException(QStringLiteral("cxICBSkinsPropertiesChange"),
                                         std::current_exception());
    }
}

void TSkinChooser::ClearImagePicture(QLabel* aPicture)
{
    if (aPicture)
        aPicture->setPixmap(QPixmap());
}

void TSkinChooser::LoadImageFromImageList(const TSkinPictures& aList, QLabel* aPicture, int aIndex)
{
    if (aPicture)
        aPicture->setPixmap(aList.Picture(aIndex, TSkinPictures::spPreview));
}
