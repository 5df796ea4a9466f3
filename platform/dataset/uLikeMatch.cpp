/*
 * Matches a text against a LIKE pattern without recursion, going back only as far as the latest
 * "%".
 */
#include "uLikeMatch.h"

#include <cstdint>

bool LikeMatch(std::u32string_view aPattern, std::u32string_view aText, char32_t aEscape)
{
    size_t p = 0;
    size_t t = 0;
    size_t starP = SIZE_MAX;
    size_t starT = 0;
    while (t < aText.size())
    {
        bool step = false;
        if (p < aPattern.size())
        {
            const char32_t c = aPattern[p];
            // An escape at the very end of the pattern has nothing to escape and is compared as an
            // ordinary character.
            if (aEscape && c == aEscape && p + 1 < aPattern.size())
            {
                if (aPattern[p + 1] == aText[t])
                {
                    p += 2;
                    ++t;
                    step = true;
                }
            }
            else if (c == U'%')
            {
                starP = p++;
                // The run starts out empty and grows only on a mismatch.
                starT = t;
                continue;
            }
            else if (c == U'_' || c == aText[t])
            {
                ++p;
                ++t;
                step = true;
            }
        }
        if (step)
            continue;
        if (starP == SIZE_MAX)
            return false;
        // Lets the "%" take one more character: "%ab" on "aab" fails at the second "a", retries
        // from there and matches.
        p = starP + 1;
        t = ++starT;
    }
    while (p < aPattern.size() && aPattern[p] == U'%')
        ++p;
    return p == aPattern.size();
}
