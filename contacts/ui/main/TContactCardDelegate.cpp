/*
 * Draws a contact card straight from the model's field roles, without child widgets. paint lays
 * out frame, picture and three text lines from the same constants that sizeHint uses for the
 * card's size, so the two must change together. Pictures are decoded and scaled on first use and
 * then served from a cache that the const paint path fills.
 */
#include "TContactCardDelegate.h"

#include "TDataset.h"
#include "TDatasetModel.h"

#include <QApplication>
#include <QPainter>

namespace
{
// The focused card, light grey as the selected-card style has it.
const QColor FocusedCardColour(0xE0, 0xE0, 0xE0);
constexpr int NamePixelSize = 13;
} // namespace

TContactCardDelegate::TContactCardDelegate(const TCardFields& aFields, QObject* aParent)
    : QStyledItemDelegate(aParent), FFields(aFields)
{
}

QVariant TContactCardDelegate::Value(const QModelIndex& aIndex, int aField) const
{
    // A field left out must not reach the model: FieldRole - 1 would be a different role. The
    // invalid value reads as empty text or bytes.
    if (aField < 0)
        return {};
    return aIndex.data(TDatasetModel::FieldRole + aField);
}

QPixmap TContactCardDelegate::Picture(const QModelIndex& aIndex) const
{
    const QByteArray bytes = Value(aIndex, FFields.Picture).toByteArray();
    if (bytes.isEmpty())
        return {};
    // The bytes are fetched even for a cached picture, since their count is part of the key: id 17
    // with 20480 bytes gives "17/20480".
    const QString key =
        Value(aIndex, FFields.Id).toString() + QLatin1Char('/') + QString::number(bytes.size());
    if (QPixmap* cached = FPictures.object(key))
        return *cached;
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // The cache holds the scaled picture, not the full one; 200 x 100 becomes 66 x 33.
    auto* pixmap = new QPixmap(QPixmap::fromImage(
        image.scaled(PictureWidth, PictureWidth, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Copied before insert, because from then on the cache owns the pixmap and may delete it. The
    // copy shares its pixels.
    const QPixmap copy = *pixmap;
    FPictures.insert(key, pixmap);
    return copy;
}

QSize TContactCardDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex&) const
{
    // With a line spacing of 16 the text needs 32 + 13 + 8 = 53, so the picture's 66 decides and
    // the card is 76 high.
    const int lines = QFontMetrics(aOption.font).lineSpacing() * 2 + NamePixelSize + 8;
    return {CardWidth, std::max(PictureWidth, lines) + 2 * Indent};
}

void TContactCardDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                 const QModelIndex& aIndex) const
{
    aPainter->save();
    const QRect card = aOption.rect.adjusted(1, 1, -1, -1);
    const bool focused = aOption.state & QStyle::State_Selected;
    const QPalette& palette = aOption.palette;
    aPainter->setPen(palette.color(QPalette::Mid));
    aPainter->setBrush(focused ? FocusedCardColour : palette.color(QPalette::Base));
    // A one pixel pen draws the outline one pixel beyond the rect's width and height, hence the -
    // 1.
    aPainter->drawRect(card.adjusted(0, 0, -1, -1));

    const QRect pictureRect(card.left() + Indent, card.top() + Indent, PictureWidth, PictureWidth);
    const QPixmap picture = Picture(aIndex);
    if (!picture.isNull())
    {
        const QPoint corner = pictureRect.center() - picture.rect().center();
        aPainter->drawPixmap(corner, picture);
    }

    // On the light focus colour the text keeps a dark pen whatever the skin.
    const QColor textColour = focused ? QColor(Qt::black) : palette.color(QPalette::Text);
    // In a cell 250 wide at 0 the picture ends at 71 and the text takes 76 to 242.
    QRect text(pictureRect.right() + Indent, card.top() + Indent,
               card.right() - pictureRect.right() - 2 * Indent, card.height() - 2 * Indent);
    QFont nameFont = aOption.font;
    nameFont.setBold(true);
    nameFont.setPixelSize(NamePixelSize);
    aPainter->setFont(nameFont);
    aPainter->setPen(textColour);
    const QFontMetrics nameMetrics(nameFont);
    aPainter->drawText(text.left(), text.top() + nameMetrics.ascent(),
                       nameMetrics.elidedText(Value(aIndex, FFields.Name).toString(),
                                              Qt::ElideRight, text.width()));
    // The focused card's other lines are bold as well.
    QFont lineFont = aOption.font;
    lineFont.setBold(focused);
    aPainter->setFont(lineFont);
    const QFontMetrics metrics(lineFont);
    int baseline = text.top() + nameMetrics.lineSpacing() + 4 + metrics.ascent();
    for (int field : {FFields.Company, FFields.Job})
    {
        aPainter->drawText(
            text.left(), baseline,
            metrics.elidedText(Value(aIndex, field).toString(), Qt::ElideRight, text.width()));
        // An empty company still takes its line, so the job keeps its place.
        baseline += metrics.lineSpacing();
    }
    aPainter->restore();
}
