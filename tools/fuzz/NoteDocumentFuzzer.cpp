// The note reader: any field content gives a document (or is refused as a
// damaged container), and the document is laid out quickly, as the note
// editor shows it and as it prints.
#include "FuzzApplication.h"
#include "uNoteDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(true);
    const QByteArray bytes(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    QTextDocument document;
    if (!LoadNoteDocument(document, bytes))
        return 0;
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
    document.setPageSize(QSizeF(794, 1123));
    document.pageCount();
    return 0;
}
