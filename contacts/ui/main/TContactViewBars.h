#pragma once

#include <QAction>
#include <QObject>

class QIcon;
class QLabel;
class QStatusBar;
class QToolButton;
class TKeyboardStatePanel;
class TRibbon;
class TfrmContactView;

// The window's commands (alContacts), the ribbon that shows them and the
// status bar with the counts, the move buttons, the filter states and the
// keyboard state. The commands' handlers are connected by whoever runs them.
class TContactViewBars : public QObject
{
    Q_OBJECT

public:
    // Makes the commands and the ribbon; the status bar follows with CreateStatusBar.
    explicit TContactViewBars(TfrmContactView& aView);

    void CreateStatusBar();
    // A command picture in its sizes, normal, under the mouse and disabled.
    QIcon CommandIcon(int aPicture) const;
    QList<QAction*> alContacts() const;
    // The commands follow the window's state.
    void alContactsUpdate();

    void ShowCounts(int aDataCount, int aViewCount);
    // Zero-based numbers of the focused card, -1 without one.
    void ShowContactNo(int aDataNo, int aViewNo);
    void ShowTagFilterState(bool aOn, const QString& aCategoryName);
    void ShowTypingFilterState(bool aOn, const QString& aTyped);

    // ---- components ----
    TRibbon* dxRibbonContacts;
    QStatusBar* dxRSBMain;
    QLabel* dxBSCount;
    QLabel* dxBSCurrentContactNo;
    QLabel* dxBSViewCount;
    QLabel* dxBSViewNo;
    QToolButton* dxBSFilterTag;
    QLabel* dxBSTagText;
    QToolButton* dxBSTyping;
    QLabel* dxBSTypingText;
    TKeyboardStatePanel* dxKeyboardState;

    // alContacts
    QAction actContactNew;
    QAction actContactDelete;
    QAction actContactFirst;
    QAction actContactPrev;
    QAction actContactNext;
    QAction actContactLast;
    QAction actImportOutlookEx;
    QAction actExportOutlookEx;
    QAction actCities;
    QAction actStates;
    QAction actCompanies;
    QAction actTags;
    QAction actShowSearchBar;
    QAction actHideSearchBar;
    QAction actOptions;
    QAction actAdmin;
    QAction actAboutContacts;
    QAction actExit;
    QAction actDBBackup;
    QAction actDBRestore;
    QAction actDBRepair;
    QAction actDBCompact;
    QAction actDBRestoreEmpty;
    QAction actPrintCurrent;
    QAction actPrintAll;

private:
    void CreateActions();
    void CreateRibbon();

    TfrmContactView& FView;
};
