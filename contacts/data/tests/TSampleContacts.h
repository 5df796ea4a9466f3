#pragma once

#include <QString>
#include <QtGlobal>
#include <algorithm>

// Fills a copy of the empty contacts template with made-up people for tests
// and benchmarks: first and last names from several languages (accents,
// umlauts, Greek, Cyrillic), middle and nick names, companies (some with "%"
// or "_" in their names), cities with and without area codes, and numbers
// with extensions, countries, item and phone types. The same seed gives the
// same rows.
class TSampleContacts
{
public:
    struct TCounts
    {
        int Contacts = 300;
        int Numbers = 600; // spread over the people; some people get none
        int Companies = 40;
        int Cities = 60;
        int States = 10;
        quint32 Seed = 1;
    };
    // The address book the benchmarks measure: 100,000 people, 200,000 numbers.
    static TCounts LargeBook() { return BookOf(100000); }
    // A book of aPeople people in the proportions of LargeBook.
    static TCounts BookOf(int aPeople)
    {
        return {aPeople, 2 * aPeople, std::max(1, aPeople / 20), std::max(1, aPeople / 50), 100, 7};
    }
    // The book a benchmark measures: LargeBook, or as many people as the
    // environment's QOR_BENCH_PEOPLE says.
    static TCounts BenchBook();

    // Copies aTemplate to aFileName (replacing it) and fills it.
    static void Create(const QString& aTemplate, const QString& aFileName, const TCounts& aCounts);
    static void Fill(const QString& aFileName, const TCounts& aCounts);
};
