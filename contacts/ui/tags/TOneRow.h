#pragma once

#include <QList>

class QWidget;
class TManyRows;
class TTagButton;

// One row of tag buttons on a tag panel. The row only lists the buttons; they
// belong to the panel.
class TOneRow
{
public:
    explicit TOneRow(TManyRows* aParent);

    // nullptr is ignored.
    void Add(TTagButton* aItem);
    // Removes the button from the row (out of range is ignored).
    void Delete(int aIndex);
    void Clear();
    // Spreads the row's buttons evenly over aPanel's width at the height aTop;
    // the remainder of the division stays empty at the right.
    void Resize(QWidget* aPanel, int aTop);
    // nullptr out of range.
    TTagButton* GetItem(int aIndex) const;
    int Count() const { return int(FItems.size()); }
    TManyRows* Parent() const { return FParent; }

private:
    QList<TTagButton*> FItems;
    TManyRows* FParent;
};
