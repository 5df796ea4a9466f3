#pragma once

#include "uZubUtil.h"

#include "TModalForm.h"
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TABSQuery;
class TdmABSData;
class TGridEditModel;

// Lists every tag; adds new ones (linked to the given person), renames one in
// place and deletes the selected ones with all their links to people.
// RefreshNeeded tells the caller whether the tag panels may have to reload.
class TfrmTags : public TModalForm
{
    Q_OBJECT

public:
    // aContactID: the person a new tag is put on; -1 for nobody.
    TfrmTags(TdmABSData& aData, int aContactID);
    ~TfrmTags() override;

    bool RefreshNeeded() const { return FRefreshNeeded; }
    void SetRefreshNeeded(bool aValue) { FRefreshNeeded = aValue; }
    int ContactID() const { return FContactID; }
    void SetContactID(int aValue) { FContactID = aValue; }

    QTableView* View() const { return tvAllTags; }

    // Deletes the tags of the ids collected by the last "Delete" and their
    // links to people, in one transaction.
    void DeleteTags();

private:
    TdmABSData& FData;
    void FormShow() override;
    void tvAllTagsSelectionChanged();
    void cxBtnAddTagClick();
    void cxBtnRenameTagClick();
    void cxBtnDeleteTagsClick();
    void cxGridAllTagsExit();
    void FocusChanged(QWidget* aOld, QWidget* aNow);
    int NameColumn() const;

    QGroupBox* dxLCGrpTags;
    QLabel* cxImgTags;
    QLabel* cxLBLIntro;
    QWidget* cxGridAllTags;
    QTableView* tvAllTags;
    TGridEditModel* FModel;
    QGroupBox* dxLCGrpActions;
    QPushButton* cxBtnAddTag;
    QPushButton* cxBtnRenameTag;
    QPushButton* cxBtnDeleteTags;
    QPushButton* cxBtnOK;
    std::unique_ptr<TABSQuery> qryDeleteTags;

    TIntArray FIDArr;
    bool FRefreshNeeded = false;
    int FContactID = -1;
    bool FRenaming = false;
};

// Shows the tags dialog for aContactID; RefreshNeeded tells, whatever button
// closed it, whether a tag was added, a rename started or tags were deleted.
void ShowTagsDialog(TdmABSData& aData, int aContactID, bool& RefreshNeeded);
