/*
 * Reaches the built-in address book through libebook's synchronous calls and turns its contacts
 * into plain Qt maps and back. The constructor connects once; the other methods use that client,
 * and both ways of adding end in AddContact. Failures pass through Check, which turns a GError
 * into EMailClientError. The libebook header stands before the Qt ones because Qt's signals macro
 * would break a declaration in GLib's headers.
 */
#include <libebook/libebook.h>

#include "TTestAddressBook.h"

#include "TSystemAddressBook.h"
#include "uMailAutomation.h"

#include <QStringList>

namespace
{
// libebook keeps these as structures, not as strings, so the loop over text fields in Contacts()
// passes them by and they are read separately.
const char* const AddressFields[] = {"address_home", "address_work", "address_other"};

// Gives an empty text for null, which libebook returns for a field that is not set.
QString Text(const char* aText)
{
    return aText ? QString::fromUtf8(aText) : QString();
}

// Takes over aError: its message is copied and the error freed before the exception leaves. Code
// after a failed Check does not run, so callers release what they hold before calling it where
// they can.
void Check(gboolean aDone, GError* aError, const char* aWhat)
{
    if (aDone)
        return;
    const QString message = aError ? Text(aError->message) : QString();
    if (aError)
        g_error_free(aError);
    throw EMailClientError(QString("%1: %2").arg(aWhat, message));
}
} // namespace

// Keeps libebook's types out of the header. Its destructor also cleans up when the constructor of
// TTestAddressBook throws halfway, because F is complete by then; either pointer may still be
// null.
struct TTestAddressBook::TPrivate
{
    ESourceRegistry* Registry = nullptr;
    EBookClient* Client = nullptr;
    ~TPrivate()
    {
        if (Client)
            g_object_unref(Client);
        if (Registry)
            g_object_unref(Registry);
    }
};

TTestAddressBook::TTestAddressBook() : F(std::make_unique<TPrivate>())
{
    GError* error = nullptr;
    F->Registry = e_source_registry_new_sync(nullptr, &error);
    Check(F->Registry != nullptr, error, "registry");
    ESource* source = e_source_registry_ref_builtin_address_book(F->Registry);
    EClient* client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    // The source came with a reference of its own. It is given back before the check, so a failed
    // connection does not keep it.
    g_object_unref(source);
    Check(client != nullptr, error, "connect");
    F->Client = E_BOOK_CLIENT(client);
}

// Defined here because the unique_ptr can delete TPrivate only where that type is complete.
TTestAddressBook::~TTestAddressBook() = default;

bool TTestAddressBook::PrivateBus()
{
    return qEnvironmentVariable("QOR_PRIVATE_BUS") == "1";
}

QString TTestAddressBook::Add(const QMap<QString, QString>& aFields)
{
    EContact* contact = e_contact_new();
    for (const auto& [name, value] : aFields.asKeyValueRange())
    {
        const EContactField field = e_contact_field_id(name.toUtf8().constData());
        const QByteArray text = value.toUtf8();
        // A date and an address must be handed over as libebook's structures; other fields are set
        // as plain text.
        if (name == "birth_date")
        {
            EContactDate* date = e_contact_date_from_string(text.constData());
            e_contact_set(contact, field, date);
            e_contact_date_free(date);
        }
        else if (name.startsWith("address_"))
        {
            const QStringList parts = value.split('|');
            // Owns the bytes the address structure points into, so it has to live until
            // e_contact_set has copied them. Parts missing at the end become empty: "Main
            // Street|Town" leaves region, code and country blank.
            QList<QByteArray> bytes;
            for (int i = 0; i < 5; ++i)
                bytes << parts.value(i).toUtf8();
            EContactAddress address = {};
            address.street = bytes[0].data();
            address.locality = bytes[1].data();
            address.region = bytes[2].data();
            address.code = bytes[3].data();
            address.country = bytes[4].data();
            e_contact_set(contact, field, &address);
        }
        else
            e_contact_set(contact, field, text.constData());
    }
    return AddContact(contact);
}

QString TTestAddressBook::AddVCard(const QByteArray& aData)
{
    return AddContact(e_contact_new_from_vcard(aData.constData()));
}

// Takes over the caller's reference. The parameter is a void pointer because the header does not
// know EContact.
QString TTestAddressBook::AddContact(void* aContact)
{
    EContact* contact = E_CONTACT(aContact);
    gchar* uid = nullptr;
    GError* error = nullptr;
    const gboolean added = e_book_client_add_contact_sync(
        F->Client, contact, E_BOOK_OPERATION_FLAG_NONE, &uid, nullptr, &error);
    // Released before the check, so the contact is freed when adding fails too.
    g_object_unref(contact);
    Check(added, error, "add");
    const QString result = Text(uid);
    g_free(uid);
    return result;
}

// Builds one map per contact, keyed by given name. Of contacts with the same given name the last
// one read remains, and those without a given name share the empty key, so tests that count
// contacts need distinct names.
QMap<QString, QMap<QString, QString>> TTestAddressBook::Contacts()
{
    GSList* contacts = nullptr;
    GError* error = nullptr;
    Check(e_book_client_get_contacts_sync(F->Client, "", &contacts, nullptr, &error), error,
          "list");
    QMap<QString, QMap<QString, QString>> result;
    for (GSList* item = contacts; item; item = item->next)
    {
        EContact* contact = E_CONTACT(item->data);
        QMap<QString, QString> fields;
        for (int field = E_CONTACT_FIELD_FIRST; field < E_CONTACT_FIELD_LAST; ++field)
        {
            // The UID and the revision are left out because the book assigns them and a test could
            // not predict them.
            if (e_contact_field_type(EContactField(field)) != G_TYPE_STRING ||
                field == E_CONTACT_UID || field == E_CONTACT_REV)
                continue;
            // This text still belongs to the contact and must not be freed, unlike the address and
            // the date below, which are copies.
            const QString text =
                Text(static_cast<const char*>(e_contact_get_const(contact, EContactField(field))));
            if (!text.isEmpty())
                fields.insert(Text(e_contact_field_name(EContactField(field))), text);
        }
        for (const char* name : AddressFields)
        {
            auto* address =
                static_cast<EContactAddress*>(e_contact_get(contact, e_contact_field_id(name)));
            if (!address)
                continue;
            // The same five parts in the same order as Add takes them, so a value written there
            // compares equal here.
            fields.insert(name, QStringList{Text(address->street), Text(address->locality),
                                            Text(address->region), Text(address->code),
                                            Text(address->country)}
                                    .join('|'));
            e_contact_address_free(address);
        }
        if (auto* date = static_cast<EContactDate*>(e_contact_get(contact, E_CONTACT_BIRTH_DATE)))
        {
            gchar* text = e_contact_date_to_string(date);
            fields.insert("birth_date", Text(text));
            g_free(text);
            e_contact_date_free(date);
        }
        result.insert(fields.value("given_name"), fields);
    }
    g_slist_free_full(contacts, g_object_unref);
    return result;
}

void TTestAddressBook::RemoveAll()
{
    GSList* uids = nullptr;
    GError* error = nullptr;
    Check(e_book_client_get_contacts_uids_sync(F->Client, "", &uids, nullptr, &error), error,
          "uids");
    // An empty book gives a null list, and then there is nothing to remove.
    if (uids)
        Check(e_book_client_remove_contacts_sync(F->Client, uids, E_BOOK_OPERATION_FLAG_NONE,
                                                 nullptr, &error),
              error, "remove");
    g_slist_free_full(uids, g_free);
}
