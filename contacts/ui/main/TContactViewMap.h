#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TContactViewDetails;
class TGMap;
class TMapBrowser;
class TfrmContactView;

// The map group beside the addresses: shown while an address is current, it
// offers the address's map in the embedded browser or the default one, and
// keeps the coordinates a map page found.
class TContactViewMap : public QObject
{
    Q_OBJECT

public:
    // The group joins the addresses' row of aDetails.
    TContactViewMap(TfrmContactView& aView, TContactViewDetails& aDetails);
    ~TContactViewMap() override;

    // Follows the current address of the bound lists.
    void BindMapPanel();
    void UpdateMapPanel();
    void ShowMapGroup(bool aShow);
    // The shown map is forgotten.
    void Reset() { FMapWasDisplayed = false; }

    // ---- components ----
    QGroupBox* gbMap;
    QWidget* pnlMapButtons;
    QLabel* lblMapNotice;
    QPushButton* cxBtnShowMap;
    QPushButton* cxBtnShowBrowser;
    // The embedded browser, made when the first map is shown.
    QWidget* webBrowser = nullptr;
    TGMap* mapGoogle = nullptr;

    // The map views of an address; tests replace them. Each gives back the
    // coordinates found, both empty when none were.
    std::function<void(const QString& aAddress, QString& aLatitude, QString& aLongitude)>
        OnShowAddressMap;
    std::function<void(const QString& aLatitude, const QString& aLongitude,
                       const QString& aAddress)>
        OnShowLatLongMap;
    std::function<void(const QString& aTitle, const QString& aAddress, QString& aLatitude,
                       QString& aLongitude)>
        OnShowAddressExternal;
    std::function<void(const QString& aTitle, const QString& aLatitude, const QString& aLongitude,
                       const QString& aAddress)>
        OnShowLatLongExternal;
    // Whether the Internet can be reached, with the state's text; tests replace it.
    std::function<bool(QString& aConnectionText)> OnInternetConnected;

private:
    // The address fields of the current address row.
    struct TAddressFields
    {
        QString Country, City, State, Street, Number, Latitude, Longitude;
    };
    TAddressFields ReadAddressFields() const;
    bool MapAvailable() const;
    void ShowMap(bool aExternal);
    // Writes found coordinates into the current address and posts them at once.
    void StoreCoordinates(const QString& aLatitude, const QString& aLongitude);
    TMapBrowser* MapBrowser();

    TfrmContactView& FView;
    TContactViewDetails& FDetails;
    bool FMapWasDisplayed = false;
    // Map pages handed to the desktop by Show in Browser, and how many it took.
    int FPagesHandedOver = 0;
    int FPagesOpened = 0;
};
