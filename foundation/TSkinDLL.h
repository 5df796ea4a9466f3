#pragma once

#include "EQorException.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <memory>
#include <stdexcept>

class QComboBox;
class QObject;

// Exports of the skins library, looked up by name.
using TAssignSkinsToStringList = void (*)(QStringList* aSL);
using TAssignSkinsProc = void (*)(QComboBox* aCombo);
using TJexFindResource = const void* (*)(const char* aType, const char* aName, std::size_t* aSize);

// The resource error: the loaded library holds no resource of that name.
class EResNotFound : public EQorException
{
public:
    explicit EResNotFound(const QString& aResName)
        : EQorException("Resource " + aResName + " not found"), FResName(aResName)
    {
    }
    const QString& ResName() const { return FResName; }

private:
    QString FResName;
};

// The name under which the programs' skin controllers use the loaded skin.
inline constexpr char kUserSkinName[] = "UserSkin";

// The one loader of the skins library "JexSkins.dll" of a process (see
// SkinDLL): lists the library's skins and applies one of them to the running
// application as style sheet and palette. It keeps the loaded skin's name and
// named colours, so it is also the skin controller that GetSkinColor reads.
// GUI thread only.
class TSkinDLL
{
public:
    // Loads the library file aLibraryFile (a full file name). A library that
    // does not load leaves DllLoaded false and every export unused.
    explicit TSkinDLL(const QString& aLibraryFile);
    ~TSkinDLL();
    TSkinDLL(const TSkinDLL&) = delete;
    TSkinDLL& operator=(const TSkinDLL&) = delete;

    bool DllLoaded() const { return FSkinsDLL != nullptr; }
    // The module handle; null when loading failed.
    void* Handle() const { return FSkinsDLL.get(); }

    // Adds the library's "<skin name>=<resource name>" lines to aSL; nothing
    // without the library's export.
    void AssignSkinsToStringList(QStringList* aSL) const;
    // Applies the skin SkinName (letter case ignored) of the resource ResName of
    // type "DXSKINS"; nothing when either name is empty or the resource holds no
    // skin of that name. Raises EResNotFound when there is no such resource.
    void DoLoadSkin(const QString& SkinName, const QString& ResName);
    // DoLoadSkin, only when the library offers "AssignSkins".
    void LoadSkin(const QString& SkinName, const QString& ResName);
    // The same with variants; a null value counts as the empty string.
    void LoadSkin(const QVariant& SkinName, const QVariant& ResName);
    // Fills icb with the library's skins and loads the skin of every item the
    // user picks; selects the item described as SkinName (letter case ignored).
    void AssignSkinImageComboBox(QComboBox* icb, const QString& SkinName);
    // Loads the skin of the combo box Sender's current item (text and data).
    void OnSkinImageComboBoxEditValueChanged(QObject* Sender);

    // Name of the skin applied last; empty before the first.
    QString SkinName() const { return FSkinName; }
    // The named colour of the applied skin; false when there is none.
    bool FindSkinColor(const QString& aColorName, QColor& aColor) const;

private:
    std::unique_ptr<void, int (*)(void*)> FSkinsDLL;
    TAssignSkinsProc FAssignSkinsProc = nullptr;
    TAssignSkinsToStringList FAssignSkinsToStringList = nullptr;
    TJexFindResource FFindResource = nullptr;
    QString FSkinName;
    QHash<QString, QColor> FSkinColors;
};

// The process's loader, created on the first call and freed at process end.
// It loads "JexSkins.dll" from the program folder, whatever the environment
// says (the build puts a copy beside the test programs).
TSkinDLL* SkinDLL();

// The colour ColorName of the skin that Controller applied; the system's
// button-face colour when no skin is applied or it has no colour of that name.
QColor GetSkinColor(const TSkinDLL& Controller, const QString& ColorName);
