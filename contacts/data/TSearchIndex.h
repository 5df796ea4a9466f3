#pragma once

#include "TTrigramIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

// What the search needs of the cache rows, held in memory: the texts as the
// engine's LIKE compares them and the keys of the results order. Find gives
// the ids of the rows whose number contains the text or whose name in lower
// case contains the text in lower case (LIKE "%text%": "%" any run, "_" one
// character, letter case ignored for all of Unicode), in the results order
// (name, number, item type, phone type, id; empty values first, texts by
// code points), as a LIKE over the table would find them.
class TSearchIndex
{
public:
    struct TFound
    {
        std::vector<qint64> IDs;
        int NameCount = 0; // distinct names among the rows (an empty name counts once)
    };

    void Clear();
    void Reserve(size_t aRows);
    void AddRow(qint64 aID, const QVariant& aName, const QVariant& aNumber,
                const QVariant& aItemTypeID, const QVariant& aPhoneTypeID);
    size_t RowCount() const { return FRows.size(); }

    TFound Find(const QString& aText) const;

    // What LIKE compares: the case-folded code points; the name side is lowered
    // first, as the statement lowers it.
    static std::u32string NameKey(const QString& aText);
    static std::u32string NumberKey(const QString& aText);
    // The engine's LIKE without escape character, on keys.
    static bool LikeMatch(const std::u32string& aPattern, const std::u32string& aText);

private:
    struct TName
    {
        QByteArray Text; // UTF-8, compared as the engine compares text
        std::u32string Key;
        std::vector<quint32> Rows;
    };
    struct TRow
    {
        qint64 ID = 0;
        int Name = -1; // into FNames; -1 when empty (NULL)
        bool HasNumber = false;
        QByteArray Number;
        std::u32string NumberKey;
        bool HasItemType = false;
        bool HasPhoneType = false;
        qint64 ItemType = 0;
        qint64 PhoneType = 0;
    };

    bool RowLess(quint32 aLeft, quint32 aRight) const;

    std::vector<TName> FNames;
    QHash<QString, int> FNameIndex;
    std::vector<TRow> FRows;
    TTrigramIndex FNameTrigrams;   // positions are names
    TTrigramIndex FNumberTrigrams; // positions are rows
};
