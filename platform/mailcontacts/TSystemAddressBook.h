#pragma once

#include "TCardStore.h"

#include <memory>

// The desktop's own address book: an address book of the Evolution Data
// Server session services, reached through libebook over the session bus (the
// book Evolution and GNOME Contacts show). Keys are the contacts' UIDs.
class TSystemAddressBook : public TCardStore
{
public:
    // The built-in address book every desktop user has.
    static constexpr const char* SystemSourceUid = "system-address-book";

    // Connects to the address book aSourceUid. Raises EMailClientError when
    // there is no session bus, the services do not answer within a few
    // seconds or the book cannot be opened.
    explicit TSystemAddressBook(const QString& aSourceUid = SystemSourceUid);
    ~TSystemAddressBook() override;
    TSystemAddressBook(const TSystemAddressBook&) = delete;
    TSystemAddressBook& operator=(const TSystemAddressBook&) = delete;

    void Refresh() override;
    QString Put(const TStoredCard& aCard) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> F;
};
