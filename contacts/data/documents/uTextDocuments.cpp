/*
 * Reads pictures out of rich-text documents and copies one document's content into another. The
 * text holds only picture names, while the images live in the document's resources. Both walks
 * therefore go block by block through the fragments and use a set so that a repeated name counts
 * once. The copy resolves each name through DocumentImage, so the target gets decoded images
 * whichever form the source held.
 */
#include "uTextDocuments.h"

#include <QBuffer>
#include <QPixmap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>
#include <QVariant>

QImage DocumentImage(const QTextDocument& aDocument, const QString& aName)
{
    const QVariant resource = aDocument.resource(QTextDocument::ImageResource, QUrl(aName));
    switch (resource.typeId())
    {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    // Encoded bytes are decoded again at each call; bytes that are no picture give a null image.
    case QMetaType::QByteArray:
        return QImage::fromData(resource.toByteArray());
    default:
        return QImage();
    }
}

QByteArray ImageToPng(const QImage& aImage)
{
    QByteArray png;
    if (aImage.isNull())
        return png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed write may leave part of a PNG behind; clearing it lets callers test for empty
    // alone.
    if (!aImage.save(&buffer, "PNG"))
        png.clear();
    return png;
}

void CopyDocumentInto(const QTextDocument& aSource, QTextDocument& aTarget)
{
    // Clearing resets the root frame; the target's own margins stay.
    const QTextFrameFormat frame = aTarget.rootFrame()->frameFormat();
    // Clearing also drops the target's resources, so the pictures have to be added after this.
    aTarget.clear();
    aTarget.rootFrame()->setFrameFormat(frame);
    aTarget.setDefaultFont(aSource.defaultFont());
    aTarget.setIndentWidth(aSource.indentWidth());
    aTarget.setMetaInformation(QTextDocument::DocumentTitle,
                               aSource.metaInformation(QTextDocument::DocumentTitle));
    // Pictures live in the source's resources, which a fragment does not carry.
    QSet<QString> names;
    for (QTextBlock block = aSource.begin(); block.isValid(); block = block.next())
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            if (names.contains(name))
                continue;
            names.insert(name);
            // An empty picture is copied too: the target must not look for it
            // elsewhere (files, devices) either.
            aTarget.addResource(QTextDocument::ImageResource, QUrl(name),
                                DocumentImage(aSource, name));
        }
    }
    // The pictures are already registered here, so the inserted text finds them by name.
    QTextCursor(&aTarget).insertFragment(QTextDocumentFragment(&aSource));
}

QStringList DocumentImageNames(const QTextDocument& aDocument)
{
    QStringList names;
    QSet<QString> seen;
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            // The list keeps document order, which the set alone would not.
            if (!name.isEmpty() && !seen.contains(name))
            {
                seen.insert(name);
                names << name;
            }
        }
    }
    return names;
}
