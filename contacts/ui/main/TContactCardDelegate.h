#pragma once

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

// Draws one contact as a read-only card: the picture on the left over three
// lines, then the display name in bold, the company and the job. The values
// come from the item model's field roles (TDatasetModel::FieldRole + field).
class TContactCardDelegate : public QStyledItemDelegate
{
public:
    // Field indexes of the card's values in the dataset; -1 leaves one out.
    struct TCardFields
    {
        int Id = -1;
        int Picture = -1;
        int Name = -1;
        int Company = -1;
        int Job = -1;
    };

    explicit TContactCardDelegate(const TCardFields& aFields, QObject* aParent = nullptr);

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

    static constexpr int CardWidth = 250;
    static constexpr int PictureWidth = 66;
    static constexpr int Indent = 5;

private:
    QVariant Value(const QModelIndex& aIndex, int aField) const;
    QPixmap Picture(const QModelIndex& aIndex) const;

    TCardFields FFields;
    // Decoded pictures by the row's id and the size of its bytes.
    mutable QCache<QString, QPixmap> FPictures{400};
};
