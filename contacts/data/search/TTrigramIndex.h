#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which rows may contain a text, from the runs of three characters (code
// points) of each row's texts. A row whose text contains a run of three or
// more characters holds every trigram of it, so the rows found are never fewer
// than the rows that match; the caller checks the exact condition on them.
class TTrigramIndex
{
public:
    // The lists of a run of rows, made on a thread of its own while other
    // runs are made on others.
    class TPart
    {
    public:
        // Adds row aRow's text; rows come in ascending order.
        void AddRow(quint32 aRow, std::u16string_view aText);

    private:
        friend class TTrigramIndex;
        std::unordered_map<quint64, std::vector<quint32>> FPostings;
    };

    // Packs the lists of aParts into one block, a third of the memory of
    // lists apart: the rows of each part come after those of the part before.
    // The parts are spent.
    void Build(std::vector<TPart>& aParts);

    // Positions of the rows whose text holds every trigram of every piece of
    // aPieces; none when a piece has fewer than three characters (the index
    // cannot narrow the search then). Sorted, without repeats.
    std::optional<std::vector<quint32>>
    Candidates(const std::vector<std::u32string>& aPieces) const;

    // The code points of aText.
    static std::u32string CodePoints(const QString& aText);

private:
    static quint64 Key(char32_t a, char32_t b, char32_t c)
    {
        return (quint64(a) << 42) | (quint64(b) << 21) | quint64(c);
    }

    std::span<const quint32> Postings(quint64 aKey) const;

    // The trigrams in order, where each one's rows begin (one more entry than
    // trigrams), and the rows one list after another.
    std::vector<quint64> FKeys;
    std::vector<quint32> FStarts;
    std::vector<quint32> FRows;
};
