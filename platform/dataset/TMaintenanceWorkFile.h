#pragma once

#include <QString>

// The work file of a repair, compaction or restore, beside the database so
// that its space is counted where the database lives:
// "<database>.<kind>.XXXXXX".
// It is created empty and holds an exclusive flock() for as long as this
// object lives, which tells every program that it is in use; the kernel
// drops that lock when the process ends in any way, kill -9 included, so a
// work file without it is left over and RemoveStale deletes it. The engine's
// own locks are fcntl() locks and do not meet this one.
class TMaintenanceWorkFile
{
public:
    // Raises EDatabaseError when the file cannot be created.
    TMaintenanceWorkFile(const QString& aDatabaseFile, const QString& aKind);
    // Deletes the file and what the engine kept beside it (its journal).
    ~TMaintenanceWorkFile();
    TMaintenanceWorkFile(const TMaintenanceWorkFile&) = delete;
    TMaintenanceWorkFile& operator=(const TMaintenanceWorkFile&) = delete;

    const QString& FileName() const { return FFileName; }
    // Open for reading and writing.
    int Handle() const { return FHandle; }

    // Deletes the work files of aDatabaseFile, and their journals, that no
    // running program holds: those of a repair, compaction or restore that
    // was killed or crashed. A database reached through a link is looked
    // for beside the link and beside the file. Files of an operation still running, in this program
    // or in another one, stay.
    static void RemoveStale(const QString& aDatabaseFile);

private:
    QString FFileName;
    int FHandle = -1;
};
