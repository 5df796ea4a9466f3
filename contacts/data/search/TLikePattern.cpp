/*
 * Splits a LIKE pattern into literal pieces once, on construction; MayMatch then tests only their
 * UTF-16 units, and Matches searches for the single piece or falls back to the general match.
 */
#include "TLikePattern.h"

#include "TTrigramIndex.h"
#include "uLikeMatch.h"

#include <QString>

namespace
{
std::vector<std::u32string> LikePieces(const std::u32string& aPattern)
{
    std::vector<std::u32string> pieces;
    std::u32string piece;
    for (char32_t c : aPattern)
    {
        if (c == U'%' || c == U'_')
        {
            // Adjacent or leading wildcards leave no empty piece.
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}
} // namespace

// Pieces reads the member Pattern, since aPattern is already moved from; Pattern must stay
// declared before Pieces.
TLikePattern::TLikePattern(std::u32string aPattern)
    : Pattern(std::move(aPattern)), Pieces(LikePieces(Pattern))
{
    // The length rules out further wildcards: "%ab%" has 4 = 2 + 2, "%a_%" has 4 but needs 3.
    Plain = Pieces.size() == 1 && Pattern.size() == Pieces.front().size() + 2 &&
            Pattern.front() == U'%' && Pattern.back() == U'%';
    if (Plain)
        Piece = Utf16(Pieces.front());
}

bool TLikePattern::MayMatch(const std::bitset<0x10000>& aUnits) const
{
    // Necessary, not sufficient: order is ignored, so "%ab%" passes for "ba".
    for (const std::u32string& piece : Pieces)
        for (char16_t unit : Utf16(piece))
            if (!aUnits.test(unit))
                return false;
    return true;
}

bool TLikePattern::Matches(std::u16string_view aText) const
{
    if (Plain)
        return aText.find(Piece) != std::u16string_view::npos;
    // "_" is one code point: the general match works on code points.
    return LikeMatch(Pattern,
                     TTrigramIndex::CodePoints(QString::fromRawData(
                         reinterpret_cast<const QChar*>(aText.data()), qsizetype(aText.size()))));
}

std::u16string TLikePattern::Utf16(std::u32string_view aCodePoints)
{
    std::u16string units;
    units.reserve(aCodePoints.size());
    for (char32_t c : aCodePoints)
    {
        // Beyond 16 bits a surrogate pair is needed: 0x1F600 gives 0xD83D, 0xDE00.
        if (c > 0xFFFF)
        {
            units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(char16_t(c));
    }
    return units;
}
