/*
 * Writes report files piece by piece through a QDataStream, so that a test decides which elements
 * follow the file's start.
 */
#include "uReportBytes.h"

#include <QFont>
#include <QIODevice>
#include <QTextFormat>

QByteArray ReportBytes(const std::function<void(QDataStream&)>& aBody, bool aOwnStart)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Set before anything is written, because the version decides how fonts and formats are
    // encoded.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x51525646) << quint32(1);
    if (!aOwnStart)
        out << QFont() << QTextFormat(QTextFrameFormat());
    aBody(out);
    return bytes;
}

QByteArray ReportWithTableOfBlockFormat()
{
    return ReportBytes(
        [](QDataStream& aOut)
        {
            aOut << ReportTable << QTextFormat(QTextBlockFormat()) << qint32(1) << qint32(1)
                 << QTextFormat(QTextCharFormat()) << ReportEnd << ReportEnd << qint32(0);
        });
}
