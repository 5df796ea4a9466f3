/*
 * Builds the map group beside the address cards and decides what it offers for the current
 * address. Changes of card, data or tab lead to UpdateMapPanel, which clears a shown map and swaps
 * the two buttons for a notice when the address is incomplete. A click runs ShowMap, which reads
 * the address, passes it to one of four replaceable handlers and stores coordinates that come
 * back. FMapWasDisplayed links the two paths: ShowMap sets it, and the next update of an active
 * view clears it.
 */
#include "TContactViewMap.h"

#include "EAbort.h"
#include "TAddressCardView.h"
#include "TContactViewDetails.h"
#include "TGMap.h"
#include "TMapBrowser.h"
#include "TWebBrowser.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TfrmShowError.h"
#include "uAddressText.h"
#include "uGoogleMap.h"
#include "uNetItemLink.h"
#include "uNoProgramToOpen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Lines of text a shown map keeps room for.
constexpr int MapMinLines = 14;
} // namespace

// The widgets are made without a parent and get one when gbMap joins the addresses' row. The
// default handlers capture this and look up mapGoogle when called, so they can be assigned before
// it is created.
TContactViewMap::TContactViewMap(TfrmContactView& aView, TContactViewDetails& aDetails)
    : QObject(&aView), FView(aView), FDetails(aDetails)
{
    gbMap = new QGroupBox(QStringLiteral("Map"));
    gbMap->setObjectName(QStringLiteral("gbMap"));
    auto* map = new QVBoxLayout(gbMap);
    map->setContentsMargins(2, 2, 2, 2);
    map->setSpacing(1);
    // The stretch holds the button bar at the bottom while no browser sits above it.
    map->addStretch(1);
    pnlMapButtons = new QWidget;
    pnlMapButtons->setObjectName(QStringLiteral("pnlMapButtons"));
    pnlMapButtons->setFixedHeight(24);
    auto* buttons = new QHBoxLayout(pnlMapButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    lblMapNotice = new QLabel;
    lblMapNotice->setObjectName(QStringLiteral("lblMapNotice"));
    lblMapNotice->setAlignment(Qt::AlignCenter);
    cxBtnShowMap = new QPushButton(QStringLiteral("Show Map"));
    cxBtnShowMap->setObjectName(QStringLiteral("cxBtnShowMap"));
    cxBtnShowBrowser = new QPushButton(QStringLiteral("Show in Browser"));
    cxBtnShowBrowser->setObjectName(QStringLiteral("cxBtnShowBrowser"));
    // The two buttons share the bar's width equally.
    buttons->addWidget(lblMapNotice, 1);
    buttons->addWidget(cxBtnShowMap, 1);
    buttons->addWidget(cxBtnShowBrowser, 1);
    map->addWidget(pnlMapButtons);
    // The cast is unchecked: the panel's layout must already exist and be a QHBoxLayout when this
    // constructor runs.
    static_cast<QHBoxLayout*>(aDetails.dxDockPanelAddresses->layout())->addWidget(gbMap, 1);
    gbMap->hide();
    connect(cxBtnShowMap, &QPushButton::clicked, this, [this] { ShowMap(false); });
    connect(cxBtnShowBrowser, &QPushButton::clicked, this, [this] { ShowMap(true); });

    OnInternetConnected = [](QString& aText) { return IsInternetConnected(aText); };
    OnShowAddressMap = [this](const QString& aAddress, QString& aLatitude, QString& aLongitude)
    {
        if (TMapBrowser* browser = MapBrowser())
            ShowAddressInBrowser(aAddress, *mapGoogle, *browser, aLatitude, aLongitude);
    };
    OnShowLatLongMap =
        [this](const QString& aLatitude, const QString& aLongitude, const QString& aAddress)
    {
        if (TMapBrowser* browser = MapBrowser())
            ShowLatLongInBrowser(*mapGoogle, *browser, aLatitude, aLongitude, aAddress);
    };
    OnShowAddressExternal = [this](const QString& aTitle, const QString& aAddress,
                                   QString& aLatitude, QString& aLongitude)
    {
        ShowAddressExternal(QStringLiteral("QorContactsMap"), aTitle, aAddress, *mapGoogle,
                            aLatitude, aLongitude);
    };
    OnShowLatLongExternal = [this](const QString& aTitle, const QString& aLatitude,
                                   const QString& aLongitude, const QString& aAddress)
    {
        ShowLatLongExternal(QStringLiteral("QorContactsMap"), aTitle, *mapGoogle, aLatitude,
                            aLongitude, aAddress);
    };
    mapGoogle = CreateMapGoogle(&FView);
    // The map pages for the default browser go the same way, counted.
    SetMapShellOpen(
        [this](const QUrl& aUrl)
        {
            ++FPagesHandedOver;
            // Without an OnOpenUrl handler a page counts as handed over but not opened (1 and 0),
            // which ShowMap reports to the user.
            const bool opened = FView.OnOpenUrl && FView.OnOpenUrl(aUrl);
            FPagesOpened += opened ? 1 : 0;
            return opened;
        });
    ;
}

TContactViewMap::~TContactViewMap()
{
    // The hook set in the constructor captures this, so it must not outlive the object.
    SetMapShellOpen({});
}

// The card view needs its model first, since the model and the selection model are fetched here
// once. A second call would connect the same signals again and run each update twice.
void TContactViewMap::BindMapPanel()
{
    auto* addresses = FDetails.cxGridAddressesDBCardView1->model();
    // Moving between the lines of one card keeps the shown map.
    connect(FDetails.cxGridAddressesDBCardView1->selectionModel(),
            &QItemSelectionModel::currentRowChanged, this, &TContactViewMap::UpdateMapPanel);
    // An edit can complete an address or break it, so the buttons are decided anew and a map of
    // the old values goes.
    connect(addresses, &QAbstractItemModel::dataChanged, this, &TContactViewMap::UpdateMapPanel);
    connect(addresses, &QAbstractItemModel::modelReset, this, &TContactViewMap::UpdateMapPanel);
    connect(FDetails.dxTabContAdrNotes, &QTabWidget::currentChanged, this,
            &TContactViewMap::UpdateMapPanel);
}

// Makes the browser on first use and keeps it; a widget already in webBrowser is used as it is.
// The result is null when that widget is no TMapBrowser, and the callers then show nothing.
TMapBrowser* TContactViewMap::MapBrowser()
{
    if (!webBrowser)
    {
        auto* browser = new TWebBrowser;
        browser->setObjectName(QStringLiteral("webBrowser"));
        // A map, or the page that tells why there is none, needs more than
        // the few lines of address the tab keeps on a low screen.
        browser->setMinimumHeight(MapMinLines * browser->fontMetrics().height());
        static_cast<QVBoxLayout*>(gbMap->layout())->insertWidget(0, browser, 1);
        webBrowser = browser;
    }
    return dynamic_cast<TMapBrowser*>(webBrowser);
}

// Reads the dataset's current row first, then fills the gaps from the focused card. Both must
// stand on the same address, or the result mixes two. All fields stay empty without data, an
// active table or a current row.
TContactViewMap::TAddressFields TContactViewMap::ReadAddressFields() const
{
    TAddressFields fields;
    if (!FView.Data())
        return fields;
    const TABSTable& rows = FView.Data()->tblAddressesByContact;
    if (!rows.Active() || rows.CurrentRow() < 0)
        return fields;
    auto text = [&rows](const char* aField)
    {
        // A field the table lacks reads as empty, so the card can still supply it.
        const TField* field = rows.FindField(QString::fromLatin1(aField));
        return field ? field->AsString() : QString();
    };
    fields.Country = text("look_country");
    fields.City = text("look_city");
    fields.State = text("look_state");
    fields.Street = text("street");
    fields.Number = text("street_no");
    fields.Latitude = text("gps_latitude");
    fields.Longitude = text("gps_longitude");
    // What the focused card holds stands in for a value the row lacks: the
    // names as the card shows them, the other values as they are.
    const QModelIndex focused = FDetails.cxGridAddressesDBCardView1->currentIndex();
    if (!focused.isValid())
        return fields;
    const int row = focused.row();
    const auto shown = [this, row](QString& aValue, int aColumn)
    {
        if (aValue.isEmpty())
            aValue = FDetails.cxGridAddressesDBCardView1->LineText(row, aColumn);
    };
    const auto held = [this, row](QString& aValue, int aColumn)
    {
        if (aValue.isEmpty())
            aValue = FDetails.cxGridAddressesDBCardView1->model()
                         ->index(row, aColumn)
                         .data(Qt::EditRole)
                         .toString();
    };
    shown(fields.Country, TContactViewDetails::AddressCountry);
    shown(fields.City, TContactViewDetails::AddressCity);
    shown(fields.State, TContactViewDetails::AddressArea);
    held(fields.Street, TContactViewDetails::AddressStreet);
    held(fields.Number, TContactViewDetails::AddressNo);
    held(fields.Latitude, TContactViewDetails::AddressLat);
    held(fields.Longitude, TContactViewDetails::AddressLong);
    return fields;
}

// Two coordinates are enough without any address text. With a latitude but no longitude, the text
// decides; here just its completeness counts, and the text itself is dropped.
bool TContactViewMap::MapAvailable() const
{
    const TAddressFields fields = ReadAddressFields();
    if (!fields.Latitude.isEmpty() && !fields.Longitude.isEmpty())
        return true;
    bool complete = false;
    BuildAddressText(fields.Country, fields.City, fields.State, fields.Street, fields.Number,
                     complete);
    return complete;
}

void TContactViewMap::ShowMapGroup(bool aShow)
{
    gbMap->setVisible(aShow);
    // Beside the map the addresses keep a fixed width; alone they fill the tab.
    FDetails.gbAddresses->setMinimumWidth(aShow ? 568 : 0);
    FDetails.gbAddresses->setMaximumWidth(aShow ? 568 : QWIDGETSIZE_MAX);
}

void TContactViewMap::UpdateMapPanel()
{
    if (!FView.Active())
        return;
    if (FMapWasDisplayed)
    {
        // Goes by webBrowser and not MapBrowser(), so that clearing never creates a browser. After
        // a map shown externally there may be none to clear.
        if (TMapBrowser* browser = dynamic_cast<TMapBrowser*>(webBrowser))
            ClearMapBrowser(*browser);
        FMapWasDisplayed = false;
    }
    // The card's focus and the dataset's row can differ for a moment, so both must be there before
    // the group shows.
    const bool hasAddress = FDetails.cxGridAddressesDBCardView1->currentIndex().isValid() &&
                            FView.Data() && FView.Data()->tblAddressesByContact.CurrentRow() >= 0;
    if (!hasAddress)
    {
        ShowMapGroup(false);
        return;
    }
    ShowMapGroup(true);
    const bool available = MapAvailable();
    lblMapNotice->setText(available ? QString() : QStringLiteral("Incomplete Address!"));
    lblMapNotice->setVisible(!available);
    cxBtnShowMap->setVisible(available);
    cxBtnShowBrowser->setVisible(available);
    cxBtnShowMap->setEnabled(available);
    cxBtnShowBrowser->setEnabled(available);
}

void TContactViewMap::ShowMap(bool aExternal)
{
    if (!FView.Active())
        return;
    QString connection;
    // An unset check counts as connected. On failure the text it filled in becomes the error
    // message.
    if (OnInternetConnected && !OnInternetConnected(connection))
    {
        ShowErrorDialog(QStringLiteral("Showing Google Map"), QStringLiteral("Error"), connection);
        return;
    }
    const TAddressFields fields = ReadAddressFields();
    bool complete = false;
    const QString address = BuildAddressText(fields.Country, fields.City, fields.State,
                                             fields.Street, fields.Number, complete);
    const bool hasCoordinates = !fields.Latitude.isEmpty() && !fields.Longitude.isEmpty();
    // Handlers get these locals by reference, so they must fill them before returning and not keep
    // them. On the coordinate routes they stay empty and nothing is stored.
    QString latitude;
    QString longitude;
    // The counts are per click; leftovers from an earlier one would falsify the test below.
    FPagesHandedOver = 0;
    FPagesOpened = 0;
    if (aExternal)
    {
        const QString title =
            QStringLiteral("QorContacts MAP for ") +
            FView.Data()->tblContacts.FieldByName(QStringLiteral("calc_name_wide")).AsString() +
            QLatin1Char(' ') + address;
        // The handlers are called without a test, so a replacement must be callable: an empty
        // std::function throws.
        if (hasCoordinates)
            OnShowLatLongExternal(title, fields.Latitude, fields.Longitude, address);
        else
            OnShowAddressExternal(title, address, latitude, longitude);
    }
    else if (hasCoordinates)
        OnShowLatLongMap(fields.Latitude, fields.Longitude, address);
    else
        OnShowAddressMap(address, latitude, longitude);
    FMapWasDisplayed = true;
    // One page handed over and none opened brings the message; two handed over and one opened does
    // not. With no page handed over there is nothing to report.
    if (FPagesHandedOver > 0 && FPagesOpened == 0)
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Show in Browser"),
                        NoProgramToOpen(QUrl(QStringLiteral("http://"))));
    // Stored coordinates are kept when both exist. If the address had just a latitude, the found
    // pair replaces it, so the two values belong together.
    if (!hasCoordinates && !latitude.isEmpty() && !longitude.isEmpty())
        StoreCoordinates(latitude, longitude);
}

void TContactViewMap::StoreCoordinates(const QString& aLatitude, const QString& aLongitude)
{
    TABSTable& rows = FView.Data()->tblAddressesByContact;
    try
    {
        // Edits whichever row is current now, so the row must not move between reading the address
        // and storing its coordinates.
        rows.Edit();
        rows.FieldByName(QStringLiteral("gps_latitude")).SetAsString(aLatitude);
        rows.FieldByName(QStringLiteral("gps_longitude")).SetAsString(aLongitude);
        // Posted at once: closing the window must not lose them.
        rows.Post();
    }
    catch (const EAbort&)
    {
        // The module's post-error handler has told why and undone the change.
    }
    catch (const std::exception& error)
    {
        // The edit is dropped before the dialog opens, so the row is not left half changed while
        // the message waits.
        rows.Cancel();
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Map"),
                        QString::fromUtf8(error.what()));
    }
}
