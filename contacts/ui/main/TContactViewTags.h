#pragma once

#include "uPaneltags.h"

#include <QObject>
#include <QString>
#include <functional>

class QGroupBox;
class QIcon;
class QMenu;
class QPushButton;
class QScrollArea;
class TContactPanel;
class TImageList;
class TTagCloud;
class TTagPanel;
class TfrmContactView;

// The tag cloud of all tags, which sets the tag filter, and the tag panel of
// the current contact with its buttons and menus, which change the contact's
// tag links.
class TContactViewTags : public QObject
{
    Q_OBJECT

public:
    // aContactPanel holds the tag panel; aAddTagsIcon is the Add Tags button's picture.
    TContactViewTags(TfrmContactView& aView, TContactPanel& aContactPanel,
                     const QIcon& aAddTagsIcon);
    ~TContactViewTags() override;

    void RefreshTagChart();
    // The tag buttons of aContactID (-1: none) and the tags it does not carry.
    void LoadContactTags(int aContactID);
    // Colour and count of the chart's word aName; clNone and 0 when absent.
    void FindTagInChart(const QString& aName, int& aColor, int& aCount) const;
    void EditContactTags();
    // Message 1166: a command of the tag menus (aCommand) with its tag id.
    void WMTagMenuCommand(int aCommand, int aTagID);
    const TTagArray& RemainingTags() const { return arrRemainingTags; }
    // The chart's word under the mouse, -1 for none.
    int SelectedTag() const { return FSelectedTag; }
    void ClearSelectedTag() { FSelectedTag = -1; }
    // The panel shows the tags of aContactID (-1: none).
    void SetContact(int aContactID);
    // No contact's tags are loaded.
    void Reset();
    void ResetTagFilterCaptions();
    void ShowTagFilterCaptions(const QString& aCategoryName);

    // ---- components ----
    QGroupBox* dxDockPanelTags;
    TTagCloud* dbChTags;
    // Holds the cloud, which scrolls there when its words need more height.
    QScrollArea* dbChTagsSite;
    QPushButton* cxBtnClearTags;
    TTagPanel* pnlTags;
    QPushButton* cxBtnAddTags;
    QMenu* popTags;
    TImageList* cxILPopupTags;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void LayoutTagPanel();
    void ShowAddTagsButton();
    void HideAddTagsButton();
    void ShowTagButtonMenu(QObject* aSender);
    void cxBtnAddTagsClick();
    void ToggleContactTag(int aTagID);
    void AddNewTagToContact();
    // A link change of the current contact; reports its errors and
    // refreshes the chart and the buttons.
    void ChangeTagLinks(const std::function<void(int aContactID)>& aChange);

    TfrmContactView& FView;
    int FSelectedTag = -1;
    bool FPanelHasTags = false;
    QList<TOneTagRec> arrRemainingTags;
};
