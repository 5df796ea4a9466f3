#pragma once

#include "TROBinMessage.h"
#include "TRODLLChannel.h"
#include "TRORemoteService.h"
#include "ZubOptionsLibrary_Intf.h"

#include <functional>
#include <memory>

// Both programs' link to the options library: the message, the in-process
// channel to "QorOptions.dll" and the remote service that hands out the
// options interface, and the four option records as last fetched. Calls raise
// what the options interface raises.
//
// A fetch replaces the record objects, so read a record through its accessor
// each time rather than keeping the object.
class TOptionsClient
{
public:
    using TOptionsFactory = std::function<std::shared_ptr<IGetAndSetData>()>;

    // aLibraryFolder: where "QorOptions.dll" is loaded from (with a trailing
    // separator); empty: the program folder. aOptions: the options interface,
    // a new one per call; empty: through the remote service (tests put a
    // recorder here).
    explicit TOptionsClient(const QString& aLibraryFolder, TOptionsFactory aOptions = {});
    ~TOptionsClient();
    TOptionsClient(const TOptionsClient&) = delete;
    TOptionsClient& operator=(const TOptionsClient&) = delete;

    // Null until fetched.
    TCommon* Common() const { return FCommon.get(); }
    TCDR* CDR() const { return FCDR.get(); }
    TAsterisk* Asterisk() const { return FAsterisk.get(); }
    TManager* Manager() const { return FManager.get(); }
    bool AllFetched() const { return FCommon && FCDR && FAsterisk && FManager; }

    // A new options interface for every call.
    std::shared_ptr<IGetAndSetData> Options();

    // Fetches the four records: all four or none, a failed fetch leaves the
    // records as they were.
    void FetchAll();
    // Stores the four records with one SetAllData call; records that were
    // never fetched must not overwrite the stored ones, so then nothing is sent.
    void SaveAll();
    // Frees the four records.
    void ReleaseAll();

    void RefreshCommon();
    void RefreshCDR();
    void RefreshAsterisk();
    void RefreshManager();
    // Each stores its record when it has been fetched.
    void SaveCommon();
    void SaveCDR();
    void SaveAsterisk();
    void SaveManager();

private:
    TOptionsFactory FOptionsFactory;
    TROBinMessage ROMessage;
    TRODLLChannel ROChannel;
    TRORemoteService RORemoteService;

    std::unique_ptr<TCommon> FCommon;
    std::unique_ptr<TCDR> FCDR;
    std::unique_ptr<TAsterisk> FAsterisk;
    std::unique_ptr<TManager> FManager;
};
