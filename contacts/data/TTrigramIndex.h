#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// Which rows may contain a text, from the runs of three characters (code
// points) of each row's texts. A row whose text contains a run of three or
// more characters holds every trigram of it, so the rows found are never fewer
// than the rows that match; the caller checks the exact condition on them.
class TTrigramIndex
{
public:
    void Reserve(size_t aRows);
    // Adds the next row's code points (positions count from 0 in the order of
    // adding).
    void AddRow(const std::u32string& aText);

    // Packs the lists into one block once the last row was added: a third of
    // the memory, and no more rows can be added.
    void Finish();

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

    // While rows are added: a list per trigram.
    std::unordered_map<quint64, std::vector<quint32>> FPostings;
    // Once finished: the trigrams in order, where each one's rows begin
    // (one more entry than trigrams), and the rows one list after another.
    std::vector<quint64> FKeys;
    std::vector<quint32> FStarts;
    std::vector<quint32> FRows;
    size_t FRowCount = 0;
};
