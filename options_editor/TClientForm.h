#pragma once

#include "TCommandLine.h"
#include "TOptionPageBuilder.h"
#include "uInstanceMessages.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TGridModel;
class TMemDataModel;
class TSkinChooser;
class TdmClient;

// The options editor's one window: the option pages its command line asks
// for, every field of the four option records, the skin choice and the
// phones, trunks, cities and countries grids. It has no OK or Cancel:
// closing it stores everything through the data module. The single-instance
// rule is the start-up's; a running window answers its messages through
// HandleInstanceMessage.
class TClientForm : public QMainWindow
{
    Q_OBJECT

public:
    // The window class a second start looks for.
    static inline const QString MainFormClassName = QStringLiteral("TQorOptionsViewClass666");

    // aCommandLine: the whole command-line text, the program file name first
    // (TCommandLine::GetProcessCommandLine for the running program).
    TClientForm(TdmClient& aData, const QString& aCommandLine, QWidget* aParent = nullptr);
    ~TClientForm() override;

    // A starting instance's message: 1038 is answered 0 (no second
    // instance); 1037 applies the command line it carries.
    qint32 HandleInstanceMessage(const TInstanceMessage& aMessage);

    // True once a command line named no page: the window ends without storing.
    bool Terminated() const { return FTerminated; }
    // The option page shown, or the title page "dxDockPanelNatpis".
    QWidget* VisiblePage() const;
    bool NoPageVisible() const;
    const QString& SkinName() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    // Building the window.
    void BuildNavigation(QVBoxLayout* aLayout);
    // The option page of the navigation item aPage with its caption bar,
    // outer group and picture; returns the outer group.
    QWidget* NewPage(int aPage);
    void BuildCommonPage();
    void BuildCDRPage();
    void BuildAsteriskPage();
    void BuildConnectionPage();
    void BuildDialPlanPage();
    void BuildPhonesPage();
    void BuildTrunksPage();
    void BuildLocalPage();
    void BuildCountriesPage();
    void BuildTitlePage();

    // The handlers.
    void FormShow();
    // Stores everything; false when the user keeps the window open after a
    // failed store.
    bool FormClose();
    enum class TStoreAnswer
    {
        TryAgain,
        CloseWithoutSaving,
        KeepEditing
    };
    TStoreAnswer AskAfterFailedStore(const QString& aReason);
    // Tells why the field's value cannot be stored and takes the user to it.
    void RefuseField(QLineEdit* aEditor, const QString& aMessage);
    void ShowPage(QWidget* aPage);
    void actManagerPhonesExecute();
    void actManagerLocalExecute();
    void actManagerCountriesExecute();
    // A "Set Selected ..." button acts on its grid's current row: the first
    // row becomes current when there is none, and the button is enabled
    // exactly while a row is current.
    void FollowCurrentRow(QTableView* aGrid, QPushButton* aButton);
    void ConnectRowButton(QTableView* aGrid, QPushButton* aButton);
    void dxDockPanelClose();
    void dxDockSiteMainVisibleChanged();
    void cxBtnSelectCountryClick();
    void cxBtnSetDefaultPhoneChannelClick();
    void cxBtnSetLocalPrefixClick();

    void ApplyCommandLine();
    void ApplyPageSwitches();
    // Whether the command line shows any page (none given: all of them).
    static bool NamesAPage(const TCommandLine& aCommandLine);
    void LoadEditors();
    void StoreEditors();
    void HideAllPages();
    void Terminate();

    TdmClient& FData;
    QString FInitialCommandLine;
    std::unique_ptr<TCommandLine> FCommandLine;
    TOptionPageBuilder FFields;
    std::unique_ptr<TSkinChooser> FSkins;
    bool FShown = false;
    bool FClosed = false;
    bool FStoring = false;
    bool FTerminated = false;

    QStackedWidget* dxDockSiteMain = nullptr;
    QWidget* dxDockPanelNatpis = nullptr;
    QList<QWidget*> FPages; // the nine option pages, in the order of the actions
    QGroupBox* nbgGeneral = nullptr;
    QGroupBox* nbgManager = nullptr;
    QList<QAction*> FActions;
    QList<QToolButton*> FItems;
    QActionGroup* FActionGroup = nullptr;
    QGroupBox* lcgSearchBar = nullptr;
    QComboBox* cxICBSkins = nullptr;
    QLabel* cxImageSkinPreview = nullptr;
    QLineEdit* cxTEManagerPhoneChannel = nullptr;
    QLineEdit* cxTEManagerLocalPrefix = nullptr;
    QLineEdit* cxTEManagerCountryCode = nullptr;
    QLineEdit* cxTEManagerCountryShortCode = nullptr;
    QPushButton* cxBtnSelectCountry = nullptr;
    QPushButton* cxBtnSetLocalPrefix = nullptr;
    QPushButton* cxBtnSetDefaultPhoneChannel = nullptr;
    QTableView* tvPhones = nullptr;
    QTableView* tvTrunks = nullptr;
    QTableView* tvCities = nullptr;
    QTableView* tvCountries = nullptr;
    TMemDataModel* FPhonesModel = nullptr;
    TMemDataModel* FTrunksModel = nullptr;
    TGridModel* FCitiesModel = nullptr;
    TGridModel* FCountriesModel = nullptr;
};
