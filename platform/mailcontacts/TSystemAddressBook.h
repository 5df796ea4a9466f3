#pragma once

#include "TCardStore.h"

#include <memory>

// The desktop's own address book: an address book of the Evolution Data
// Server session services, reached through libebook over the session bus (the
// book Evolution and GNOME Contacts show). Keys are the contacts' UIDs.
// New contacts are sent in batches (one call for many costs the service
// hardly more than one for one); a change to a contact goes at once.
class TSystemAddressBook : public TCardStore
{
public:
    // The built-in address book every desktop user has.
    static constexpr const char* SystemSourceUid = "system-address-book";

    // Connects to the address book aSourceUid. Raises EMailClientError when
    // there is no session bus, the services do not answer within a few
    // seconds or the book cannot be opened.
    explicit TSystemAddressBook(const QString& aSourceUid = SystemSourceUid);
    // Sends what is still held back; a failure can only be logged here.
    ~TSystemAddressBook() override;
    TSystemAddressBook(const TSystemAddressBook&) = delete;
    TSystemAddressBook& operator=(const TSystemAddressBook&) = delete;

    // How many new contacts Put holds back at most before it sends them.
    static constexpr int BatchSize = 250;

    // Sends what is held back first when the book changed since it was read.
    void Refresh() override;
    QString Put(const TStoredCard& aCard) override;
    void Flush() override;

protected:
    // The UID of a new contact: given here, so that it can be among the
    // cards before the book has it.
    virtual QString NewUid() const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> F;
};
