#pragma once

#include <QByteArray>
#include <cstddef>

// Fixed memory blocks that cross the options library boundary, in the manner
// of the original platform's global memory: the caller allocates the request,
// the library the response, the caller frees both. A block knows its own size,
// so a reader can tell whether a length it was given fits in the block.

// Null when the memory cannot be had.
void* GlobalAllocBlock(size_t aSize);
// Accepts null; a block must be freed exactly once.
void GlobalFreeBlock(void* aBlock);
// The size asked for at allocation; 0 for null or a block already freed.
size_t GlobalBlockSize(const void* aBlock);

// Message blocks: a 32-bit little-endian byte count N, then N bytes.

// Null when the memory cannot be had.
void* NewMessageBlock(const QByteArray& aMessage);
// False when the block is null or its count does not fit in the block.
bool ReadMessageBlock(const void* aBlock, QByteArray& aMessage);

// Frees a block when it goes out of scope.
struct TGlobalBlockDeleter
{
    void operator()(void* aBlock) const { GlobalFreeBlock(aBlock); }
};
