// The running instance's reader of requests: the bytes arrive in chunks of
// any size, as from a socket; the reader must never ask for a negative or
// overlong read and must decode the same frame however it is cut.
#include "FuzzApplication.h"
#include "uInstanceMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(false);
    if (aSize < 1)
        return 0;
    // The first byte sets how the rest is cut into reads.
    const int chunk = 1 + aData[0] % 16;
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(aData + 1), qsizetype(aSize - 1));

    QByteArray buffer;
    qsizetype offset = 0;
    TInstanceMessage message;
    qsizetype size = 0;
    TFrameState state = DecodeInstanceRequest(buffer, message, size);
    while (state == TFrameState::Incomplete && offset < input.size())
    {
        const qsizetype wanted = InstanceRequestBytesWanted(buffer);
        if (wanted <= 0)
            __builtin_trap();
        const qsizetype take = qMin(qMin<qsizetype>(wanted, chunk), input.size() - offset);
        buffer += input.mid(offset, take);
        offset += take;
        state = DecodeInstanceRequest(buffer, message, size);
    }
    // Read whole in one go, the same frame gives the same message.
    TInstanceMessage whole;
    qsizetype wholeSize = 0;
    const TFrameState wholeState = DecodeInstanceRequest(input, whole, wholeSize);
    if (state == TFrameState::Complete &&
        (wholeState != TFrameState::Complete || whole.Msg != message.Msg ||
         whole.Text != message.Text || size != buffer.size()))
        __builtin_trap();

    qint32 answer = 0;
    DecodeInstanceAnswer(input, answer);
    return 0;
}
