/*
 * Offers a card store through the mail client's chain of objects: application, namespace, folder,
 * items, item. They share one store through shared pointers, so an object stays usable after the
 * one that handed it out is gone. Reading flows from the store's list into an item's own copy of a
 * card; writing collects in the item and reaches the store only when Save calls Put. Requesting a
 * folder's items refreshes the store first.
 */
#include "TCardMailApplication.h"

#include "TCardStore.h"
#include "uContactCardMapping.h"

#include <optional>

namespace
{
constexpr const char* BirthdayProperty = "Birthday";
constexpr const char* EntryIDProperty = "EntryID";

// Works on a copy of the card, so a refresh of the store does not change an item already handed
// out. Changes lie over that copy until Save.
class TCardMailItem : public TMailItem
{
public:
    TCardMailItem(std::shared_ptr<TCardStore> aStore, TCardStore::TStoredCard aCard)
        : FStore(std::move(aStore)), FCard(std::move(aCard))
    {
    }

    QVariant GetProperty(const QString& aName) const override
    {
        // Answered before the contact check, so a group's card can still be identified. The key is
        // empty until a new item is saved.
        if (aName == EntryIDProperty)
            return FCard.Key;
        CheckContactProperty(aName);
        if (aName == ContactUidProperty)
            return FChanges.contains(aName) ? FChanges.value(aName) : FCard.Card.Text("UID");
        // Computed from the card as last saved; pending changes do not count.
        if (aName == ContactLeftOutProperty)
            return ContactLeftOut(FCard.Card);
        if (FChanges.contains(aName))
            return FChanges.value(aName);
        if (aName == BirthdayProperty)
            return ReadContactBirthday(FCard.Card);
        // The texts are read from the card once, on first use, and kept for later reads.
        if (!FTexts)
            FTexts = ReadContactTexts(FCard.Card);
        return FTexts->value(aName);
    }

    // Checks come before the insertion, so a refused value leaves earlier changes as they were.
    void SetProperty(const QString& aName, const QVariant& aValue) override
    {
        CheckContactProperty(aName);
        if (aName == BirthdayProperty)
        {
            // An empty or unreadable value is refused, so a birthday cannot be cleared this way.
            const QDateTime birthday = aValue.toDateTime();
            if (!birthday.isValid())
                throw EMailClientError(
                    QString("The birthday \"%1\" is no date").arg(aValue.toString()));
            FChanges.insert(aName, birthday);
        }
        else if (aName == ContactLeftOutProperty)
            throw EMailClientError(QString("The property \"%1\" cannot be set").arg(aName));
        else
            FChanges.insert(aName, aValue.toString());
    }

    void Save() override
    {
        // The work is done on a copy: if Put raises, the item keeps its card and its changes, and
        // Save can be called again.
        TCardStore::TStoredCard card = FCard;
        WriteContactProperties(card.Card, FChanges);
        const QString key = FStore->Put(card);
        // The store's own copy: it may have added what it keeps (UID, REV).
        card.Key = key;
        if (const TCardStore::TStoredCard* stored = FStore->Find(key))
            card = *stored;
        // The card now carries its key, so a second Save of an added item replaces the card
        // instead of adding another. The cached texts belong to the old card and are dropped.
        FCard = card;
        FChanges.clear();
        FTexts.reset();
    }

private:
    // The kind of card is tested before the name, so a group's card reports that it is no contact
    // even for an unknown name.
    void CheckContactProperty(const QString& aName) const
    {
        if (!IsContactCard(FCard.Card))
            throw EMailClientError(
                QString("The item has no property \"%1\": it is no contact").arg(aName));
        if (aName != BirthdayProperty && aName != ContactUidProperty &&
            aName != ContactLeftOutProperty && !ContactItemTextProperties().contains(aName))
            throw EMailClientError(QString("Unknown property name \"%1\"").arg(aName));
    }

    std::shared_ptr<TCardStore> FStore;
    TCardStore::TStoredCard FCard;
    // Values set since the last Save, by property name; GetProperty prefers them to the card.
    QVariantMap FChanges;
    mutable std::optional<QVariantMap> FTexts;
};

class TCardMailItems : public TMailItems
{
public:
    explicit TCardMailItems(std::shared_ptr<TCardStore> aStore) : FStore(std::move(aStore)) {}

    // Counted live in the shared store, so it can grow when an added item is saved.
    int Count() const override { return int(FStore->Cards().size()); }

    std::unique_ptr<TMailItem> Item(int aIndex) override
    {
        // Items are numbered from 1, so item 1 is Cards()[0] and 0 is out of bounds.
        if (aIndex < 1 || aIndex > Count())
            throw EMailClientError(QString("Array index out of bounds: %1").arg(aIndex));
        return std::make_unique<TCardMailItem>(FStore, FStore->Cards()[aIndex - 1]);
    }

    // The store learns of the new item only when it is saved, so Count does not change here.
    std::unique_ptr<TMailItem> Add() override
    {
        return std::make_unique<TCardMailItem>(FStore, TCardStore::TStoredCard());
    }

    QStringList Unreadable() const override { return FStore->Unreadable(); }

private:
    std::shared_ptr<TCardStore> FStore;
};

class TCardMailFolder : public TMailFolder
{
public:
    explicit TCardMailFolder(std::shared_ptr<TCardStore> aStore) : FStore(std::move(aStore)) {}

    std::unique_ptr<TMailItems> Items() override
    {
        // Refreshing the shared store also changes what items objects handed out earlier count and
        // return.
        FStore->Refresh();
        return std::make_unique<TCardMailItems>(FStore);
    }

    QString FolderPath() const override { return FStore->Location(); }
    void Flush() override { FStore->Flush(); }

private:
    std::shared_ptr<TCardStore> FStore;
};

class TCardMailNameSpace : public TMailNameSpace
{
public:
    explicit TCardMailNameSpace(std::shared_ptr<TCardStore> aStore) : FStore(std::move(aStore)) {}

    std::unique_ptr<TMailFolder> GetDefaultFolder(int aFolderType) override
    {
        if (aFolderType != olFolderContacts)
            throw EMailClientError(QString("There is no folder of type %1").arg(aFolderType));
        return std::make_unique<TCardMailFolder>(FStore);
    }

private:
    std::shared_ptr<TCardStore> FStore;
};
} // namespace

TCardMailApplication::TCardMailApplication(std::shared_ptr<TCardStore> aStore)
    : FStore(std::move(aStore))
{
    // Reading here makes an unreadable store fail on creation rather than at the first folder.
    FStore->Refresh();
}

TCardMailApplication::~TCardMailApplication() = default;

std::unique_ptr<TMailNameSpace> TCardMailApplication::GetNameSpace(const QString& aType)
{
    if (aType != "MAPI")
        throw EMailClientError(QString("Unknown namespace \"%1\"").arg(aType));
    return std::make_unique<TCardMailNameSpace>(FStore);
}

TMailApplicationFactory
TCardMailApplication::Factory(std::function<std::shared_ptr<TCardStore>()> aOpenStore)
{
    // The opener is copied into the factory, which may outlive this call. It runs for each
    // application created, and only after the identifier has been accepted.
    return [aOpenStore](const QString& aProgID) -> std::unique_ptr<TMailApplication>
    {
        if (aProgID != MailApplicationProgID)
            throw EMailClientError(QString("Invalid class string \"%1\"").arg(aProgID));
        return std::make_unique<TCardMailApplication>(aOpenStore());
    };
}
