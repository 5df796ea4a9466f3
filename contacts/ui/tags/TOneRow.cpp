/*
 * Keeps a list of buttons it does not own and sets their position and width in one pass, leaving
 * their heights as they are.
 */
#include "TOneRow.h"

#include "TTagButton.h"

TOneRow::TOneRow(TManyRows* aParent) : FParent(aParent) {}

void TOneRow::Add(TTagButton* aItem)
{
    if (aItem)
        FItems.append(aItem);
}

void TOneRow::Delete(int aIndex)
{
    if (aIndex >= 0 && aIndex < FItems.size())
        FItems.removeAt(aIndex);
}

void TOneRow::Clear()
{
    FItems.clear();
}

void TOneRow::Resize(QWidget* aPanel, int aTop)
{
    // An empty row must leave here, or the division by Count() would be by zero.
    if (FItems.isEmpty() || !aPanel)
        return;
    const int width = aPanel->width() / Count();
    int x = 0;
    for (TTagButton* button : FItems)
    {
        button->setGeometry(x, aTop, width, button->height());
        x += width;
    }
}

TTagButton* TOneRow::GetItem(int aIndex) const
{
    return aIndex >= 0 && aIndex < FItems.size() ? FItems[aIndex] : nullptr;
}
