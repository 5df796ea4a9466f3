/*
 * Joins the parts of a phone number into one text and strips the prefixes from such a text again.
 * Stripping tests with a pattern first and cuts by plain character search afterwards, so the
 * Remove functions do not check for digits themselves. The patterns are compiled on first use and
 * kept for the whole run.
 */
#include "uPhoneText.h"

#include "uZubUtil.h"

// Has to stand before the include: pcre2.h uses it to map the plain names to the 8-bit functions,
// which suit the UTF-8 text passed in.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace
{
struct TCodeDeleter
{
    void operator()(pcre2_code* aCode) const { pcre2_code_free(aCode); }
};
struct TMatchDataDeleter
{
    void operator()(pcre2_match_data* aData) const { pcre2_match_data_free(aData); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeDeleter>;
using TMatchData = std::unique_ptr<pcre2_match_data, TMatchDataDeleter>;

TCode Compile(const char* aPattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // A pattern that fails to compile gives a null pointer, which Matches answers with false.
    return TCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aPattern), PCRE2_ZERO_TERMINATED, 0,
                               &error, &offset, nullptr));
}

bool Matches(const pcre2_code* aCode, const QString& aText)
{
    if (!aCode)
        return false;
    const QByteArray text = aText.toUtf8();
    const TMatchData data(pcre2_match_data_create_from_pattern(aCode, nullptr));
    if (!data)
        return false;
    // A negative result covers both no match and a matching error; both read as false.
    return pcre2_match(aCode, reinterpret_cast<PCRE2_SPTR>(text.constData()), text.size(), 0, 0,
                       data.get(), nullptr) >= 0;
}

// Deletes from the first aOpen through the first aClose, or only aOpen when
// there is no aClose; nothing when aClose comes first.
QString RemoveBetween(const QString& S, QChar aOpen, QChar aClose)
{
    QString result = S;
    const qsizetype open = result.indexOf(aOpen);
    const qsizetype close = result.indexOf(aClose);
    if (open >= 0)
    {
        if (close < 0)
            result.remove(open, 1);
        else if (close > open)
            result.remove(open, close - open + 1);
    }
    return TrimLeftStr(result);
}
} // namespace

QString FormatFullPhoneNumber(const QString& Number, const QString& CountryCode,
                              const QString& AreaCode)
{
    const QString country = CountryCode.isEmpty() ? QString() : '+' + CountryCode;
    const QString area = AreaCode.isEmpty() ? QString() : '(' + AreaCode + ')';
    // "4567" with country "49" and no area gives "+49  4567", with two blanks in the middle.
    return country + ' ' + area + ' ' + Number;
}

bool HasCountryPrefix(const QString& S)
{
    // Compiled once; pcre2 codes may be shared by threads for matching.
    static const TCode code = Compile(R"(\A\+[\d]+)");
    return Matches(code.get(), S);
}

bool HasAreaCode(const QString& S)
{
    static const TCode code = Compile(R"(\([\d]+\))");
    return Matches(code.get(), S);
}

QString RemoveCountryPrefix(const QString& S)
{
    return RemoveBetween(S, '+', ' ');
}

QString RemoveAreaCode(const QString& S)
{
    return RemoveBetween(S, '(', ')');
}

QString StripCountryAndAreaCode(const QString& Number)
{
    // Trimmed first because the country pattern is anchored to the start: a blank before the plus
    // sign would hide the prefix.
    QString result = TrimLeftStr(Number);
    // The cut runs to the first blank, so "+49(30) 4567" loses the area code here already and
    // "4567" remains. Without a blank, "+4930" keeps its digits as "4930".
    if (HasCountryPrefix(result))
        result = RemoveCountryPrefix(result);
    if (HasAreaCode(result))
        result = RemoveAreaCode(result);
    TrimInPlace(result);
    return result;
}
