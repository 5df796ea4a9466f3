#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

// The items of a picture drop-down that the windows share: each item shows
// one picture of an image list and stands for a stored value (a type id).
class TImageCombo
{
public:
    struct TItem
    {
        int ImageIndex = -1;
        QVariant Value;
        QString Description;
    };

    QList<TItem> Items;
    // The pictures the items point into; not owned.
    const QList<QImage>* Images = nullptr;

    // The first item whose value equals aValue; null when none does.
    const TItem* FindItemWithValue(const QVariant& aValue) const
    {
        for (const TItem& item : Items)
            if (item.Value == aValue)
                return &item;
        return nullptr;
    }
};
