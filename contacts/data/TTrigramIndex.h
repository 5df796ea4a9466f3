#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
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

    std::unordered_map<quint64, std::vector<quint32>> FPostings;
    size_t FRowCount = 0;
};
