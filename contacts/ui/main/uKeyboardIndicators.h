#pragma once

// The lock-key lights of the keyboard, read from the X server where the
// program runs on one; other displays have no such query.
struct TKeyboardIndicators
{
    bool CapsLock = false;
    bool NumLock = false;
    bool ScrollLock = false;
};

// False when the display is not an X server (the lights are then unknown).
bool ReadKeyboardIndicators(TKeyboardIndicators& aIndicators);
