#include "TCardStore.h"

#include "uContactCardMapping.h"

#include <QHash>
#include <algorithm>

void TCardStore::Arrange(QList<TStoredCard> aCards, QStringList aUnreadable)
{
    FUnreadable = std::move(aUnreadable);
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < FCards.size(); ++i)
        place.insert(FCards[i].Key, i);
    QList<TStoredCard> known;
    QList<TStoredCard> added;
    for (TStoredCard& card : aCards)
        (place.contains(card.Key) ? known : added) << std::move(card);
    std::sort(known.begin(), known.end(),
              [&](const TStoredCard& aLeft, const TStoredCard& aRight)
              { return place.value(aLeft.Key) < place.value(aRight.Key); });
    QList<std::pair<QString, TStoredCard>> sorted;
    for (TStoredCard& card : added)
        sorted.emplaceBack(ContactFileAs(card.Card), std::move(card));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& aLeft, const auto& aRight)
                     {
                         const int order = aLeft.first.compare(aRight.first, Qt::CaseInsensitive);
                         return order != 0 ? order < 0 : aLeft.second.Key < aRight.second.Key;
                     });
    for (auto& [fileAs, card] : sorted)
        known << std::move(card);
    FCards = std::move(known);
}

void TCardStore::Replace(const TStoredCard& aCard)
{
    const auto stored =
        std::find_if(FCards.begin(), FCards.end(),
                     [&](const TStoredCard& aStored) { return aStored.Key == aCard.Key; });
    if (stored != FCards.end())
        *stored = aCard;
    else
        FCards << aCard;
}
