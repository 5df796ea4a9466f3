#pragma once

#include "TVCard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Where a contacts folder of cards keeps them: the vCard folder or the system
// address book. Holds the cards in a fixed order the folder's items are
// counted in: the order of the first reading, by file-as name and then key,
// with cards that come later following in the same order. So a walk over the
// items by number is not thrown off by cards added meanwhile.
class TCardStore
{
public:
    // One stored card and the key its store knows it by (a file name, a uid).
    struct TStoredCard
    {
        QString Key;
        TVCard Card;
    };

    virtual ~TCardStore() = default;

    // Brings Cards() up to date with what is stored. Raises EMailClientError
    // when the store cannot be read at all; an entry that cannot be read is
    // left out and named in Unreadable().
    virtual void Refresh() = 0;
    // Stores the card under its key or, for an empty key, as a new card;
    // returns the key. Raises EMailClientError when it cannot be stored. A
    // store may hold new cards back to send them together: they are among
    // Cards() at once, and reach the store by Flush at the latest.
    virtual QString Put(const TStoredCard& aCard) = 0;
    // Sends what Put held back. Raises EMailClientError naming the cards that
    // could not be stored; those are no longer among Cards().
    virtual void Flush() {}

    // Where the cards are kept, for the user to find them; empty when the
    // store has no place of its own on disk.
    virtual QString Location() const { return QString(); }

    const QList<TStoredCard>& Cards() const { return FCards; }
    // The card stored under aKey; nullptr when there is none.
    const TStoredCard* Find(const QString& aKey) const;
    // One line per entry left out: its name and why.
    const QStringList& Unreadable() const { return FUnreadable; }

protected:
    // Takes the cards as now stored, known ones in their places.
    void Arrange(QList<TStoredCard> aCards, QStringList aUnreadable);
    // Takes one card just stored: in its place, or last when it is new.
    void Replace(const TStoredCard& aCard);
    // Drops the cards of aKeys, which were taken but could not be stored.
    void Forget(const QSet<QString>& aKeys);

private:
    // Notes the place of every card anew.
    void PlaceAll();

    QList<TStoredCard> FCards;
    // The place of each key in FCards, so that storing one card costs the
    // same in a book of ten thousand as in one of ten.
    QHash<QString, qsizetype> FPlaces;
    QStringList FUnreadable;
};
