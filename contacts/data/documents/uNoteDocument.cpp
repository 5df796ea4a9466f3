#include "uNoteDocument.h"

#include "uDocumentLimits.h"
#include "uOpeningParagraphs.h"
#include "uTextDocuments.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>
#include <Qt>
#include <memory>
#include <vector>

namespace
{
const QByteArray NoteMagic("QORNOTE\x1A", 8);
constexpr quint32 NoteVersion = 1;

// aDocument as Qt rich text that reads back with the empty lines its cells
// and frames open with; the document itself stays as it is.
QString NoteHtml(const QTextDocument& aDocument)
{
    const QList<int> lost = LostOpeningParagraphs(aDocument, THtmlReader::Qt);
    if (lost.isEmpty())
        return aDocument.toHtml();
    const std::unique_ptr<QTextDocument> copy(aDocument.clone());
    KeepOpeningParagraphs(*copy, lost, THtmlReader::Qt);
    return copy->toHtml();
}
} // namespace

QByteArray SaveNoteDocument(const QTextDocument& aDocument)
{
    QByteArray bytes = NoteMagic;
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_4);
    out << NoteVersion << NoteHtml(aDocument);
    std::vector<std::pair<QString, QByteArray>> pictures;
    for (const QString& name : DocumentImageNames(aDocument))
    {
        const QByteArray png = ImageToPng(DocumentImage(aDocument, name));
        if (!png.isEmpty())
            pictures.emplace_back(name, png);
    }
    out << quint32(pictures.size());
    for (const auto& [name, png] : pictures)
        out << name << png;
    return bytes;
}

namespace
{
// Shows aLoaded in aDocument once its layout numbers are bounded and its
// pictures are its own; aLoaded has no layout, so nothing has been laid out
// before. Tables nested too deep for the layout leave only the note's text,
// and false.
bool Show(QTextDocument& aLoaded, const QSet<QString>& aPictures, QTextDocument& aDocument)
{
    if (FrameDepth(aLoaded) > MaxFrameDepth)
    {
        aDocument.setPlainText(aLoaded.toPlainText());
        return false;
    }
    DropOpeningTwins(aLoaded);
    LimitDocumentLayout(aLoaded);
    KeepPicturesInside(aLoaded, aPictures);
    CopyDocumentInto(aLoaded, aDocument);
    // The note's own page colour and margins, which a copy of its text leaves out.
    aDocument.rootFrame()->setFrameFormat(aLoaded.rootFrame()->frameFormat());
    return true;
}
} // namespace

bool LoadNoteDocument(QTextDocument& aDocument, const QByteArray& aBytes)
{
    aDocument.clear();
    if (aBytes.isEmpty())
        return true;
    QTextDocument loaded;
    if (!aBytes.startsWith(NoteMagic))
    {
        const QString text = QString::fromUtf8(aBytes);
        if (Qt::mightBeRichText(text))
            loaded.setHtml(text);
        else
            loaded.setPlainText(text);
        return Show(loaded, {}, aDocument);
    }
    QDataStream in(aBytes.mid(NoteMagic.size()));
    in.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    QString html;
    quint32 count = 0;
    in >> version >> html >> count;
    if (in.status() != QDataStream::Ok || version != NoteVersion)
        return false;
    // The pictures first: the text looks them up by name as it is read.
    QSet<QString> pictures;
    for (quint32 i = 0; i < count; ++i)
    {
        QString name;
        QByteArray png;
        in >> name >> png;
        if (in.status() != QDataStream::Ok)
            return false;
        loaded.addResource(QTextDocument::ImageResource, QUrl(name), QImage::fromData(png));
        pictures.insert(name);
    }
    loaded.setHtml(html);
    return Show(loaded, pictures, aDocument);
}
