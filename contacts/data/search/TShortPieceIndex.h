#pragma once

#include <QtGlobal>
#include <bit>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which texts hold a piece of one or two UTF-16 units, for every such piece
// of the texts: what the first key strokes give, which no trigram narrows.
// The answer is exact, not candidates. A list is kept as the steps between
// its positions, a byte or two each, or as one bit per position where that
// takes less.
class TShortPieceIndex
{
public:
    // The lists of a run of positions, made on a thread of its own while
    // other runs are made on others.
    class TPart
    {
    public:
        TPart();
        // Adds the text at aPosition; positions come in ascending order.
        void Add(quint32 aPosition, std::u16string_view aText);

    private:
        friend class TShortPieceIndex;
        struct TList
        {
            std::vector<quint8> Steps; // the first from 0
            quint32 First = 0;
            quint32 Last = 0;
            quint32 Count = 0;
        };
        void Note(qint32& aSlot, quint64 aKey, quint32 aPosition);
        std::vector<qint32> FUnitSlots;  // unit -> slot in FLists
        std::vector<qint32> FLatinSlots; // two units below 0x100 -> slot
        std::unordered_map<quint32, qint32> FOtherSlots;
        std::vector<quint64> FKeys; // slot -> key
        std::vector<TList> FLists;
    };

    // Joins the lists of aParts, whose positions follow one another, for
    // aPositions positions in all. The parts are spent.
    void Build(std::vector<TPart>& aParts, size_t aPositions);

    // Whether aPiece has a list: one or two units.
    static bool Covers(std::u16string_view aPiece) { return aPiece.size() == 1 || aPiece.size() == 2; }
    // Calls aVisit with each position whose text holds aPiece (one or two
    // units), ascending. A loop of its own rather than TCursor's: a fifth
    // faster, on the lists a key stroke reads whole.
    template <class TVisit> void ForEach(std::u16string_view aPiece, const TVisit& aVisit) const
    {
        const TEntry* entry = Entry(aPiece);
        if (!entry)
            return;
        if (entry->Bits)
        {
            for (size_t word = 0; word < FWords; ++word)
                for (quint64 bits = FBits[entry->Offset + word]; bits != 0; bits &= bits - 1)
                    aVisit(quint32(word * 64 + size_t(std::countr_zero(bits))));
            return;
        }
        const quint8* step = FSteps.data() + entry->Offset;
        quint32 position = 0;
        for (quint32 n = 0; n < entry->Count; ++n)
        {
            position += ReadStep(step);
            aVisit(position);
        }
    }
    // How many positions hold aPiece.
    quint32 Count(std::u16string_view aPiece) const
    {
        const TEntry* entry = Entry(aPiece);
        return entry ? entry->Count : 0;
    }
    // The same positions appended to aPositions.
    void Positions(std::u16string_view aPiece, std::vector<quint32>& aPositions) const;

    // The same positions one at a time, read as they are asked for.
    class TCursor
    {
    public:
        bool AtEnd() const { return FLeft == 0; }
        // The position at hand (not AtEnd).
        quint32 Position() const { return FPosition; }
        void Next()
        {
            if (--FLeft > 0)
                Read();
        }
        // Positions not yet passed, the one at hand among them.
        size_t Left() const { return FLeft; }

    private:
        friend class TShortPieceIndex;
        void Read()
        {
            if (FStep)
            {
                FPosition += ReadStep(FStep);
                return;
            }
            while (FBits == 0)
            {
                FBits = *FWord++;
                FWordStart += 64;
            }
            FPosition = quint32(FWordStart + size_t(std::countr_zero(FBits)));
            FBits &= FBits - 1;
        }
        const quint8* FStep = nullptr;   // steps: the next one
        const quint64* FWord = nullptr;  // bits: the next word
        quint64 FBits = 0;               // bits of the word at hand not yet read
        size_t FWordStart = size_t(-64); // position of the word at hand's first bit
        size_t FLeft = 0;
        quint32 FPosition = 0;
    };
    TCursor Cursor(std::u16string_view aPiece) const;

private:
    static quint64 Key(std::u16string_view aPiece);
    struct TEntry
    {
        size_t Offset = 0; // into FSteps, or into FBits for a list of bits
        quint32 Count = 0;
        bool Bits = false;
    };
    // The list of aPiece; none when no text holds it.
    const TEntry* Entry(std::u16string_view aPiece) const;
    // The step at aAt (7 bits a byte, the lowest first), which moves past it.
    static quint32 ReadStep(const quint8*& aAt)
    {
        quint32 step = 0;
        for (int shift = 0;; shift += 7)
        {
            const quint8 byte = *aAt++;
            step |= quint32(byte & 0x7F) << shift;
            if (byte < 0x80)
                return step;
        }
    }
    std::vector<quint64> FKeys; // ascending
    std::vector<TEntry> FEntries;
    std::vector<quint8> FSteps;
    std::vector<quint64> FBits;
    size_t FWords = 0; // of a list of bits
};
