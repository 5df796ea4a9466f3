#pragma once

#include "TDocExportInterface.h"
#include "TPDFEngine.h"
#include "TRTFEngine.h"
#include "TXHTMLEngine.h"
#include "uZubUtil.h"

#include <QAction>
#include <QDialog>
#include <QTextDocument>
#include <functional>
#include <memory>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;
class QSlider;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QWidget;
class TContactReportBuilder;
class TScreenTipRepository;
class TdmABSData;

// The contact report window: builds a printable document about one contact or
// a list of contacts, shows it as a document or as a page preview, prints it,
// saves and loads it as a report file (".rvf") and exports it to PDF, HTML or
// RTF. Commands are actions found by their object names. The database module
// aData must exist while the window does; screen tips come from the
// application module's tips when they are given.
class TFrmPrintToRV : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmPrintToRV(TdmABSData& aData, const TScreenTipRepository* aTips = nullptr,
                           QWidget* aParent = nullptr);
    ~TFrmPrintToRV() override;

    // The contacts of a list report, in report order; empty for one contact.
    TIntArray ContactIDS() const { return FContactIDS; }
    void SetContactIDS(const TIntArray& aValue) { FContactIDS = aValue; }
    // The contact of a one-contact report; -1 for none.
    int ContactID() const { return FContactID; }
    void SetContactID(int aValue) { FContactID = aValue; }
    // At least one of the four section buttons is checked.
    bool SomeSelected() const { return GetSomeSelected(); }
    bool GetSomeSelected() const;

    // Printing goes through these two hooks so that it can be watched without
    // a printer. OnPrintDialog asks for printer, range and copies (default:
    // the print dialog) and returns false when cancelled; OnPrintDocument
    // prints the document on the printer as set up (default: the document's
    // own printing, which honours the printer's page range and copies).
    std::function<bool(QPrinter& aPrinter)> OnPrintDialog;
    std::function<void(const QTextDocument& aDocument, QPrinter& aPrinter)> OnPrintDocument;

    // ---- components ----
    QTabWidget* pcMainView;
    QWidget* tsView;
    QWidget* tsPrintPreview;
    QTextEdit* rvOne;
    QPrintPreviewWidget* RVPrintPreview1;
    std::unique_ptr<QPrinter> RVPrintRep;
    QToolBar* tbrPreview;
    QSlider* cxTrBPercent;
    QLineEdit* dxBEdPageNo;
    QLabel* dxBSPagesTotal;
    QFileDialog* sdExport;
    QFileDialog* odLoad;
    QTextDocument RVReportHelper1;
    TDocExportInterface gtRVNote;
    TPDFEngine gtPDFEngine1;
    TRTFEngine gtRTFEngine1;
    TXHTMLEngine gtXHTMLEngine1;

    QAction actDetails;
    QAction actNumbers;
    QAction actNetstuff;
    QAction actAddresses;
    QAction actReport;
    QAction actPreview;
    QAction actPrint;
    QAction actQuickPrint;
    QAction actExportPDF;
    QAction actExportHTML;
    QAction actExportRTF;
    QAction actSave;
    QAction actFileLoad;
    QAction actClose;
    QAction actPageFirst;
    QAction actPagePrev;
    QAction actPageNext;
    QAction actPageLast;

    // Brings the enabled state of the commands up to date.
    void alRVPrintUpdate();
    // The builder behind the document (sections follow the section buttons).
    TContactReportBuilder& Builder() { return *FBuilder; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void CreateRibbon(QWidget* aRibbonTab);
    void CreatePreviewBar();
    void FormShow();
    void pcMainViewChange();
    void RebuildReport();
    void BuildSingleReport();
    void BuildListReport();
    void BuildListReportProc(QWidget* aSender);
    void RefreshPreview();
    void ShowPage(int aPage);
    void ExportReport(const QString& aFilter, TDocEngine* aEngine);

    void actSectionExecute();
    void actReportExecute();
    void actPreviewExecute();
    void actPageFirstExecute();
    void actPagePrevExecute();
    void actPageNextExecute();
    void actPageLastExecute();
    void actPrintExecute();
    void actQuickPrintExecute();
    void actSaveExecute();
    void actFileLoadExecute();
    void cxTrBPercentPropertiesChange();
    void RVPrintPreview1ZoomChanged();
    void dxBEdPageNoChange();

    TIntArray FContactIDS;
    int FContactID = -1;
    std::unique_ptr<TContactReportBuilder> FBuilder;
    bool FShown = false;
    // Set while the window itself moves the zoom bar or the page edit.
    bool FSyncing = false;
};

// Shows the report window modally for one contact (aContactIDs empty) or for
// the list aContactIDs (a non-empty list wins) and returns its result; aTips
// as for the window.
int ShowPrintContacts(TdmABSData& aData, const TScreenTipRepository* aTips, int aContactID,
                      const TIntArray& aContactIDs);
