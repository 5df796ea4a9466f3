/*
 * Builds an inverted index from runs of three code points to the positions of the rows that hold
 * them, and intersects those lists to narrow a substring search. Rows first go into a hash map of
 * lists; Finish then packs them into sorted flat arrays, and lookups read whichever form is
 * filled. Positions are handed out in rising order, so every list is sorted, which the
 * intersection depends on.
 */
#include "TTrigramIndex.h"

#include <QList>
#include <algorithm>

void TTrigramIndex::Reserve(size_t aRows)
{
    FPostings.reserve(std::max<size_t>(1024, aRows / 4));
}

std::u32string TTrigramIndex::CodePoints(const QString& aText)
{
    const QList<uint> ucs4 = aText.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

void TTrigramIndex::AddRow(const std::u32string& aText)
{
    const auto row = quint32(FRowCount++);
    for (size_t i = 0; i + 2 < aText.size(); ++i)
    {
        std::vector<quint32>& rows = FPostings[Key(aText[i], aText[i + 1], aText[i + 2])];
        // Rows arrive in order, so a repeat of a trigram in one row is the last entry.
        if (rows.empty() || rows.back() != row)
            rows.push_back(row);
    }
}

void TTrigramIndex::Finish()
{
    FKeys.clear();
    FKeys.reserve(FPostings.size());
    size_t total = 0;
    for (const auto& [key, rows] : FPostings)
    {
        FKeys.push_back(key);
        total += rows.size();
    }
    std::sort(FKeys.begin(), FKeys.end());
    // Lists {0, 2} and {1} give the starts 0, 2, 3: list i runs from FStarts[i] to FStarts[i + 1],
    // and the last key needs no special case.
    FStarts.assign(1, 0);
    FStarts.reserve(FKeys.size() + 1);
    FRows.clear();
    FRows.reserve(total);
    for (quint64 key : FKeys)
    {
        const std::vector<quint32>& rows = FPostings.at(key);
        FRows.insert(FRows.end(), rows.begin(), rows.end());
        FStarts.push_back(quint32(FRows.size()));
    }
    FPostings = {};
}

std::span<const quint32> TTrigramIndex::Postings(quint64 aKey) const
{
    // Finish empties the map, so a filled map means the flat arrays are not built yet.
    if (!FPostings.empty())
    {
        const auto found = FPostings.find(aKey);
        return found == FPostings.end() ? std::span<const quint32>() : found->second;
    }
    const auto found = std::lower_bound(FKeys.begin(), FKeys.end(), aKey);
    if (found == FKeys.end() || *found != aKey)
        return {};
    const size_t at = size_t(found - FKeys.begin());
    return {FRows.data() + FStarts[at], FStarts[at + 1] - FStarts[at]};
}

std::optional<std::vector<quint32>>
TTrigramIndex::Candidates(const std::vector<std::u32string>& aPieces) const
{
    std::vector<std::span<const quint32>> lists;
    for (const std::u32string& piece : aPieces)
    {
        if (piece.size() < 3)
            return std::nullopt;
        for (size_t i = 0; i + 2 < piece.size(); ++i)
        {
            const std::span<const quint32> rows =
                Postings(Key(piece[i], piece[i + 1], piece[i + 2]));
            // A trigram that no row holds rules out every row: an empty result, unlike the nullopt
            // that means the index cannot tell.
            if (rows.empty())
                return std::vector<quint32>();
            lists.push_back(rows);
        }
    }
    if (lists.empty())
        return std::nullopt;
    // The shortest list first keeps every intersection small.
    std::sort(lists.begin(), lists.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<quint32> result(lists.front().begin(), lists.front().end());
    std::vector<quint32> next;
    for (size_t i = 1; i < lists.size() && !result.empty(); ++i)
    {
        // A trigram repeated in the pieces brings the same list again, and intersecting with it
        // would change nothing.
        if (lists[i].data() == lists[i - 1].data())
            continue;
        next.clear();
        std::set_intersection(result.begin(), result.end(), lists[i].begin(), lists[i].end(),
                              std::back_inserter(next));
        result.swap(next);
    }
    return result;
}
