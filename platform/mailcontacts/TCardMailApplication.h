#pragma once

#include "uMailAutomation.h"

class TCardStore;

// The mail client's automation over a store of contact cards: the "MAPI"
// namespace and its default contacts folder, whose items are the store's
// cards in the store's order, their properties mapped as
// uContactCardMapping lays down. An added item is a card of its own until it
// is saved; changes to an item are kept only by Save. A card that stands for
// a group is an item of another kind: it has none of the contact properties.
class TCardMailApplication : public TMailApplication
{
public:
    // Reads the store; raises EMailClientError when it cannot be read.
    explicit TCardMailApplication(std::shared_ptr<TCardStore> aStore);
    ~TCardMailApplication() override;

    std::unique_ptr<TMailNameSpace> GetNameSpace(const QString& aType) override;
    TMailApplication* Application() override { return this; }

    // A factory that creates this application for MailApplicationProgID (and
    // refuses any other identifier) over the store aOpenStore opens; an
    // error opening the store is the application's error.
    static TMailApplicationFactory Factory(std::function<std::shared_ptr<TCardStore>()> aOpenStore);

private:
    std::shared_ptr<TCardStore> FStore;
};
