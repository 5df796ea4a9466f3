#pragma once

#include "uZubUtil.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>

class QGroupBox;
class QLineEdit;
class QListView;
class QModelIndex;
class TContactCardDelegate;
class TContactCardsFilter;
class TDatasetModel;
class TfrmContactView;

// The contact cards with their typing filter and the tag filter: the cards'
// model over the contacts table, the focused card that makes a contact
// current, the counts and numbers of the shown and stored cards, and finding
// a contact's card.
class TContactViewCards : public QObject
{
    Q_OBJECT

public:
    explicit TContactViewCards(TfrmContactView& aView);

    // Binds the cards to the contacts table of the database module.
    void BindContactCards();

    bool FilterTagActive() const { return FCategoryID != -1; }
    bool FilterNameCompanyActive() const { return !FNameCompany.isEmpty(); }
    bool AnyFilterActive() const { return FilterTagActive() || FilterNameCompanyActive(); }
    int ViewContactsCount() const;
    // Zero-based; -1 without a focused card.
    int ViewContactNo() const;
    int DataContactsCount() const;
    int DataContactNo() const;
    // Ids of the shown cards in view order.
    TIntArray ViewContactIds() const;
    // The shown row of the contacts table's row aDataRow, -1 when not shown.
    int ViewRowOfDataRow(int aDataRow) const;
    // True while a contact card is focused.
    bool ContactFocused() const { return FFocusedContactRecord.isValid(); }

    void ApplyFilters();
    void ClearAllFilters();
    // The tag filter of the tag chart: aCategoryID -1 switches it off.
    void SetTagFilter(int aCategoryID, const QString& aCategoryName);
    // The typing filter reads every card's texts once, a few at a time while
    // the program is idle.
    void PrepareTypingFilter() { FPrepareFilter.start(); }
    void FocusFirstContact();
    void FocusContactRow(int aRow);
    // Focuses the card of aContactID, clearing the filters that hide it;
    // reports a contact that has no card under aShownName.
    void ShowContactOrReport(int aContactID, const QString& aShownName);

    // ---- components ----
    QGroupBox* dxDockPanelContactCards;
    QLineEdit* beContacts;
    QListView* tvContactCards;

private:
    void ScrollToFocusedCard();
    void tvContactCardsFocusedRecordChanged(const QModelIndex& aCurrent);
    // The focused card follows the contacts table's current row.
    void SyncFocusedCard();
    void AddTagFilter();
    void beContactsChange(const QString& aText);
    // The id of the contacts table's row aSourceRow, read from its key.
    int ContactIdOfRow(int aSourceRow) const;
    // Row of the shown card with that id, -1 when none.
    int FindShownContact(int aContactID) const;

    TfrmContactView& FView;
    int FCategoryID = -1;
    QString FCategoryName;
    QString FNameCompany;
    // Clearing the typing filter's box is no typing.
    bool FClearing = false;
    QPersistentModelIndex FFocusedContactRecord;
    TDatasetModel* FContactsModel = nullptr;
    TContactCardsFilter* FCardsFilter = nullptr;
    TContactCardDelegate* FCardDelegate = nullptr;
    QTimer FPrepareFilter;
};
