#pragma once

#include "TColor.h"
#include "TDocExportInterface.h"
#include "TPDFEngine.h"
#include "TRTFEngine.h"
#include "TXHTMLEngine.h"

#include <QAction>
#include <QPrinter>
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>

class QComboBox;
class QTextCharFormat;
class QFileDialog;
class QFontComboBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataset;
class TDBRichViewEdit;
class TRichEditActions;
class TScreenTipRepository;

// The note editor: one rich-text note of a contact (a blob field of the
// current row of a notes dataset) with a word-processor ribbon, printing and
// export to PDF, RTF and HTML. Not modal; it follows the dataset's row while
// shown. "OK" does not post the row: its editor posts what was typed once the
// typing pauses (TDBRichViewEdit), and whoever posts the dataset before that
// stores the note.
//
// Every command is a QAction child named after its command (rvAction...); the
// ribbon's buttons show those actions, and the shortcuts work without them.
class TfrmEditNote : public QWidget
{
    Q_OBJECT

public:
    // aTips: the screen tips of the commands, none when null.
    explicit TfrmEditNote(const TScreenTipRepository* aTips = nullptr, QWidget* aParent = nullptr);
    ~TfrmEditNote() override;

    // Binds the editor to aFieldName of aDataSource's current row and shows
    // the window without waiting.
    void ShowEditNoteEx(TDataset* aDataSource, const QString& aFieldName);
    TDataset* DataSource() const { return FDataSource; }
    const QString& FieldName() const { return FFieldName; }

    // The colour dialog of the custom-colour buttons; clNone when cancelled.
    // By default the program's colour dialog.
    std::function<TColor(TColor)> OnSelectColor;
    // Opens a clicked link the user agreed to open (mail, web and FTP
    // addresses only); by default the desktop's handler.
    std::function<void(const QUrl&)> OnOpenLink;
    // The system's default sound for a value that cannot be applied.
    std::function<void()> OnBeep;

    // The printer of print, quick print, preview and page setup.
    QPrinter& Printer() { return FPrinter; }
    // The command of that name; null when there is none.
    QAction* Action(const QString& aName) const;

    // ---- components ----
    TDBRichViewEdit* dbRVNote;
    QTabWidget* dxRibbon;
    QFontComboBox* dxBarFontNames;
    QComboBox* dxBarComboFontSize;
    QComboBox* cxBarFontColor;
    QComboBox* cxBarParaColor;
    QToolButton* cxBarFontColorCustom;
    QToolButton* cxBarParaColorCustom;
    QPushButton* cxButton1;
    QFileDialog* sdExport;
    // The printing copy that the export renders.
    QTextDocument RVHNotes;
    TDocExportInterface gtRVNote;
    TPDFEngine gtPDFEngine1;
    TRTFEngine gtRTFEngine1;
    TXHTMLEngine gtXHTMLEngine1;

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateActions();
    void CreateRibbon();
    QAction* AddAction(const QString& aName, const QString& aCaption, const QString& aTip,
                       const QKeySequence& aShortcut, int aPicture,
                       void (TfrmEditNote::*aExecute)());
    void FormShow();
    void ClearUpdateFlags();
    // The font box's entry of aFamily, or of the font drawn in its place.
    int FontListIndex(const QString& aFamily) const;
    void dbRVNoteCurTextStyleChanged();
    bool dbRVNoteKeyPress(const QString& aText);
    void dbRVNoteJump(const QString& aTarget);
    void dxBarFontNamesChange();
    void dxBarComboFontSizeChange();
    void ApplyFontColor();
    void ApplyParaColor();
    void cxBarEditItem1PropertiesSelectCustomColor();
    void cxBarParaColorPropertiesSelectCustomColor();
    void SelectCustomColor(QComboBox* aBox, TColor aEmptyStart);
    void cxButton1Click();
    void rvActionExportPDFExecute();
    void rvActionExportRTFExecute();
    void rvActionExportHTMLExecute();
    void ExportNote(const QString& aFilter, TDocEngine* aEngine);

    // ---- commands ----
    // The caret's font size; the document's default when the text sets none.
    qreal CurrentPointSize() const;
    void MergeCharFormat(const QTextCharFormat& aFormat);
    void rvActionInsertHyperlinkExecute();
    void rvActionInsertSymbolExecute();
    void rvActionFontsExecute();
    void rvActionFontBackColorExecute();
    void rvActionFindExecute();
    void rvActionFindNextExecute();
    void rvActionReplaceExecute();
    void rvActionSaveExecute();
    void rvActionPageSetupExecute();
    void rvActionPrintPreviewExecute();
    void rvActionPrintExecute();
    void rvActionQuickPrintExecute();

    bool UpdatingCombos = false;
    bool FSettingFontColor = false;
    bool FSettingFontName = false;
    bool FSettingSuperScript = false;
    bool FSettingParaColor = false;
    TDataset* FDataSource = nullptr;
    QString FFieldName;

    // The editing commands shared with the main window's notes preview.
    const TScreenTipRepository* FTips;
    TRichEditActions* FEditActions = nullptr;
    std::map<QString, QAction*> FActions;
    QPrinter FPrinter;
    QString FFindText;
};
