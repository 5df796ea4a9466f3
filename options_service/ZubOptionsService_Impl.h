#pragma once

#include "TRORemoteDataModule.h"
#include "ZubOptionsLibrary_Intf.h"

// The small second service; no program calls it.
class TZubOptionsService : public TRORemoteDataModule, public IZubOptionsService
{
public:
    qint32 Sum(qint32 A, qint32 B) override;
    // The current local date and time, as GetAndSetData answers it.
    QDateTime GetServerTime() override;
};

std::unique_ptr<TRORemoteDataModule> CreateZubOptionsServiceInstance();
