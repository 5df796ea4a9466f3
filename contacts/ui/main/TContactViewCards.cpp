#include "TContactViewCards.h"

#include "TABSReadBatch.h"
#include "TContactCardDelegate.h"
#include "TContactCardsFilter.h"
#include "TContactTags.h"
#include "TContactViewBars.h"
#include "TContactViewTags.h"
#include "TDatasetModel.h"
#include "TSearchCache.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TfrmShowError.h"
#include "uCommandPictures.h"
#include "uFieldIndex.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <optional>

namespace
{
// How long the cards' texts are read at a time while the program is idle: a
// key stroke in any window may wait for one such step (and a row more), so
// a step is short beside what a key stroke may take.
constexpr qint64 PrepareStepNs = 1'000'000;
// How often the preparing looks again whether the search cache's build has
// written its table.
constexpr int PrepareAgainMs = 100;

} // namespace

TContactViewCards::TContactViewCards(TfrmContactView& aView) : QObject(&aView), FView(aView)
{
    dxDockPanelContactCards = new QGroupBox(QStringLiteral("Contacts"));
    dxDockPanelContactCards->setObjectName(QStringLiteral("dxDockPanelContactCards"));
    auto* cards = new QVBoxLayout(dxDockPanelContactCards);
    cards->setContentsMargins(2, 2, 2, 2);
    beContacts = new QLineEdit;
    beContacts->setObjectName(QStringLiteral("beContacts"));
    beContacts->setClearButtonEnabled(true);
    beContacts->addAction(QIcon(QPixmap::fromImage(CommandPicture(cpTypingFilter, 16, psNormal))),
                          QLineEdit::LeadingPosition);
    connect(beContacts, &QLineEdit::textChanged, this, &TContactViewCards::beContactsChange);
    cards->addWidget(beContacts);
    tvContactCards = new QListView;
    tvContactCards->setObjectName(QStringLiteral("tvContactCards"));
    tvContactCards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvContactCards->setSelectionMode(QAbstractItemView::SingleSelection);
    tvContactCards->setUniformItemSizes(true);
    tvContactCards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->addWidget(tvContactCards, 1);

    FPrepareFilter.setInterval(0);
    connect(&FPrepareFilter, &QTimer::timeout, this,
            [this]
            {
                // While the search cache's build writes its table, every
                // row read here waits for a commit of it (up to tens of
                // milliseconds on a busy machine): the preparing waits for
                // the build instead.
                TdmABSData* data = FView.Data();
                const TSearchCache* cache = data ? data->qrySearch.SearchCache() : nullptr;
                const bool wait = cache && cache->WritingInBackground();
                if (FPrepareFilter.interval() != (wait ? PrepareAgainMs : 0))
                    FPrepareFilter.setInterval(wait ? PrepareAgainMs : 0);
                if (wait)
                    return;
                // Row by row: on a loaded machine a batch of rows read
                // together overran the step by milliseconds. The rows of a
                // step share the file's lock.
                QElapsedTimer step;
                step.start();
                bool more = FCardsFilter && FView.isVisible();
                std::optional<TABSReadBatch> reads;
                if (more && data)
                    reads.emplace(data->dbZubAbsolute);
                while (more && step.nsecsElapsed() < PrepareStepNs)
                    more = FCardsFilter->PrepareMoreRows(1);
                if (!more)
                    FPrepareFilter.stop();
            });
}

void TContactViewCards::BindContactCards()
{
    if (FContactsModel)
        return;
    TDataset& contacts = FView.Data()->tblContacts;
    FContactsModel = new TDatasetModel(&contacts, this);
    // The id is the row's own key: finding a card by id reads no row.
    // The texts are only looked at: the rows of cards nobody looks at are
    // not kept in memory for them.
    const std::vector<int> texts = {FieldIndex(contacts, "calc_name_wide"),
                                    FieldIndex(contacts, "calc_Company")};
    FCardsFilter = new TContactCardsFilter(
        [this](int aRow) { return ContactIdOfRow(aRow); },
        [&contacts, texts](int aRow)
        {
            const QVector<QVariant> values = contacts.PeekValues(aRow, texts);
            return std::pair{values.value(0).toString(), values.value(1).toString()};
        },
        this);
    FCardsFilter->setSourceModel(FContactsModel);
    FCardDelegate = new TContactCardDelegate(
        {FieldIndex(contacts, "id"), FieldIndex(contacts, "picture"),
         FieldIndex(contacts, "calc_name_wide"), FieldIndex(contacts, "look_Comany_wide"),
         FieldIndex(contacts, "calc_job_wide")},
        this);
    tvContactCards->setItemDelegate(FCardDelegate);
    tvContactCards->setModel(FCardsFilter);
    connect(tvContactCards->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) { tvContactCardsFocusedRecordChanged(aCurrent); });
    // A posted card that moves in the order stays focused where it lands.
    connect(FContactsModel, &TDatasetModel::CurrentRowChanged, this,
            &TContactViewCards::SyncFocusedCard);
    // An emptied view (rows reloaded, filter changed) starts again at the first card.
    connect(FCardsFilter, &QAbstractItemModel::modelReset, this, [this] { FocusFirstContact(); });
    connect(FCardsFilter, &QAbstractItemModel::layoutChanged, this,
            [this]
            {
                if (!tvContactCards->currentIndex().isValid())
                    FocusFirstContact();
                FView.UpdateCountCaptions();
            });
    connect(FCardsFilter, &QAbstractItemModel::rowsInserted, &FView,
            &TfrmContactView::UpdateCountCaptions);
    connect(FCardsFilter, &QAbstractItemModel::rowsRemoved, &FView,
            &TfrmContactView::UpdateCountCaptions);
}

int TContactViewCards::ContactIdOfRow(int aSourceRow) const
{
    const TABSTable& contacts = FView.Data()->tblContacts;
    return aSourceRow >= 0 && aSourceRow < contacts.RecordCount() ? int(contacts.RowId(aSourceRow))
                                                                  : -1;
}

int TContactViewCards::ViewContactsCount() const
{
    return FCardsFilter ? FCardsFilter->rowCount() : 0;
}

int TContactViewCards::ViewContactNo() const
{
    const QModelIndex current = tvContactCards->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TContactViewCards::DataContactsCount() const
{
    return FContactsModel ? FContactsModel->rowCount() : 0;
}

int TContactViewCards::DataContactNo() const
{
    const QModelIndex current = tvContactCards->currentIndex();
    return current.isValid() && FCardsFilter ? FCardsFilter->mapToSource(current).row() : -1;
}

TIntArray TContactViewCards::ViewContactIds() const
{
    TIntArray ids;
    if (!FCardsFilter || !FView.Data())
        return ids;
    const int count = FCardsFilter->rowCount();
    ids.reserve(count);
    for (int row = 0; row < count; ++row)
        ids << ContactIdOfRow(FCardsFilter->mapToSource(FCardsFilter->index(row, 0)).row());
    return ids;
}

int TContactViewCards::ViewRowOfDataRow(int aDataRow) const
{
    return FCardsFilter && FContactsModel
               ? FCardsFilter->mapFromSource(FContactsModel->index(aDataRow, 0)).row()
               : -1;
}

void TContactViewCards::FocusFirstContact()
{
    FocusContactRow(0);
}

void TContactViewCards::FocusContactRow(int aRow)
{
    if (!FCardsFilter || aRow < 0 || aRow >= FCardsFilter->rowCount())
    {
        FView.SetCurrentContact({});
        return;
    }
    const QModelIndex index = FCardsFilter->index(aRow, 0);
    if (tvContactCards->currentIndex() == index)
        FView.SetCurrentContact(index);
    else
        tvContactCards->setCurrentIndex(index);
    tvContactCards->scrollTo(index);
}

void TContactViewCards::tvContactCardsFocusedRecordChanged(const QModelIndex& aCurrent)
{
    // While a posted card moves to its place the view picks a card of its
    // own; the contacts table's current row settles where the card is, and
    // the focus follows it then (SyncFocusedCard).
    if (FContactsModel && FContactsModel->RowsChanging())
        return;
    // The detail tables follow the contacts table's current row. Moving it
    // posts a pending edit, which may sort the cards anew: the focused card
    // is read again afterwards, and a row that could not be left stays
    // focused.
    if (aCurrent.isValid() && FContactsModel &&
        !FContactsModel->SetCurrentRow(FCardsFilter->mapToSource(aCurrent).row()))
    {
        const QModelIndex held =
            FCardsFilter->mapFromSource(FContactsModel->index(FContactsModel->CurrentRow(), 0));
        if (held.isValid() && held != tvContactCards->currentIndex())
        {
            tvContactCards->setCurrentIndex(held);
            return;
        }
    }
    const QModelIndex focused = tvContactCards->currentIndex();
    FFocusedContactRecord = focused;
    FView.SetCurrentContact(focused);
}

void TContactViewCards::SyncFocusedCard()
{
    if (!FContactsModel || FContactsModel->RowsChanging())
        return;
    const QModelIndex card =
        FCardsFilter->mapFromSource(FContactsModel->index(FContactsModel->CurrentRow(), 0));
    if (card.isValid() && card != tvContactCards->currentIndex())
        tvContactCards->setCurrentIndex(card);
}

void TContactViewCards::beContactsChange(const QString& aText)
{
    if (FClearing || !FView.Active())
        return;
    FNameCompany = aText;
    ApplyFilters();
}

void TContactViewCards::SetTagFilter(int aCategoryID, const QString& aCategoryName)
{
    FCategoryID = aCategoryID;
    FCategoryName = aCategoryID == -1 ? QString() : aCategoryName;
    if (aCategoryID == -1)
        FView.Tags().ResetTagFilterCaptions();
    ApplyFilters();
}

void TContactViewCards::ApplyFilters()
{
    if (!FView.Active() || !FCardsFilter)
        return;
    const bool wasFiltering = FCardsFilter->Filtering();
    FView.Bars().ShowTypingFilterState(FilterNameCompanyActive(), beContacts->text());
    FView.Bars().ShowTagFilterState(FilterTagActive(), FCategoryName);
    FCardsFilter->SetNameCompanyPattern(
        FilterNameCompanyActive() ? QLatin1Char('%') + FNameCompany + QLatin1Char('%') : QString());
    if (FilterTagActive())
        AddTagFilter();
    else
        FCardsFilter->SetContactIds(std::nullopt);
    // An emptied filter starts again at the first card.
    if (!tvContactCards->currentIndex().isValid() || (wasFiltering && !FCardsFilter->Filtering()))
        FocusFirstContact();
    ScrollToFocusedCard();
    FView.UpdateCountCaptions();
}

void TContactViewCards::ScrollToFocusedCard()
{
    // The cards around the focused one change with a filter: the list would
    // keep its old scroll position and show other cards.
    const QModelIndex focused = tvContactCards->currentIndex();
    if (focused.isValid())
        tvContactCards->scrollTo(focused);
}

void TContactViewCards::AddTagFilter()
{
    QSet<int> ids;
    try
    {
        ids = TContactTags(FView.Data()->dbZubAbsolute).ContactsWithTag(FCategoryID);
    }
    catch (const std::exception& error)
    {
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tag Filter"),
                        QString::fromUtf8(error.what()));
        ids.clear();
    }
    if (ids.isEmpty())
    {
        // A tag nobody carries filters out nobody.
        FView.Tags().ResetTagFilterCaptions();
        FCardsFilter->SetContactIds(std::nullopt);
        return;
    }
    FCardsFilter->SetContactIds(std::move(ids));
    FView.Tags().ShowTagFilterCaptions(FCategoryName);
}

void TContactViewCards::ClearAllFilters()
{
    if (!FView.Active())
        return;
    FClearing = true;
    beContacts->clear();
    FClearing = false;
    FNameCompany.clear();
    FCategoryID = -1;
    FCategoryName.clear();
    FView.Tags().ResetTagFilterCaptions();
    FView.Tags().ClearSelectedTag();
    const bool wasFiltering = FCardsFilter && FCardsFilter->Filtering();
    if (FCardsFilter)
        FCardsFilter->ClearFilters();
    FView.Bars().ShowTagFilterState(false, FCategoryName);
    FView.Bars().ShowTypingFilterState(false, beContacts->text());
    // Every card shows again, from the first one.
    if (wasFiltering || !tvContactCards->currentIndex().isValid())
        FocusFirstContact();
    ScrollToFocusedCard();
    FView.UpdateCountCaptions();
}

int TContactViewCards::FindShownContact(int aContactID) const
{
    if (!FCardsFilter || !FView.Data())
        return -1;
    for (int row = 0; row < FCardsFilter->rowCount(); ++row)
        if (ContactIdOfRow(FCardsFilter->mapToSource(FCardsFilter->index(row, 0)).row()) ==
            aContactID)
            return row;
    return -1;
}

void TContactViewCards::ShowContactOrReport(int aContactID, const QString& aShownName)
{
    if (aContactID < 0)
        return;
    int row = FindShownContact(aContactID);
    if (row < 0 && AnyFilterActive())
    {
        ClearAllFilters();
        row = FindShownContact(aContactID);
    }
    if (row >= 0)
    {
        FocusContactRow(row);
        return;
    }
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Looking for Contact"),
                    QStringLiteral("Cannot locate Contact: ") + aShownName);
}
