#pragma once

#include "TRORemoteDataModule.h"
#include "ZubOptionsLibrary_Intf.h"

// The options store: IGetAndSetData on the current user's registry branch
// "\Software\Ostrel\Qor\". A new object serves each request. Every operation
// opens the key on its own (creating it when missing); a registry error (a
// refused write, a store locked too long) ends the operation and goes back to
// the caller. Each Set, and SetAllData as a whole, is one update of the key:
// when it fails or is killed part-way, every value stays as it was.
class TGetAndSetData : public TRORemoteDataModule, public IGetAndSetData
{
public:
    // The current local date and time.
    QDateTime GetServerTime() override;
    std::unique_ptr<TAsterisk> GetAsterisk() override;
    bool SetAsterisk(const TAsterisk* aAsterisk) override;
    std::unique_ptr<TCDR> GetCDR() override;
    bool SetCDR(const TCDR* aCDR) override;
    // AppDir and DataDir are computed (and cached), never read.
    std::unique_ptr<TCommon> GetCommon() override;
    bool SetCommon(const TCommon* aCommon) override;
    // A PingInterval below 5000 reads as 5000.
    std::unique_ptr<TManager> GetManager() override;
    bool SetManager(const TManager* aManager) override;
    // The records given, in one update; a missing one is skipped.
    void SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR, const TCommon* aCommon,
                    const TManager* aManager) override;
};

std::unique_ptr<TRORemoteDataModule> CreateGetAndSetDataInstance();

// The application and data folders that GetCommon computes once per loaded
// library; emptied when the library is loaded and unloaded.
void ClearFolderCache();
