#pragma once

#include <QString>

// The zipped report of an error that nobody handled: what happened, where,
// which program and version, and the call stack at the time of the report.
class TCrashReport
{
public:
    // aWhere: the event or step that raised; aClassName/aMessage: the error.
    TCrashReport(const QString& aWhere, const QString& aClassName, const QString& aMessage);

    // The plain-text report that goes into the archive.
    QString Text() const { return FText; }

    // Writes "<program>_<date>-<time>.zip" holding "report.txt" into aFolder
    // (created when missing) and returns its full name; empty when it could
    // not be written. A half-written archive never stays behind.
    QString Save(const QString& aFolder) const;

private:
    QString FText;
};
