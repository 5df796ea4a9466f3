/*
 * Gathers the whole report as text in the constructor, so its time, thread and stack are those of
 * construction, however late Save runs. Save packs that text into a zip under a ".part" name and
 * renames it only once every step has succeeded. Its failures come back as an empty name, not as
 * exceptions.
 */
#include "TCrashReport.h"

#include "SpecialFolders.h"
#include "TVersionResource.h"
#include "uPrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstring>
#include <execinfo.h>
#include <memory>
#include <minizip/zip.h>

namespace
{
QString ProgramVersion()
{
    QByteArray fixed;
    TFixedFileInfo info;
    // The root query yields the raw bytes of a TFixedFileInfo; the size must match before they are
    // copied over the struct.
    if (!VerQueryValue(GetFileVersionInfo(GetProgramFileName()), "\\", fixed) ||
        fixed.size() != static_cast<qsizetype>(sizeof info))
        return QStringLiteral("unknown");
    std::memcpy(&info, fixed.constData(), sizeof info);
    // Each 32-bit field packs two numbers, the higher one in the upper half: 0x00020005 prints as
    // 2.5.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(info.FileVersionMS >> 16)
        .arg(info.FileVersionMS & 0xFFFF)
        .arg(info.FileVersionLS >> 16)
        .arg(info.FileVersionLS & 0xFFFF);
}

QString CallStack()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols allocates the array and its strings as one block, so a single free
    // releases both. It returns null when memory runs out, and the loop then adds nothing.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    QString text;
    for (int i = 0; symbols && i < count; ++i)
        text += QStringLiteral("  #%1 %2\n").arg(i).arg(QString::fromLocal8Bit(symbols.get()[i]));
    return text;
}

struct TZipCloser
{
    void operator()(void* aZip) const { zipClose(aZip, nullptr); }
};
} // namespace

TCrashReport::TCrashReport(const QString& aWhere, const QString& aClassName,
                           const QString& aMessage)
{
    // The arg call with many strings fills all places in one pass, so a "%1" inside the message or
    // a path stays as it is.
    FText = QStringLiteral("Program: %1\nVersion: %2\nTime: %3\nThread: %4\nWhere: %5\n"
                           "Error class: %6\nMessage: %7\n\nCall stack:\n%8")
                .arg(GetProgramFileName(), ProgramVersion(),
                     QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                     QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16),
                     aWhere, aClassName, aMessage, CallStack());
}

QString TCrashReport::Save(const QString& aFolder) const
{
    if (!MakePrivatePath(aFolder))
        return QString();
    const QString base = QFileInfo(GetProgramFileName()).completeBaseName() + "_" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmsszzz");
    const QString target = QDir(aFolder).filePath(base + ".zip");
    const QString partial = target + ".part";
    const QByteArray content = FText.toUtf8();
    bool written = false;
    // The report tells what the program held: made private before the zip
    // writer fills it (it keeps the mode of a file it finds).
    QFile::remove(partial);
    if (CreatePrivateFile(partial))
    {
        std::unique_ptr<void, TZipCloser> zip(
            zipOpen64(QFile::encodeName(partial).constData(), APPEND_STATUS_CREATE));
        if (zip)
        {
            zip_fileinfo info{};
            const QDateTime now = QDateTime::currentDateTime();
            info.tmz_date.tm_year = now.date().year();
            // The zip date counts months from 0, so December is 11.
            info.tmz_date.tm_mon = now.date().month() - 1;
            info.tmz_date.tm_mday = now.date().day();
            info.tmz_date.tm_hour = now.time().hour();
            info.tmz_date.tm_min = now.time().minute();
            info.tmz_date.tm_sec = now.time().second();
            written = zipOpenNewFileInZip(zip.get(), "report.txt", &info, nullptr, 0, nullptr, 0,
                                          nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK &&
                      zipWriteInFileInZip(zip.get(), content.constData(),
                                          static_cast<unsigned>(content.size())) == ZIP_OK &&
                      zipCloseFileInZip(zip.get()) == ZIP_OK;
            // zipClose stands left of && so that it runs even after a failed write; release()
            // keeps TZipCloser from closing the same handle twice.
            written = zipClose(zip.release(), nullptr) == ZIP_OK && written;
        }
    }
    // QFile::rename does not overwrite: if the target name is already taken, the new report is
    // dropped and the old one kept.
    if (!written || !QFile::rename(partial, target))
    {
        QFile::remove(partial);
        return QString();
    }
    return target;
}
