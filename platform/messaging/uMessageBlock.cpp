/*
 * Allocates blocks with a hidden header in front that records a marker and the size, and builds
 * counted messages on top of them. Callers see just the address after the header, and the other
 * functions step back from it to find the size. Reading a message checks its count against that
 * size before copying.
 */
#include "uMessageBlock.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint64_t kLiveMagic = 0x4b434f4c42524f51ull; // "QORBLOCK"
constexpr uint64_t kFreedMagic = 0x44454552464f5251ull;
constexpr size_t kCountSize = 4;

// Sits in front of every block; 16 bytes keep the block itself aligned.
struct TBlockHeader
{
    uint64_t Magic;
    uint64_t Size;
};

// Only for addresses that came from GlobalAllocBlock; callers rule out null first.
TBlockHeader* HeaderOf(const void* aBlock)
{
    return reinterpret_cast<TBlockHeader*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(aBlock)) -
        sizeof(TBlockHeader));
}
} // namespace

void* GlobalAllocBlock(size_t aSize)
{
    // Without this check the sum below could wrap round and yield a block far smaller than asked
    // for.
    if (aSize > SIZE_MAX - sizeof(TBlockHeader))
        return nullptr;
    auto* header = static_cast<TBlockHeader*>(std::malloc(sizeof(TBlockHeader) + aSize));
    if (!header)
        return nullptr;
    header->Magic = kLiveMagic;
    header->Size = aSize;
    return header + 1;
}

void GlobalFreeBlock(void* aBlock)
{
    if (!aBlock)
        return;
    TBlockHeader* header = HeaderOf(aBlock);
    // What is not one of our blocks is not handed to free().
    if (header->Magic != kLiveMagic)
        return;
    header->Magic = kFreedMagic;
    std::free(header);
}

size_t GlobalBlockSize(const void* aBlock)
{
    if (!aBlock)
        return 0;
    const TBlockHeader* header = HeaderOf(aBlock);
    return header->Magic == kLiveMagic ? header->Size : 0;
}

void* NewMessageBlock(const QByteArray& aMessage)
{
    const auto size = static_cast<size_t>(aMessage.size());
    // A longer message could not be described by the 32-bit count.
    if (size > UINT32_MAX)
        return nullptr;
    auto* block = static_cast<unsigned char*>(GlobalAllocBlock(kCountSize + size));
    if (!block)
        return nullptr;
    qToLittleEndian(static_cast<uint32_t>(size), block);
    if (size > 0)
        std::memcpy(block + kCountSize, aMessage.constData(), size);
    return block;
}

bool ReadMessageBlock(const void* aBlock, QByteArray& aMessage)
{
    const size_t blockSize = GlobalBlockSize(aBlock);
    if (blockSize < kCountSize)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(aBlock);
    const uint32_t count = qFromLittleEndian<uint32_t>(bytes);
    // Subtracting from the block size cannot wrap, as it is at least 4 here, whereas adding to the
    // count could. An 8-byte block accepts counts up to 4; bytes beyond the count are ignored.
    if (count > blockSize - kCountSize)
        return false;
    // This copies the bytes, so the block may be freed afterwards.
    aMessage = QByteArray(reinterpret_cast<const char*>(bytes + kCountSize),
                          static_cast<qsizetype>(count));
    return true;
}
