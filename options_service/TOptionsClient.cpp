/*
 * Fetches the four option records, holds them while the program works with them, and sends them
 * back together or singly. Fetches and saves get their interface from Options(), which uses the
 * factory given at construction or, without one, the remote service over the in-process channel. A
 * record must be fetched before it can be saved; otherwise the save does nothing.
 */
#include "TOptionsClient.h"

TOptionsClient::TOptionsClient(const QString& aLibraryFolder, TOptionsFactory aOptions)
    : FOptionsFactory(std::move(aOptions)), ROChannel(QStringLiteral("QorOptions.dll")),
      RORemoteService(ROMessage, ROChannel)
{
    ROChannel.SetFolder(aLibraryFolder);
    RORemoteService.SetServiceName(ZubOptionsLibrary::ZubOptionsServiceName);
}

TOptionsClient::~TOptionsClient() = default;

std::shared_ptr<IGetAndSetData> TOptionsClient::Options()
{
    if (FOptionsFactory)
        return FOptionsFactory();
    return RORemoteService.QueryInterface<IGetAndSetData>();
}

void TOptionsClient::FetchAll()
{
    // Locals take the results first. If GetAsterisk throws, the two records already fetched are
    // dropped and the members stay untouched; the moves below cannot throw.
    auto common = Options()->GetCommon();
    auto cdr = Options()->GetCDR();
    auto asterisk = Options()->GetAsterisk();
    auto manager = Options()->GetManager();
    FCommon = std::move(common);
    FCDR = std::move(cdr);
    FAsterisk = std::move(asterisk);
    FManager = std::move(manager);
}

void TOptionsClient::SaveAll()
{
    if (AllFetched())
        Options()->SetAllData(FAsterisk.get(), FCDR.get(), FCommon.get(), FManager.get());
}

void TOptionsClient::ReleaseAll()
{
    FCommon.reset();
    FCDR.reset();
    FAsterisk.reset();
    FManager.reset();
}

void TOptionsClient::RefreshCommon()
{
    // When the call throws, the assignment is not reached and the previous record stays.
    FCommon = Options()->GetCommon();
}

void TOptionsClient::RefreshCDR()
{
    FCDR = Options()->GetCDR();
}

void TOptionsClient::RefreshAsterisk()
{
    FAsterisk = Options()->GetAsterisk();
}

void TOptionsClient::RefreshManager()
{
    FManager = Options()->GetManager();
}

void TOptionsClient::SaveCommon()
{
    if (FCommon)
        Options()->SetCommon(FCommon.get());
}

void TOptionsClient::SaveCDR()
{
    if (FCDR)
        Options()->SetCDR(FCDR.get());
}

void TOptionsClient::SaveAsterisk()
{
    if (FAsterisk)
        Options()->SetAsterisk(FAsterisk.get());
}

void TOptionsClient::SaveManager()
{
    if (FManager)
        Options()->SetManager(FManager.get());
}
