#pragma once

#include "TTrigramIndex.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <string_view>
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

private:
    // A run of code points in FText: texts in code point order compare as
    // the engine compares their UTF-8 (binary order).
    struct TSpan
    {
        quint32 Offset = 0;
        quint32 Length = 0;
    };
    struct TName
    {
        TSpan Text;
        TSpan Key;
        std::vector<quint32> Rows;
    };
    struct TRow
    {
        qint64 ID = 0;
        qint64 ItemType = 0;
        qint64 PhoneType = 0;
        int Name = -1; // into FNames; -1 when empty (NULL)
        TSpan Number;
        TSpan NumberKey;
        bool HasNumber = false;
        bool HasItemType = false;
        bool HasPhoneType = false;
    };

    TSpan Store(const std::u32string& aText);
    std::u32string_view View(TSpan aSpan) const
    {
        return {FText.data() + aSpan.Offset, aSpan.Length};
    }
    bool RowLess(quint32 aLeft, quint32 aRight) const;

    // Every text of the rows and names, one after the other, so that a row
    // costs no allocation of its own.
    std::vector<char32_t> FText;
    std::vector<TName> FNames;
    QHash<QString, int> FNameIndex;
    std::vector<TRow> FRows;
    TTrigramIndex FNameTrigrams;   // positions are names
    TTrigramIndex FNumberTrigrams; // positions are rows
};
