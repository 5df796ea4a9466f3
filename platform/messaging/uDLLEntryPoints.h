#pragma once

#include <cstdint>

// The entry points of a library that serves messages in-process, by the names
// under which it exports them.

struct TGUID
{
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];
};

extern "C"
{
    // "DLLProcessMessage": takes the request block and returns a new response
    // block (null only when not even an error response could be made). The
    // caller frees both blocks (uMessageBlock.h).
    using TDLLProcessMessage = void* (*)(void* aRequestBlock);
    // "DLLRegisterEventHandler": whether the library will send events to
    // aHandler (which may be null).
    using TDLLRegisterEventHandler = bool (*)(const TGUID* aClientId, void* aHandler);
    // "DLLUnRegisterEventHandler".
    using TDLLUnRegisterEventHandler = void (*)(const TGUID* aClientId);
}

inline constexpr char kDLLProcessMessageName[] = "DLLProcessMessage";
inline constexpr char kDLLRegisterEventHandlerName[] = "DLLRegisterEventHandler";
inline constexpr char kDLLUnRegisterEventHandlerName[] = "DLLUnRegisterEventHandler";
