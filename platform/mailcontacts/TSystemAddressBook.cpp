// libebook's GLib headers come first: this unit is built without Qt's
// keywords, which would clash with them.
#include <libebook/libebook.h>

#include "TSystemAddressBook.h"

#include "uContactCardMapping.h"
#include "uMailAutomation.h"

#include <QDebug>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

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

// A contact as libebook takes it: the card under its UID.
EContact* NewContact(const TCardStore::TStoredCard& aCard)
{
    return e_contact_new_from_vcard_with_uid(aCard.Card.ToByteArray().constData(),
                                             aCard.Key.toUtf8().constData());
}

// The card without its UID line, which the book writes from the key.
TVCard WithoutUid(TVCard aCard)
{
    aCard.Properties.removeIf([](const TVCardProperty& aLine) { return aLine.Name == "UID"; });
    return aCard;
}

// A contact's name for the user: as filed, else its UID.
QString NameOf(const TCardStore::TStoredCard& aCard)
{
    const QString fileAs = ContactFileAs(aCard.Card);
    return fileAs.isEmpty() ? aCard.Key : fileAs;
}
} // namespace

struct TSystemAddressBook::TPrivate
{
    TGObjectPtr<ESourceRegistry> Registry;
    TGObjectPtr<ESource> Source;
    TGObjectPtr<EBookClient> Client;
    // The book's revision when its contacts were last read; empty before.
    QString Revision;
    // New contacts among the cards that the book does not have yet, in the
    // order they were put.
    QList<TStoredCard> Pending;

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

TSystemAddressBook::~TSystemAddressBook()
{
    try
    {
        Flush();
    }
    catch (const std::exception& problem)
    {
        qWarning().noquote() << "Contacts saved were not stored in the address book:"
                             << problem.what();
    }
}

void TSystemAddressBook::Refresh()
{
    // Taken before reading: a change made while the book is read shows as a
    // new revision next time.
    QString revision = F->FreshRevision();
    if (!revision.isEmpty() && revision == F->Revision)
        return;
    if (!F->Pending.isEmpty())
    {
        // What is held back goes first, so that the reading holds it; the
        // revision now known is no longer what was read.
        F->Revision.clear();
        Flush();
        revision = F->FreshRevision();
    }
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
    TVCard card = WithoutUid(aCard.Card);
    QString uid = aCard.Key;
    // A new card keeps the UID it was given (the mark of where it came
    // from) unless the book has that one already.
    if (uid.isEmpty())
        uid = aCard.Card.Text("UID").trimmed();
    if (aCard.Key.isEmpty() && (uid.isEmpty() || Find(uid)))
        uid = NewUid();
    TVCardProperty line;
    line.Name = "UID";
    line.SetText(uid);
    card.Properties.prepend(line);
    const TStoredCard stored{uid, card};
    if (aCard.Key.isEmpty())
    {
        // Held back, but among the cards as if stored: the walk counts it.
        F->Pending << stored;
        Replace(stored);
        if (F->Pending.size() >= BatchSize)
            Flush();
        return uid;
    }
    // A change comes after the contacts put before it, as it would one by one.
    Flush();
    // Only when the book was as last read (or written) does the revision
    // after this change stand for what is known; else the next refresh reads
    // it again. A change another program makes while this one is stored is
    // taken for this one.
    const bool current = !F->Revision.isEmpty();
    TGErrorHolder error;
    const TGObjectPtr<EContact> contact(NewContact({uid, aCard.Card}));
    if (!e_book_client_modify_contact_sync(F->Client.get(), contact.get(),
                                           E_BOOK_OPERATION_FLAG_NONE, nullptr, &error.Error))
        Fail("Cannot change the contact " + uid + " in the address book", error);
    // Kept as stored, not read back: a read per contact cost a fifth of an
    // export's time. The book's own additions (its revision stamp) come with
    // the next reading.
    Replace(stored);
    F->Revision = current ? F->FreshRevision() : QString();
    return uid;
}

void TSystemAddressBook::Flush()
{
    if (F->Pending.isEmpty())
        return;
    const bool current = !F->Revision.isEmpty();
    const QList<TStoredCard> batch = std::exchange(F->Pending, {});
    GSList* contacts = nullptr;
    for (const TStoredCard& card : batch)
        contacts = g_slist_prepend(contacts, NewContact(card));
    contacts = g_slist_reverse(contacts);
    TGErrorHolder error;
    QString failure;
    QSet<QString> lost;
    if (!e_book_client_add_contacts_sync(F->Client.get(), contacts, E_BOOK_OPERATION_FLAG_NONE,
                                         nullptr, nullptr, &error.Error))
    {
        // The book takes a batch whole or not at all. One by one, the
        // contacts before the one it refuses are stored, as they would have
        // been each at its own saving; those after it are not tried.
        qsizetype i = 0;
        for (GSList* item = contacts; item; item = item->next, ++i)
        {
            TGErrorHolder one;
            if (e_book_client_add_contact_sync(F->Client.get(), E_CONTACT(item->data),
                                               E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr,
                                               &one.Error))
                continue;
            failure = "Cannot add the contact " + NameOf(batch[i]) +
                      " to the address book: " + one.Message();
            QStringList after;
            for (qsizetype j = i; j < batch.size(); ++j)
            {
                lost.insert(batch[j].Key);
                if (j > i)
                    after << NameOf(batch[j]);
            }
            if (after.size() == 1)
                failure += "\nThe contact saved after it was not added either: " + after.first();
            else if (!after.isEmpty())
                failure += QString("\nThe %1 contacts saved after it were not added either: %2")
                               .arg(after.size())
                               .arg(after.join("; "));
            break;
        }
    }
    g_slist_free_full(contacts, g_object_unref);
    if (failure.isEmpty())
    {
        F->Revision = current ? F->FreshRevision() : QString();
        return;
    }
    // The book is read again next time: what it holds is no longer known.
    F->Revision.clear();
    Forget(lost);
    throw EMailClientError(failure);
}

QString TSystemAddressBook::NewUid() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
