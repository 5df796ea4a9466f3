/*
 * Turns stored PNG pictures and two drawn discs into 16 by 16 images for the type drop-downs. Load
 * walks a table by row number, passes each picture through FitPicture and adds one image and one
 * combo item per row, so an item's image index is its row. The combo keeps a pointer to the
 * caller's image list, which therefore has to outlive it.
 */
#include "TTypePictures.h"

#include "EDatabaseError.h"
#include "TABSTable.h"
#include "TImageCombo.h"

#include <QColor>
#include <QPainter>

namespace
{
constexpr int kPictureSize = 16;

// The 12 pixel disc starts at 2, which leaves a transparent margin of 2 pixels on each side of the
// 16.
QImage GenderPicture(const QColor& aColor)
{
    QImage picture(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(aColor);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return picture;
}
} // namespace

QList<QImage> TTypePictures::GenderPictures()
{
    return {GenderPicture(QColor(0, 128, 255)), GenderPicture(QColor(255, 105, 180))};
}

QImage TTypePictures::FitPicture(const QImage& aPicture)
{
    QImage canvas(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // A null picture ends here as a fully transparent canvas, which is how Load gets its blank
    // entries.
    if (aPicture.isNull())
        return canvas;
    const QImage scaled =
        aPicture.size() == canvas.size()
            ? aPicture
            : aPicture.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    // Centres what the kept shape leaves free: a 32 by 16 picture scales to 16 by 8 and is drawn
    // at x 0, y 4.
    painter.drawImage((kPictureSize - scaled.width()) / 2, (kPictureSize - scaled.height()) / 2,
                      scaled);
    return canvas;
}

void TTypePictures::Load(TABSTable& aTable, QList<QImage>& aImages, TImageCombo& aCombo)
{
    if (!aTable.Active())
        aTable.Open();
    // Both lists are emptied before the first row is read, so an error at a later picture leaves
    // them filled only up to the row before it.
    aImages.clear();
    aCombo.Items.clear();
    aCombo.Images = &aImages;
    const int nameField = aTable.FieldByName(QStringLiteral("name")).Index();
    const int idField = aTable.FieldByName(QStringLiteral("id")).Index();
    const int pictureField = aTable.FieldByName(QStringLiteral("picture")).Index();
    // Read by row, so that the windows' current rows stay where they are.
    for (int row = 0; row < aTable.RecordCount(); ++row)
    {
        const QByteArray bytes = aTable.RowValue(row, pictureField).toByteArray();
        QImage picture;
        // A type without a picture gets a blank one, so the indexes still match the rows.
        if (!bytes.isEmpty() && !picture.loadFromData(bytes, "PNG"))
        {
            throw EDatabaseError(
                QStringLiteral("The picture of %1 \"%2\" is no PNG image")
                    .arg(aTable.TableName(), aTable.RowValue(row, nameField).toString()));
        }
        aImages << FitPicture(picture);
        aCombo.Items << TImageCombo::TItem{row, aTable.RowValue(row, idField).toInt(),
                                           aTable.RowValue(row, nameField).toString()};
    }
}
