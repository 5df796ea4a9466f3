/*
 * Sets up a throwaway data folder for the editor tests and hands out data modules that work
 * against the real options library. Construction copies the template database into the folder, or
 * leaves that out on request. A module made here gets two callbacks into the fixture: one collects
 * reported errors, the other builds a wrapper that counts store calls before passing them on.
 * Callbacks and wrapper refer to the fixture's own members, so the fixture must outlive every
 * module it made.
 */
#include "TEditorTestData.h"

#include "EROException.h"
#include "TROBinMessage.h"
#include "TRODLLChannel.h"
#include "TRORemoteService.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace
{
// The real library's interface, counting the SetAllData calls it passes on.
class TCountingOptions : public IGetAndSetData
{
public:
    TCountingOptions(const QString& aFolder, int& aCount, bool aFail)
        : FChannel(QStringLiteral("QorOptions.dll")), FService(FMessage, FChannel), FCount(aCount),
          FFail(aFail)
    {
        FChannel.SetFolder(aFolder);
        FInner = FService.QueryInterface<IGetAndSetData>();
    }

    QDateTime GetServerTime() override { return FInner->GetServerTime(); }
    std::unique_ptr<TAsterisk> GetAsterisk() override { return FInner->GetAsterisk(); }
    bool SetAsterisk(const TAsterisk* a) override { return FInner->SetAsterisk(a); }
    std::unique_ptr<TCDR> GetCDR() override { return FInner->GetCDR(); }
    bool SetCDR(const TCDR* a) override { return FInner->SetCDR(a); }
    std::unique_ptr<TCommon> GetCommon() override { return FInner->GetCommon(); }
    bool SetCommon(const TCommon* a) override { return FInner->SetCommon(a); }
    std::unique_ptr<TManager> GetManager() override { return FInner->GetManager(); }
    bool SetManager(const TManager* a) override { return FInner->SetManager(a); }
    void SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR, const TCommon* aCommon,
                    const TManager* aManager) override
    {
        // Counted before the failure check, so a refused call counts too: with FFail set, one call
        // raises the count from 0 to 1, throws, and never reaches the library.
        ++FCount;
        if (FFail)
            throw EROException(QStringLiteral("The options cannot be stored"));
        FInner->SetAllData(aAsterisk, aCDR, aCommon, aManager);
    }

private:
    // The order of these members matters: FService is built from FMessage and FChannel, so both
    // must be declared before it. Destruction runs backwards and lets go of FInner first.
    TROBinMessage FMessage;
    TRODLLChannel FChannel;
    TRORemoteService FService;
    std::shared_ptr<IGetAndSetData> FInner;
    // Refers to the fixture's counter, so the count runs on across several wrappers. FFail is a
    // copy: a later change of FailSetAllData reaches only wrappers created after it.
    int& FCount;
    bool FFail;
};
} // namespace

TEditorTestData::TEditorTestData(bool aWithDatabase)
{
    if (!aWithDatabase)
        return;
    // QFile::copy does not overwrite, so a database already in the folder also ends in the
    // exception.
    if (!QDir().mkpath(DataDir()) ||
        !QFile::copy(QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS"),
                     DataDir() + GetDatabaseFileName()))
        throw std::runtime_error("the test database cannot be made");
    // The copy takes over the template's permissions, which may be read-only; the tests need a
    // database the owner can write.
    QFile::setPermissions(DataDir() + GetDatabaseFileName(), QFile::ReadOwner | QFile::WriteOwner);
}

TEditorTestData::~TEditorTestData() = default;

QString TEditorTestData::DataDir() const
{
    return GetDataDir();
}

QString TEditorTestData::BinDir()
{
    // An unset variable and an empty one both lead to the build's own folder.
    const QString folder = qEnvironmentVariable("QOR_BIN_DIR");
    return folder.isEmpty() ? QorBuildBinDir() : folder;
}

std::unique_ptr<TdmClient> TEditorTestData::NewClient()
{
    TdmClient::TSettings settings;
    settings.LibraryFolder = BinDir();
    settings.Reporter = [this](const QString&, const QString& aHeadline, const QString& aMessage)
    { Errors << aHeadline + ": " + aMessage; };
    settings.Options = [this]
    { return std::make_shared<TCountingOptions>(BinDir(), SetAllDataCalls, FailSetAllData); };
    return std::make_unique<TdmClient>(settings);
}

bool WriteFile(const QString& aFile, const QByteArray& aBytes)
{
    QFile file(aFile);
    // A short write counts as a failure; an empty array succeeds and leaves an empty file, since 0
    // bytes written equals its size.
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

QByteArray ReadFile(const QString& aFile)
{
    QFile file(aFile);
    // A file that cannot be opened and an empty file give the same result, so a caller cannot tell
    // them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
