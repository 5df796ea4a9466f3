/*
 * The data link calls DataChange when the bound field may have changed; it decodes the blob into
 * FPicture at full size and shows a scaled copy.
 */
#include "TDBImage.h"

#include "TField.h"
#include "TFieldDataLink.h"
#include "uUtilGraphic.h"

#include <QPixmap>

TDBImage::TDBImage(QWidget* aParent)
    : QLabel(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    setAlignment(Qt::AlignCenter);
}

void TDBImage::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBImage::DataChange()
{
    const TField* field = FDataLink->Field();
    FPicture = field ? BlobToBitmap(field->AsBytes()) : QImage();
    // No row, no field and bytes that give no picture all end here.
    if (FPicture.isNull())
    {
        clear();
        return;
    }
    setPixmap(
        QPixmap::fromImage(FPicture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
