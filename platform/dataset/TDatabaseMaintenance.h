#pragma once

// Internal to the dataset layer: repair and compaction of a closed database
// file, behind TABSDatabase.

#include <QString>
#include <QStringList>
#include <functional>

class TDatabaseMaintenance
{
public:
    // Returns false to stop the operation.
    using TProgress = std::function<bool(int aPercentDone)>;

    TDatabaseMaintenance(const QString& aFileName, int aBusyTimeoutMs, TProgress aProgress);

    // The log of what could not be mended; "Repair cancelled" when stopped.
    QStringList Repair();
    // False when stopped.
    bool Compact();
    // Writes the content of the database file aSource into the file under
    // the engine's locks (see TABSDatabase::RestoreFrom); what the check of aSource
    // found wrong, empty when restored.
    using TCopyProgress = std::function<void(qint64 aDone, qint64 aTotal)>;
    QStringList Restore(const QString& aSource, const TCopyProgress& aProgress);
    // The engine's quick check of a file that is not being written: empty
    // when sound, else what is wrong with it.
    static QStringList Check(const QString& aFileName);

private:
    struct TCancelled
    {
    };
    // Raises TCancelled when the progress handler says stop.
    void Report(int aPercent);
    // The same as a result: false when stopped.
    bool TryReport(int aPercent);
    void ReportDone();
    // Also removes the work files that a killed operation left beside it.
    void CheckFileExists() const;
    // A copy of the file as it is, beside it (the damaged original of a repair).
    void KeepCopy(const QString& aCopy) const;

    QString FFileName;
    int FBusyTimeoutMs;
    TProgress FProgress;
    int FPercent = -1;
};
