#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// The desktop's system address book as another program reaches it, through
// libebook's own contact fields; for the tests that run on a private bus.
// Fields go by libebook's names ("given_name", "car_phone", "email_2");
// addresses ("address_home", "address_work", "address_other") as
// "street|city|region|code|country" and "birth_date" as yyyy-MM-dd.
class TTestAddressBook
{
public:
    // Raises EMailClientError when the book cannot be reached.
    TTestAddressBook();
    ~TTestAddressBook();

    // True when the tests run on a bus of their own (QOR_PRIVATE_BUS).
    static bool PrivateBus();

    // Adds a contact; returns its UID.
    QString Add(const QMap<QString, QString>& aFields);
    // Adds whatever libebook's own lenient reader makes of aData.
    QString AddVCard(const QByteArray& aData);
    // The non-empty fields of every contact, by given name.
    QMap<QString, QMap<QString, QString>> Contacts();
    void RemoveAll();

private:
    // Adds and frees an EContact.
    QString AddContact(void* aContact);
    struct TPrivate;
    std::unique_ptr<TPrivate> F;
};
