#pragma once

#include "EDatabaseError.h"

// A restore that failed after its commit: the old content is gone, and the
// new content sits in the file's journal, which the engine plays back the
// next time the file is opened and can be written. Nothing but the new
// content can come of it.
class ERestorePending : public EDatabaseError
{
public:
    ERestorePending(const QString& aMessage, int aEngineCode, qint64 aRoomNeeded);

    // How many bytes more the file needs on its disk to take the new
    // content; 0 when room was not what failed.
    qint64 RoomNeeded() const { return FRoomNeeded; }

private:
    qint64 FRoomNeeded;
};
