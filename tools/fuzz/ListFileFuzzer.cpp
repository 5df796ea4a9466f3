// The phones and trunks list files: any bytes give records or EMemDataError.
#include "FuzzApplication.h"
#include "TMemDataFile.h"

#include <cstddef>
#include <cstdint>

namespace
{
const QList<TMemDataField> kPhones = {{"channel", mfkString, 20},
                                      {"name", mfkWideString, 200},
                                      {"extension", mfkString, 20},
                                      {"Active", mfkBoolean, 0}};
// The same as kPhones without extension: three fields against four, so one input meets two record
// layouts.
const QList<TMemDataField> kTrunks = {
    {"channel", mfkString, 20}, {"name", mfkWideString, 200}, {"Active", mfkBoolean, 0}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(false);
    // Wraps the fuzzer's bytes without copying; the array must not outlive this call.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    for (const QList<TMemDataField>* fields : {&kPhones, &kTrunks})
    {
        try
        {
            const QList<TMemDataRecord> records = TMemDataFile::Parse(bytes, *fields);
            // A parsed record must hold one value per field, even from damaged bytes.
            // EMemDataError is an accepted result; another exception would escape and end the run.
            for (const TMemDataRecord& record : records)
                if (record.size() != fields->size())
                    __builtin_trap();
        }
        catch (const EMemDataError&)
        {
        }
    }
    return 0;
}
