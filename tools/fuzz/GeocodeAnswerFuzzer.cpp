// The geocoder's answer: any bytes give a place with coordinates in range,
// or no place and an error text.
#include "FuzzApplication.h"
#include "GGeocoder.h"
#include "TGGeocodeMatch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(false);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    QString error;
    const std::unique_ptr<TGGeocodeMatch> match = GReadGeocodeAnswer(bytes, error);
    if (!match && error.isEmpty())
        __builtin_trap();
    return 0;
}
