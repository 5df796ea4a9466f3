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

private:
    struct TCancelled
    {
    };
    // Raises TCancelled when the progress handler says stop.
    void Report(int aPercent);
    // The same as a result: false when stopped.
    bool TryReport(int aPercent);
    void ReportDone();
    void CheckFileExists() const;
    QString WorkFileName(const QString& aKind) const;

    QString FFileName;
    int FBusyTimeoutMs;
    TProgress FProgress;
    int FPercent = -1;
};
