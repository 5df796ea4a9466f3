#include "TXHTMLEngine.h"

#include "uOpeningParagraphs.h"
#include "uTextDocuments.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace
{
// Points every picture of aCopy at a data URL of its own bytes, so the page
// needs no files beside it.
void EmbedImages(QTextDocument& aCopy, const QTextDocument& aSource)
{
    struct TImageRun
    {
        int Position;
        int Length;
        QTextImageFormat Format;
    };
    QList<TImageRun> runs;
    for (QTextBlock block = aCopy.begin(); block.isValid(); block = block.next())
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                runs.append({fragment.position(), fragment.length(),
                             fragment.charFormat().toImageFormat()});
        }
    }
    for (TImageRun& run : runs)
    {
        if (run.Format.name().startsWith(QLatin1String("data:")))
            continue;
        const QByteArray png = ImageToPng(DocumentImage(aSource, run.Format.name()));
        if (png.isEmpty())
            continue;
        run.Format.setName(QStringLiteral("data:image/png;base64,") +
                           QString::fromLatin1(png.toBase64()));
        QTextCursor cursor(&aCopy);
        cursor.setPosition(run.Position);
        cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.Format);
    }
}

} // namespace

TXHTMLEngine::TXHTMLEngine()
    : TDocEngine(QStringLiteral("htm"), QStringLiteral("Extended HyperText Markup Language"))
{
}

void TXHTMLEngine::RenderDocument(const QTextDocument& aDocument)
{
    std::unique_ptr<QTextDocument> copy(aDocument.clone());
    EmbedImages(*copy, aDocument);
    // A browser never makes up for the empty line the writer leaves out at
    // the top of a cell, so a column would slide up against the one beside it.
    KeepOpeningParagraphs(*copy, LostOpeningParagraphs(*copy, THtmlReader::Browser),
                          THtmlReader::Browser);
    QString html = copy->toHtml();
    // The page's own style gives a line neither border nor colour, which a
    // browser draws as nothing; the screen and the paper draw it grey.
    const qsizetype head = html.indexOf(QLatin1String("</head>"));
    if (head >= 0)
        html.insert(
            head,
            QLatin1String("<style type=\"text/css\">hr { background-color: #a0a0a0; }</style>"));
    SaveBytes(html.toUtf8());
}
