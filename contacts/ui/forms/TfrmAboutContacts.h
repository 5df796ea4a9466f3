#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TLinkLabel;
class TdmABSData;
class TdmZubOptions;

// The about box: version, licence, the maker's contact details and, for
// support, where the program keeps its files. One instance lives for the
// program's life; the "About" commands show it without making it modal,
// "OK" or the close button hide it, and every showing fills it anew from the
// options and the backup folder of the database module.
class TfrmAboutContacts : public QDialog
{
    Q_OBJECT

public:
    // aOptions: the folders and names it shows; empty when null.
    // aData: the backups it lists; none when null.
    TfrmAboutContacts(TdmZubOptions* aOptions, TdmABSData* aData, QWidget* aParent = nullptr);

    // Opens a link target (a web address or "mailto:" and an address) with
    // the desktop's handler, without waiting for it; false when the desktop
    // has no program for it, which the box then says. Replaceable, so that
    // tests see the target instead of opening it.
    std::function<bool(const QString& aTarget)> OnShellOpen;

    QTabWidget* pgcAbout;
    QLabel* aslVersion;
    QPlainTextEdit* memLicence;
    TLinkLabel* cxLabel5;
    QLineEdit* edtDeveloper;
    QLineEdit* edtProjectManager;
    TLinkLabel* cxLblQorSupportMail;
    QLabel* lblForum;
    TLinkLabel* cxLblQorForum;
    TLinkLabel* cxImage2;
    QLineEdit* edtApplication;
    QLineEdit* edtData;
    QLineEdit* edtBackup;
    QLineEdit* edtDatabase;
    QLineEdit* edtLastBackupDatabase;
    QPlainTextEdit* memBackupDatabases;
    QLineEdit* edtSkinName;
    TLinkLabel* cxLblQorWeb;
    QPushButton* cxBtnOK;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormShow();
    void FillApplicationData();
    void cxBtnOKClick();
    void cxLblQorWebClick();
    void cxLblQorSupportMailClick();
    void cxLabel5Click();
    void cxLblQorForumClick();
    void cxImage2Click();
    void ShellOpen(const QString& aTarget);

    QWidget* BuildAboutPage();
    QWidget* BuildCreditsPage();
    QWidget* BuildApplicationDataPage();

    TdmZubOptions* FOptions;
    TdmABSData* FData;
    bool FCentred = false;
};
