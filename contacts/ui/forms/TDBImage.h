#pragma once

#include <QLabel>

class TDataset;
class TFieldDataLink;

// Shows the PNG picture held in a blob field of the current row, scaled into
// the control; nothing when the row has none or no row is current.
class TDBImage : public QLabel
{
public:
    explicit TDBImage(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    // The picture as read from the field, unscaled; null when none.
    const QImage& Picture() const { return FPicture; }

private:
    void DataChange();

    TFieldDataLink* FDataLink;
    QImage FPicture;
};
