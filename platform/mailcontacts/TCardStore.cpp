/*
 * Keeps the cards in a list whose order holds across refreshes, with a hash from key to list
 * position beside it. The two must agree: Replace updates both, while Arrange and Forget change
 * the list and then rebuild the hash through PlaceAll.
 */
#include "TCardStore.h"

#include "uContactCardMapping.h"

#include <algorithm>

void TCardStore::Arrange(QList<TStoredCard> aCards, QStringList aUnreadable)
{
    FUnreadable = std::move(aUnreadable);
    // Still the places from before this reading. On the first call it is empty, so the whole list
    // is sorted by name.
    const QHash<QString, qsizetype>& place = FPlaces;
    QList<TStoredCard> known;
    QList<TStoredCard> added;
    for (TStoredCard& card : aCards)
        (place.contains(card.Key) ? known : added) << std::move(card);
    std::sort(known.begin(), known.end(),
              [&](const TStoredCard& aLeft, const TStoredCard& aRight)
              { return place.value(aLeft.Key) < place.value(aRight.Key); });
    // The file-as name is worked out once per card, not in every comparison.
    QList<std::pair<QString, TStoredCard>> sorted;
    for (TStoredCard& card : added)
        sorted.emplaceBack(ContactFileAs(card.Card), std::move(card));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& aLeft, const auto& aRight)
                     {
                         const int order = aLeft.first.compare(aRight.first, Qt::CaseInsensitive);
                         // Equal names fall back to the key, so the order does not depend on how
                         // the store was read.
                         return order != 0 ? order < 0 : aLeft.second.Key < aRight.second.Key;
                     });
    for (auto& [fileAs, card] : sorted)
        known << std::move(card);
    FCards = std::move(known);
    PlaceAll();
}

void TCardStore::Replace(const TStoredCard& aCard)
{
    const auto place = FPlaces.constFind(aCard.Key);
    if (place != FPlaces.constEnd())
        FCards[*place] = aCard;
    else
    {
        // The size before appending is the new card's index.
        FPlaces.insert(aCard.Key, FCards.size());
        FCards << aCard;
    }
}

void TCardStore::Forget(const QSet<QString>& aKeys)
{
    FCards.removeIf([&](const TStoredCard& aCard) { return aKeys.contains(aCard.Key); });
    // Cards behind a removed one move up, so their noted places no longer hold.
    PlaceAll();
}

void TCardStore::PlaceAll()
{
    FPlaces.clear();
    for (qsizetype i = 0; i < FCards.size(); ++i)
        FPlaces.insert(FCards[i].Key, i);
}

const TCardStore::TStoredCard* TCardStore::Find(const QString& aKey) const
{
    const auto place = FPlaces.constFind(aKey);
    // The pointer leads into the list and holds only until the cards next change.
    return place == FPlaces.constEnd() ? nullptr : &FCards[*place];
}
