/*
 * The data link calls DataChange, which copies the field's text, or an empty one without a field,
 * into the label.
 */
#include "TDBLabel.h"

#include "TField.h"
#include "TFieldDataLink.h"

TDBLabel::TDBLabel(QWidget* aParent)
    : QLabel(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    // Markup in a field value shows as typed.
    setTextFormat(Qt::PlainText);
}

void TDBLabel::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBLabel::DataChange()
{
    const TField* field = FDataLink->Field();
    setText(field ? field->AsString() : QString());
}
