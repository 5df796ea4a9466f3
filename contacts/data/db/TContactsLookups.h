#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

class TDataset;
class TdmABSData;

// The small questions and inserts the rest of the program puts to the
// contacts database: names and phone codes by id, ids by name or code,
// composed phone numbers and addresses, new cities, states, addresses,
// internet items and tags; and the ids of the fixed types and the default
// country and city that new rows get. Lookups run on the module's qryMisc.
class TContactsLookups
{
public:
    explicit TContactsLookups(TdmABSData& aData);

    QString GetCountryPhoneCodeByID(int aCountryID);
    QString GetCountryNameByID(int aCountryID);
    QString GetStatePhoneCodeByID(int aStateID);
    QString GetStateNameByID(int aStateID);
    QString GetCityPhoneCodeByID(int aCityID);
    QString GetCityNameByID(int aCityID);
    QString GetCityZIPCodeByID(int aCityID);
    int GetCityStateIDByID(int aCityID);
    QString GetCompanyNameByID(int aCompanyID);
    // aName must be a table of the contacts schema; any other raises.
    QString GetNameByID(const QString& aName, int aStateID);
    // Table and column names must be those of the contacts schema; any other raises.
    int GetIDByName(const QString& aTableName, const QString& aName);
    int GetIDByFieldName(const QString& aTableName, const QString& aFieldName,
                         const QVariant& aFieldValue);
    // An empty code matches no row.
    int GetCountryIDByShortCode(const QString& aCode);
    int GetCountryIDByPhoneCode(const QString& aCode);
    int GetCityIDByPhoneCode(const QString& aCode);
    int FindContactIDByName(const QString& aName, const QString& aLastName);
    bool ContactIDExists(int aContactID);
    int GetContactIDByNumber(const QString& PhoneNumber);
    int GetContactIDByNumberPart(const QString& PhoneNumber);
    QString GetFullPhoneNumber(const QString& aNumber, int aCountryID, int aCityID);
    QStringList MakeAddress(const QString& aStreet, const QString& aStreetNo, int aCountryID,
                            int aStateAreaID, int aCityID);
    int AddCity(const QString& aCityName);
    int AddState(const QString& aStateName, int aCountryID);
    void AddAddress(const QString& aStreet, int aContactID, int aCityID, int aCountryID,
                    int aStateID, int aType);
    int AddNetStuff(const QString& aNetstuff, int aContactID, int aNetStuffID, int aItemID);
    void AddNewTag(const QString& aNewTagName, int aContactID);
    void UpdateCityCountry(int aCityID, int aCountryID);
    void UpdateCityState(int aCityID, int aStateID);
    void UpdateCityZIPCode(int aCityID, const QString& aZIPCode);

    // Reads the ids of the fixed phone, item and internet types.
    void GetIDs();
    void SetDefaultCountryCity(const QString& aCountryShortCode, const QString& aCountryPhoneCode,
                               const QString& aCityPhoneCode);

    int CountryID() const { return FCountryID; }
    int CityID() const { return FCityID; }
    void SetCityID(int aValue) { FCityID = aValue; }
    int FixID() const { return FFixID; }
    int MobileId() const { return FMobileId; }
    int FaxID() const { return FFaxID; }
    int BusinessID() const { return FBusinessID; }
    int PrivateID() const { return FPrivateID; }
    int EmailID() const { return FEmailID; }
    int WebsiteID() const { return FWebsiteID; }
    int FTPID() const { return FFTPID; }

private:
    // The first value of the first row, null when none.
    QVariant ReadFirstValue(const QString& aSQL, const QVariantMap& aParams);
    QString ReadText(const QString& aSQL, const QVariantMap& aParams);
    int ReadID(const QString& aSQL, const QVariantMap& aParams);
    QString ReadColumnByID(const char* aTable, const char* aColumn, int aID);
    int ReadIDByCode(const char* aTable, const char* aColumn, const QString& aCode);
    // The names checked against the schema, for statements of their own.
    QString CheckedTableName(const QString& aTableName) const;
    QString CheckedColumnName(const QString& aTable, const QString& aColumn);
    void UpdateCityColumn(int aCityID, const char* aColumn, const QVariant& aValue);
    static void EnsureOpen(TDataset& aDataset);

    TdmABSData& FData;
    int FCountryID = -1;
    int FCityID = -1;
    int FFixID = -1;
    int FMobileId = -1;
    int FFaxID = -1;
    int FBusinessID = -1;
    int FPrivateID = -1;
    int FEmailID = -1;
    int FWebsiteID = -1;
    int FFTPID = -1;
};
