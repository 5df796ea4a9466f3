#pragma once

#include "TSystemAddressBook.h"

#include <QStringList>

// The system address book whose new contacts take, in turn, the UIDs given
// here (fresh ones for empty texts and after the last), whatever UID their
// cards bring: a UID another contact already has makes the book refuse that
// contact, and the batch it is sent in.
class TClashingAddressBook : public TSystemAddressBook
{
public:
    explicit TClashingAddressBook(QStringList aUids) : FUids(std::move(aUids)) {}

    QString Put(const TStoredCard& aCard) override
    {
        if (!aCard.Key.isEmpty())
            return TSystemAddressBook::Put(aCard);
        TStoredCard card = aCard;
        card.Card.Properties.removeIf([](const TVCardProperty& aLine)
                                      { return aLine.Name == "UID"; });
        return TSystemAddressBook::Put(card);
    }

protected:
    QString NewUid() const override
    {
        const QString uid = FUids.isEmpty() ? QString() : FUids.takeFirst();
        return uid.isEmpty() ? TSystemAddressBook::NewUid() : uid;
    }

private:
    mutable QStringList FUids;
};
