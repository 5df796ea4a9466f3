// The saved report reader: any file gives a document or EQorException, and
// a document it gives is laid out quickly, on the screen and in pages, as
// the report window and its preview lay it out.
#include "EQorException.h"
#include "FuzzApplication.h"
#include "uReportFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(true);
    static QTemporaryDir folder;
    const QString fileName = folder.filePath("report.rvf");
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(aData), qint64(aSize));
    }
    QTextDocument document;
    try
    {
        LoadReportDocument(document, fileName);
    }
    catch (const EQorException&)
    {
        return 0;
    }
    document.setTextWidth(700);
    document.documentLayout()->documentSize();
    document.setPageSize(QSizeF(794, 1123));
    document.pageCount();
    return 0;
}
