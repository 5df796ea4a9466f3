#pragma once

#include <QString>
#include <array>
#include <functional>

class QWidget;

// Kinds of database operation, in the order the operation window's pictures
// and titles follow.
enum TDBOperation
{
    dboRepair,
    dboCompact,
    dboBackup,
    dboQuickBackup,
    dboRestore,
    dboRestoreEmpty,
    dboCopyTable
};

// The work routine that the modal progress window runs once it is shown;
// Sender is that window, which takes the progress and tells about Cancel.
using TDefinedProgressCallback = std::function<void(QWidget* Sender)>;

// Resource names of the skins in the skins library. The position is the index
// of the skin's picture, so the order is fixed (not alphabetical after 19).
// clang-format off
inline constexpr std::array<const char*, 28> SkinNames = {
    /*  0 */ "BLACK", "BLUE", "CARAMEL", "COFFEE", "GLASSOCEANS",
    /*  5 */ "IMAGINARY", "LILIAN", "LIQUIDSKY", "LONDONLIQUIDSKY", "MCSKIN",
    /* 10 */ "MONEYTWINS", "OFFICE2007BLACK", "OFFICE2007BLUE", "OFFICE2007GREEN", "OFFICE2007PINK",
    /* 15 */ "OFFICE2007SILVER", "SILVER", "STARDUST", "VALENTINE", "XMAS2008BLUE",
    /* 20 */ "PUMPKIN", "DARKSIDE", "SUMMER2008", "SPRINGTIME", "DARKROOM",
    /* 25 */ "FOGGY", "SEVEN", "SHARP"};
// clang-format on

// Position of a resource name in SkinNames, compared exactly; -1 when absent.
int IndexOfSkinName(const QString& aResName);
