#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class TSkinPictures;

// The skin choice of the options window: the skins the skin library offers
// in the combo, the preview of the one chosen, and the chosen skin put on at
// once.
class TSkinChooser
{
public:
    TSkinChooser(QComboBox* aSkins, QLabel* aPreview);
    ~TSkinChooser();

    // Reads the skins the library offers ("<skin name>=<resource name>").
    void ReadSkinList();
    void FillSkinsCombo();
    void ApplySkin(const QString& aSkinName);
    // Selects aStored, the stored skin name (the first skin when it is not
    // offered), shows its preview and puts it on.
    void ShowStoredSkin(const QString& aStored);
    // The combo's choice changed: preview and skin follow.
    void cxICBSkinsPropertiesChange();
    const QString& SkinName() const { return FSkinName; }

    // The picture routines of the preview.
    static void ClearImagePicture(QLabel* aPicture);
    static void LoadImageFromImageList(const TSkinPictures& aList, QLabel* aPicture, int aIndex);

private:
    int FindSkinItemIndex(const QString& aStored) const;
    static int SkinImageIndex(const QString& aResName);

    QComboBox* cxICBSkins;
    QLabel* cxImageSkinPreview;
    QStringList FSkinList; // "<skin name>=<resource name>"
    QString FSkinName = QStringLiteral("none");
    std::unique_ptr<TSkinPictures> FSkinPictures;
};
