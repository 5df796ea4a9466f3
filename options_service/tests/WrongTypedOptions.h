#pragma once

#include "TModalDialogSpy.h"
#include "TRegistry.h"
#include "ZubOptionsLibrary_Intf.h"

#include <QString>
#include <vector>

// Option values stored with a wrong type, as both programs meet them: each
// must read as its default, be named in the "Options Reset" box, and be
// stored with its right type at the next save.
struct TWrongTypedOption
{
    const char* Case;
    const char* Value; // the registry value's name
    QString Text;      // stored as this text...
    bool UnknownType;  // ...then given a type code the store does not know
    // What the program reads, and the default it must be.
    QString (*Read)(const TManager& aManager, const TCommon& aCommon);
    QString Default;
    QString Line; // how the box names it
    TRegDataType Mended;
};

const std::vector<TWrongTypedOption>& WrongTypedOptions();

// Stores aOption in the current user's options key.
void StoreWrongTyped(const TWrongTypedOption& aOption);

// The "Options Reset" boxes aSpy has seen.
QList<TSeenDialog> ResetBoxes(const TModalDialogSpy& aSpy);
// Waits for aSpy to see a window, then checks that one "Options Reset" box
// was seen and that it names aOption.
void ExpectOneResetBoxNaming(const TModalDialogSpy& aSpy, const TWrongTypedOption& aOption);
