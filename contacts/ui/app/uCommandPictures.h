#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's command pictures, from the icon theme the programs carry
// (uThemePictures): each index is one command, the same in every size and
// state, so the image lists of the application module hold them in this
// order. The tray icons and the placeholder photo of a new contact are here
// too.

enum TPictureState
{
    psNormal,
    psHot, // under the mouse
    psDisabled
};

// The commands, by their index in the image lists. The note editor's commands
// come first (0..40), then the main window's (41..59, 78..111), and the
// contact report window's (60..77).
enum TCommandPicture
{
    // note editor
    cpCut,
    cpCopy,
    cpPaste,
    cpUndo,
    cpRedo,
    cpBold,
    cpItalic,
    cpUnderline,
    cpSuperscript,
    cpSubscript,
    cpStrikeOut,
    cpOverline,
    cpSpecialCharacters,
    cpAlignLeft,
    cpAlignRight,
    cpJustify,
    cpAlignCenter,
    cpBullets,
    cpNumbering,
    cpIndentIncrease,
    cpIndentDecrease,
    cpInsertPicture,
    cpInsertLine,
    cpPageSetup,
    cpPrintPreview,
    cpPrint,
    cpQuickPrint,
    cpExportPDF,
    cpExportRTF,
    cpExportHTML,
    cpSave,
    cpFind,
    cpFindNext,
    cpReplace,
    cpSelectAll,
    cpFont,
    cpFontGrow,
    cpFontShrink,
    cpTextBackColor,
    cpHyperlink,
    cpSymbol,
    // main window
    cpContactNew,
    cpContactDelete,
    cpContactFirst,
    cpContactPrevious,
    cpContactNext,
    cpContactLast,
    cpImportOutlook,
    cpExportOutlook,
    cpCities,
    cpStates,
    cpCompanies,
    cpTags,
    cpShowSearchBar,
    cpHideSearchBar,
    cpOptions,
    cpAdministration,
    cpAbout,
    cpExit,
    cpPrintCurrent,
    // contact report window
    cpReportDetails,
    cpReportNumbers,
    cpReportNetLinks,
    cpReportAddresses,
    cpReportView,
    cpReportPreview,
    cpReportPrint,
    cpReportQuickPrint,
    cpReportPDF,
    cpReportHTML,
    cpReportRTF,
    cpReportSave,
    cpReportLoad,
    cpReportClose,
    cpReportFirstPage,
    cpReportPreviousPage,
    cpReportNextPage,
    cpReportLastPage,
    // main window, continued
    cpPrintAll,
    cpBackupDatabase,
    cpRestoreDatabase,
    cpRepairDatabase,
    cpCompactDatabase,
    cpEmptyDatabase,
    cpFilterTag,
    cpTypingFilter,
    cpChangePicture,
    cpCompanyAdd,
    cpCompanyRemove,
    cpNoteNew,
    cpNoteEdit,
    cpNoteDelete,
    cpDial,
    cpSendMail,
    cpOpenLink,
    cpMap,
    cpContacts,
    cpAddressBook,
    cpRefresh,
    cpTagAdd,
    cpTagRemove,
    cpClear,
    cpOk,
    cpCancel,
    cpHelp,
    cpBirthday,
    cpPhone,
    cpMail,
    cpNotes,
    cpCountries,
    cpClose,
    cpFavorite,
    cpCommandPictureCount
};

// The picture of command aIndex (a TCommandPicture), aSize pixels square, in
// state aState: the theme's picture, brighter under the mouse, grey and faint
// when disabled. A null image for an index out of range.
QImage CommandPicture(int aIndex, int aSize, TPictureState aState);
// The command's name, the enumerator without its "cp" ("ContactNew"); empty
// for an index out of range.
QString CommandPictureName(int aIndex);
// The index of the command named aName (letter case ignored); -1 for none.
int CommandPictureIndex(const QString& aName);
// aPicture as it shows in state aState.
QImage StatePicture(const QImage& aPicture, TPictureState aState);

// The tray icon of state aState (0..2), 16 pixels: the program's address book,
// then the same under the mouse and disabled.
QImage TrayPicture(int aState);
// The 64 by 64 placeholder photo (a head and shoulders outline) as PNG with
// an alpha channel.
QByteArray AnonContactPng();
