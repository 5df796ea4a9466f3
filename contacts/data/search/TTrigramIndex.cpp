/*
 * Maps each run of three code points to the ascending rows whose text holds it, and intersects
 * such lists to narrow a search. AddRow fills the hash map of one part, Build packs all parts into
 * sorted keys, starts and rows, and Candidates reads these through Postings. The order of rows
 * must hold all the way: ascending within a part, and parts passed in the order of their rows,
 * because the intersection needs sorted lists.
 */
#include "TTrigramIndex.h"

#include <QList>
#include <algorithm>

// A surrogate pair becomes one element here, so lengths count characters as AddRow counts them.
std::u32string TTrigramIndex::CodePoints(const QString& aText)
{
    const QList<uint> ucs4 = aText.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

void TTrigramIndex::TPart::AddRow(quint32 aRow, std::u16string_view aText)
{
    // The last three code points, read from UTF-16.
    char32_t a = 0;
    char32_t b = 0;
    size_t count = 0;
    for (size_t i = 0; i < aText.size(); ++i)
    {
        char32_t c = aText[i];
        // A complete surrogate pair is joined and its second half skipped; a surrogate without its
        // partner counts as a code point by itself.
        if (QChar::isHighSurrogate(c) && i + 1 < aText.size() &&
            QChar::isLowSurrogate(aText[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), aText[++i]);
        // "abcd" gives abc and bcd; a text of fewer than three code points adds nothing, so this
        // index never offers its row.
        if (++count >= 3)
        {
            std::vector<quint32>& rows = FPostings[Key(a, b, c)];
            // Rows arrive in order, so a repeat of a trigram in one row is
            // the last entry.
            if (rows.empty() || rows.back() != aRow)
                rows.push_back(aRow);
        }
        a = b;
        b = c;
    }
}

void TTrigramIndex::Build(std::vector<TPart>& aParts)
{
    FKeys.clear();
    size_t total = 0;
    for (const TPart& part : aParts)
        for (const auto& [key, rows] : part.FPostings)
        {
            FKeys.push_back(key);
            total += rows.size();
        }
    std::sort(FKeys.begin(), FKeys.end());
    // A trigram found in several parts was collected once for each of them.
    FKeys.erase(std::unique(FKeys.begin(), FKeys.end()), FKeys.end());
    FKeys.shrink_to_fit();
    // Lists of 2 and 3 rows give the starts 0, 2, 5: list i runs from start i to start i + 1, and
    // the extra last entry ends the last list.
    FStarts.assign(1, 0);
    FStarts.reserve(FKeys.size() + 1);
    FRows.clear();
    FRows.reserve(total);
    for (quint64 key : FKeys)
    {
        for (TPart& part : aParts)
        {
            // Uses find rather than [], which would add an empty list to each part that lacks the
            // trigram.
            const auto found = part.FPostings.find(key);
            if (found != part.FPostings.end())
                FRows.insert(FRows.end(), found->second.begin(), found->second.end());
        }
        FStarts.push_back(quint32(FRows.size()));
    }
    aParts.clear();
}

// The span points into FRows, so it holds only until the next Build.
std::span<const quint32> TTrigramIndex::Postings(quint64 aKey) const
{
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
        // No value means that the index cannot tell, and the caller must look elsewhere; an empty
        // vector, as below, means that no row can match.
        if (piece.size() < 3)
            return std::nullopt;
        for (size_t i = 0; i + 2 < piece.size(); ++i)
        {
            const std::span<const quint32> rows =
                Postings(Key(piece[i], piece[i + 1], piece[i + 2]));
            if (rows.empty())
                return std::vector<quint32>();
            lists.push_back(rows);
        }
    }
    // Without pieces there is nothing to narrow by.
    if (lists.empty())
        return std::nullopt;
    // The shortest list first keeps every intersection small.
    std::sort(lists.begin(), lists.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<quint32> result(lists.front().begin(), lists.front().end());
    std::vector<quint32> next;
    for (size_t i = 1; i < lists.size() && !result.empty(); ++i)
    {
        // A trigram that occurs twice in the pieces gives the same list twice. Skipping it only
        // saves work, as intersecting with it again would change nothing.
        if (lists[i].data() == lists[i - 1].data())
            continue;
        next.clear();
        std::set_intersection(result.begin(), result.end(), lists[i].begin(), lists[i].end(),
                              std::back_inserter(next));
        result.swap(next);
    }
    return result;
}
