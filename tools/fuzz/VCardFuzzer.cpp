// The vCard reader of the contacts stores: any bytes give cards or
// EMailClientError, and a card it read reads back the same once written.
#include "FuzzApplication.h"
#include "TVCard.h"
#include "uContactCardMapping.h"
#include "uMailAutomation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(false);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    QList<TVCard> cards;
    try
    {
        cards = TVCard::Parse(bytes);
    }
    catch (const EMailClientError&)
    {
        return 0;
    }
    for (TVCard& card : cards)
    {
        // The mapping reads whatever the card holds.
        (void)IsContactCard(card);
        (void)ReadContactTexts(card);
        (void)ContactFileAs(card);
        try
        {
            (void)ReadContactBirthday(card);
        }
        catch (const EMailClientError&)
        {
        }
        // What is written reads back as one card that writes the same.
        const QByteArray written = card.ToByteArray();
        QList<TVCard> again;
        try
        {
            again = TVCard::Parse(written);
        }
        catch (const EMailClientError&)
        {
            __builtin_trap();
        }
        if (again.size() != 1 || again.first().ToByteArray() != written)
            __builtin_trap();
        // And takes the item properties an export writes.
        WriteContactProperties(card, {{"FirstName", "Ann"},
                                      {"HomeTelephoneNumber", "555"},
                                      {"Birthday", QDateTime(QDate(1970, 5, 6), QTime(0, 0))}});
    }
    return 0;
}
