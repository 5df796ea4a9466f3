// libebook's GLib headers come first: this unit is built without Qt's
// keywords, which would clash with them.
#include <libebook/libebook.h>

#include "TSystemAddressBook.h"

#include "uMailAutomation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// How long connecting may take before it is given up; a cold start of the
// services takes about a second.
constexpr auto ConnectLimit = std::chrono::seconds(15);

struct TGObjectDeleter
{
    void operator()(gpointer aObject) const
    {
        if (aObject)
            g_object_unref(aObject);
    }
};
template <typename T> using TGObjectPtr = std::unique_ptr<T, TGObjectDeleter>;

struct TGErrorHolder
{
    GError* Error = nullptr;
    ~TGErrorHolder()
    {
        if (Error)
            g_error_free(Error);
    }
    QString Message() const
    {
        return Error ? QString::fromUtf8(Error->message) : QStringLiteral("unknown error");
    }
};

[[noreturn]] void Fail(const QString& aWhat, const TGErrorHolder& aError)
{
    throw EMailClientError(aWhat + ": " + aError.Message());
}

// Cancels a call that takes too long.
class TWatchdog
{
public:
    TWatchdog(GCancellable* aCancellable, std::chrono::seconds aLimit)
        : FThread(
              [this, aCancellable, aLimit]
              {
                  std::unique_lock lock(FMutex);
                  if (!FDone.wait_for(lock, aLimit, [this] { return FFinished; }))
                      g_cancellable_cancel(aCancellable);
              })
    {
    }
    ~TWatchdog()
    {
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::thread FThread;
};

TVCard CardOf(EContact* aContact)
{
    gchar* text = e_vcard_to_string(E_VCARD(aContact), EVC_FORMAT_VCARD_30);
    const QByteArray data(text);
    g_free(text);
    return TVCard::Parse(data).first();
}

QString UidOf(EContact* aContact)
{
    return QString::fromUtf8(
        static_cast<const char*>(e_contact_get_const(aContact, E_CONTACT_UID)));
}
} // namespace

struct TSystemAddressBook::TPrivate
{
    TGObjectPtr<ESourceRegistry> Registry;
    TGObjectPtr<ESource> Source;
    TGObjectPtr<EBookClient> Client;
    // The book's revision when its contacts were last read; empty before.
    QString Revision;

    // The book's revision as its service holds it now. The client's own
    // revision property is a copy that another program's change reaches only
    // some time after that program's call returned, so it is asked of the
    // service itself. Empty when it cannot be had.
    QString FreshRevision()
    {
        EClientClass* type = E_CLIENT_GET_CLASS(Client.get());
        GDBusProxy* proxy =
            type->get_dbus_proxy ? type->get_dbus_proxy(E_CLIENT(Client.get())) : nullptr;
        if (!proxy)
            return QString();
        TGErrorHolder error;
        GVariant* reply = g_dbus_connection_call_sync(
            g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy),
            g_dbus_proxy_get_object_path(proxy), "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", g_dbus_proxy_get_interface_name(proxy), "Revision"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error.Error);
        if (!reply)
            return QString();
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        QString revision;
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            revision = QString::fromUtf8(g_variant_get_string(value, nullptr));
        g_variant_unref(value);
        g_variant_unref(reply);
        return revision;
    }
};

TSystemAddressBook::TSystemAddressBook(const QString& aSourceUid) : F(std::make_unique<TPrivate>())
{
    // Without a session bus GLib would try to start one: there is no book.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        throw EMailClientError("There is no session bus for the system address book");
    const TGObjectPtr<GCancellable> cancellable(g_cancellable_new());
    const TWatchdog watchdog(cancellable.get(), ConnectLimit);
    TGErrorHolder error;
    F->Registry.reset(e_source_registry_new_sync(cancellable.get(), &error.Error));
    if (!F->Registry)
        Fail("The address book services cannot be reached", error);
    F->Source.reset(
        aSourceUid == SystemSourceUid
            ? e_source_registry_ref_builtin_address_book(F->Registry.get())
            : e_source_registry_ref_source(F->Registry.get(), aSourceUid.toUtf8().constData()));
    if (!F->Source)
        throw EMailClientError("There is no address book " + aSourceUid);
    // No wait for the book to come online: a local book is, and any wait
    // given would be waited in full.
    EClient* client =
        e_book_client_connect_sync(F->Source.get(), guint32(-1), cancellable.get(), &error.Error);
    if (!client)
        Fail("The address book " + aSourceUid + " cannot be opened", error);
    F->Client.reset(E_BOOK_CLIENT(client));
}

TSystemAddressBook::~TSystemAddressBook() = default;

void TSystemAddressBook::Refresh()
{
    // Taken before reading: a change made while the book is read shows as a
    // new revision next time.
    const QString revision = F->FreshRevision();
    if (!revision.isEmpty() && revision == F->Revision)
        return;
    GSList* contacts = nullptr;
    TGErrorHolder error;
    if (!e_book_client_get_contacts_sync(F->Client.get(), "", &contacts, nullptr, &error.Error))
        Fail("The address book cannot be read", error);
    QList<TStoredCard> cards;
    QStringList unreadable;
    for (GSList* item = contacts; item; item = item->next)
    {
        EContact* contact = E_CONTACT(item->data);
        try
        {
            cards << TStoredCard{UidOf(contact), CardOf(contact)};
        }
        catch (const EMailClientError& problem)
        {
            unreadable << UidOf(contact) + ": " + QString::fromUtf8(problem.what());
        }
    }
    g_slist_free_full(contacts, g_object_unref);
    Arrange(cards, unreadable);
    F->Revision = revision;
}

QString TSystemAddressBook::Put(const TStoredCard& aCard)
{
    // Only when the book was as last read (or written) does the revision
    // after this change stand for what is known; else the next refresh reads
    // it again. A change another program makes while this one is stored is
    // taken for this one.
    const bool current = !F->Revision.isEmpty();
    TVCard card = aCard.Card;
    card.Properties.removeIf([](const TVCardProperty& aLine) { return aLine.Name == "UID"; });
    TGErrorHolder error;
    QString uid = aCard.Key;
    if (uid.isEmpty())
    {
        // The book gives a new contact its own UID.
        const TGObjectPtr<EContact> contact(
            e_contact_new_from_vcard(card.ToByteArray().constData()));
        gchar* added = nullptr;
        if (!e_book_client_add_contact_sync(F->Client.get(), contact.get(),
                                            E_BOOK_OPERATION_FLAG_NONE, &added, nullptr,
                                            &error.Error))
            Fail("Cannot add the contact to the address book", error);
        uid = QString::fromUtf8(added);
        g_free(added);
    }
    else
    {
        const TGObjectPtr<EContact> contact(e_contact_new_from_vcard_with_uid(
            aCard.Card.ToByteArray().constData(), uid.toUtf8().constData()));
        if (!e_book_client_modify_contact_sync(F->Client.get(), contact.get(),
                                               E_BOOK_OPERATION_FLAG_NONE, nullptr, &error.Error))
            Fail("Cannot change the contact " + uid + " in the address book", error);
    }
    // Kept as stored, not read back: a read per contact cost a fifth of an
    // export's time. The book's own additions (its revision stamp) come with
    // the next reading.
    TVCardProperty line;
    line.Name = "UID";
    line.SetText(uid);
    card.Properties.prepend(line);
    Replace({uid, card});
    F->Revision = current ? F->FreshRevision() : QString();
    return uid;
}
