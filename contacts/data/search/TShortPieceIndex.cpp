/*
 * Keeps, for each piece of one or two UTF-16 units, the ascending positions of the texts that hold
 * it. On the building side, Add passes each unit and pair of a text to Note, which extends that
 * piece's list within its part. Build then joins the lists of all parts under one sorted key table
 * and picks steps or bits for each joined list. On the reading side, Entry finds a piece by binary
 * search, and Cursor, Positions and ForEach all start from it. Parts must be given to Build in the
 * order of their positions, and lookups make sense only after it.
 */
#include "TShortPieceIndex.h"

#include <algorithm>
#include <bit>
#include <tuple>

namespace
{
// Writes seven bits a byte, the lowest first, with the high bit set on all bytes but the last, as
// ReadStep expects: 5 takes the one byte 0x05, 300 the two bytes 0xAC 0x02.
void AppendStep(std::vector<quint8>& aSteps, quint32 aStep)
{
    while (aStep >= 0x80)
    {
        aSteps.push_back(quint8(aStep | 0x80));
        aStep >>= 7;
    }
    aSteps.push_back(quint8(aStep));
}
} // namespace

// 0x10000 slots serve every single unit, and as many serve every pair of units below 0x100 (256 *
// 256); -1 marks a piece without a list yet.
TShortPieceIndex::TPart::TPart() : FUnitSlots(0x10000, -1), FLatinSlots(0x10000, -1) {}

void TShortPieceIndex::TPart::Note(qint32& aSlot, quint64 aKey, quint32 aPosition)
{
    if (aSlot < 0)
    {
        // aSlot refers into the caller's slot table or map, so the new number is remembered there.
        // FKeys and FLists grow together and stay parallel.
        aSlot = qint32(FLists.size());
        FKeys.push_back(aKey);
        FLists.emplace_back();
    }
    TList& list = FLists[size_t(aSlot)];
    if (list.Count == 0)
        list.First = aPosition;
    else if (list.Last == aPosition)
        return; // a repeat within the text
    // Positions 5, 9, 200 are stored as 5, 4, 191. Descending positions would wrap the unsigned
    // difference, hence the ascending order that Add asks for.
    AppendStep(list.Steps, list.Count == 0 ? aPosition : aPosition - list.Last);
    list.Last = aPosition;
    ++list.Count;
}

void TShortPieceIndex::TPart::Add(quint32 aPosition, std::u16string_view aText)
{
    for (size_t i = 0; i < aText.size(); ++i)
    {
        const char16_t unit = aText[i];
        Note(FUnitSlots[unit], unit, aPosition);
        if (i == 0)
            continue;
        const char16_t before = aText[i - 1];
        const quint64 key = Key(aText.substr(i - 1, 2));
        // Pairs of low units index a flat table directly, "ab" at 0x6162; the others go through
        // the hash map, which grows only with the pairs that occur.
        if (before < 0x100 && unit < 0x100)
            Note(FLatinSlots[size_t(before) << 8 | unit], key, aPosition);
        else
            Note(FOtherSlots.try_emplace(quint32(before) << 16 | unit, -1).first->second, key,
                 aPosition);
    }
}

quint64 TShortPieceIndex::Key(std::u16string_view aPiece)
{
    // Bit 32 marks a pair, so a pair whose first unit is 0 cannot equal the key of a single unit.
    // "a" gives 0x61, "ab" 0x100610062.
    return aPiece.size() == 1 ? quint64(aPiece[0])
                              : quint64(1) << 32 | quint64(aPiece[0]) << 16 | aPiece[1];
}

void TShortPieceIndex::Build(std::vector<TPart>& aParts, size_t aPositions)
{
    FKeys.clear();
    FEntries.clear();
    FSteps.clear();
    FBits.clear();
    // Rounded up: 65 positions need two words.
    FWords = (aPositions + 63) / 64;
    // Every list of every part, by key and then in the order of the parts.
    std::vector<std::tuple<quint64, size_t, size_t>> lists;
    for (size_t part = 0; part < aParts.size(); ++part)
        for (size_t slot = 0; slot < aParts[part].FLists.size(); ++slot)
            lists.emplace_back(aParts[part].FKeys[slot], part, slot);
    // A key has at most one list in each part, so sorting by key and then part puts its lists in
    // ascending order of positions.
    std::sort(lists.begin(), lists.end());
    for (size_t first = 0; first < lists.size();)
    {
        const quint64 key = std::get<0>(lists[first]);
        size_t end = first;
        size_t steps = 0;
        TEntry entry;
        for (; end < lists.size() && std::get<0>(lists[end]) == key; ++end)
        {
            const TPart::TList& list = aParts[std::get<1>(lists[end])].FLists[std::get<2>(lists[end])];
            steps += list.Steps.size();
            entry.Count += list.Count;
        }
        // Bits win a tie. For 6400 positions a list of bits takes 100 words, 800 bytes, so a piece
        // whose steps take 800 bytes or more is kept as bits.
        entry.Bits = steps >= FWords * sizeof(quint64);
        entry.Offset = entry.Bits ? FBits.size() : FSteps.size();
        if (entry.Bits)
            FBits.resize(FBits.size() + FWords, 0);
        bool any = false;
        quint32 last = 0;
        for (size_t i = first; i < end; ++i)
        {
            const TPart::TList& list = aParts[std::get<1>(lists[i])].FLists[std::get<2>(lists[i])];
            const quint8* at = list.Steps.data();
            if (entry.Bits)
            {
                // Starts again at 0 for each part, because a part's first step is the whole
                // position.
                quint32 position = 0;
                for (quint32 n = 0; n < list.Count; ++n)
                {
                    position += ReadStep(at);
                    FBits[entry.Offset + position / 64] |= quint64(1) << (position % 64);
                }
                continue;
            }
            // A part's first step is from 0: from the part before's last
            // position when there is one.
            ReadStep(at);
            // If the part before ended at 90 and this one begins at 100, a step of 10 replaces the
            // 100. The later steps are differences within the part and are copied unchanged.
            AppendStep(FSteps, any ? list.First - last : list.First);
            FSteps.insert(FSteps.end(), at, list.Steps.data() + list.Steps.size());
            any = true;
            last = list.Last;
        }
        // Keys are added in sorted order, which the binary search in Entry relies on.
        FKeys.push_back(key);
        FEntries.push_back(entry);
        first = end;
    }
    aParts.clear();
    FSteps.shrink_to_fit();
    FBits.shrink_to_fit();
}

const TShortPieceIndex::TEntry* TShortPieceIndex::Entry(std::u16string_view aPiece) const
{
    // Turns away empty and longer pieces before Key reads their units.
    if (!Covers(aPiece))
        return nullptr;
    const auto found = std::lower_bound(FKeys.begin(), FKeys.end(), Key(aPiece));
    if (found == FKeys.end() || *found != Key(aPiece))
        return nullptr;
    return &FEntries[size_t(found - FKeys.begin())];
}

TShortPieceIndex::TCursor TShortPieceIndex::Cursor(std::u16string_view aPiece) const
{
    TCursor cursor;
    const TEntry* entry = Entry(aPiece);
    // The cursor returned here is at its end from the start, since its FLeft is 0.
    if (!entry || entry->Count == 0)
        return cursor;
    if (entry->Bits)
        cursor.FWord = FBits.data() + entry->Offset;
    else
        cursor.FStep = FSteps.data() + entry->Offset;
    cursor.FLeft = entry->Count;
    // Loads the first position, so Position can be called before any Next.
    cursor.Read();
    return cursor;
}

void TShortPieceIndex::Positions(std::u16string_view aPiece,
                                 std::vector<quint32>& aPositions) const
{
    // Makes room for the new positions behind those already in aPositions, which stay.
    if (const TEntry* entry = Entry(aPiece))
        aPositions.reserve(aPositions.size() + entry->Count);
    ForEach(aPiece, [&](quint32 aPosition) { aPositions.push_back(aPosition); });
}
