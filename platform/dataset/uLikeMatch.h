#pragma once

#include <string_view>

// The pattern match behind the connections' LIKE, on case-folded code points:
// "%" any run, "_" one character (also outside the BMP), aEscape (0 for none)
// takes the next character literally. Shared with in-memory indexes that must
// give exactly the engine's answer.
bool LikeMatch(std::u32string_view aPattern, std::u32string_view aText, char32_t aEscape = 0);
