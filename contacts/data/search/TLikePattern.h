#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// A LIKE pattern of case-folded code points. "%text%" without other
// wildcards, what the search is nearly always given, is a plain substring
// test.
struct TLikePattern
{
    explicit TLikePattern(std::u32string aPattern);

    // Whether a text of these units could hold every literal piece.
    bool MayMatch(const std::bitset<0x10000>& aUnits) const;
    bool Matches(std::u16string_view aText) const;

    // Code points as UTF-16 units.
    static std::u16string Utf16(std::u32string_view aCodePoints);

    std::u32string Pattern;
    // The literal pieces: the runs between "%" and "_".
    std::vector<std::u32string> Pieces;
    bool Plain = false;
    std::u16string Piece; // the plain pattern's text, in UTF-16
};
