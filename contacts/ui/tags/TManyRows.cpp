/*
 * Lays out tag buttons in two passes. Resize first gives the buttons a common width and sorts them
 * into rows, then fixes the panel's height and lets each TOneRow place its buttons. The rows hold
 * plain pointers, so freeing them leaves the buttons alone. Resize adds to the rows already held,
 * and ResizePanel therefore uses a new object for each pass.
 */
#include "TManyRows.h"

#include "TOneRow.h"
#include "TTagButton.h"
#include "uPaneltags.h"

#include <QFontMetrics>

TManyRows::TManyRows(QWidget* aPanel, const QFontMetrics* aCanvas)
    : FPanel(aPanel), FCanvas(aCanvas)
{
}

TManyRows::~TManyRows()
{
    Clear();
}

void TManyRows::Add(std::unique_ptr<TOneRow> aItem)
{
    if (aItem)
        FItems.push_back(std::move(aItem));
}

void TManyRows::Delete(int aIndex)
{
    if (aIndex >= 0 && aIndex < Count())
        FItems.erase(FItems.begin() + aIndex);
}

void TManyRows::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

TOneRow* TManyRows::GetItem(int aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FItems[aIndex].get() : nullptr;
}

int TManyRows::ButtonCount() const
{
    return CountTagButtons(FPanel);
}

int TManyRows::MaxCaptionWidth() const
{
    int widest = 0;
    for (const TTagButton* button : TagButtonsOf(FPanel))
    {
        const int width = FCanvas ? FCanvas->horizontalAdvance(button->Caption())
                                  : button->fontMetrics().horizontalAdvance(button->Caption());
        widest = std::max(widest, width);
    }
    return widest + 25;
}

void TManyRows::Resize()
{
    const int buttons = ButtonCount();
    if (buttons == 0)
        return;
    const QWidget* parent = FPanel->parentWidget();
    const int parentWidth = parent ? parent->contentsRect().width() : FPanel->width();
    // With panel and parent 400 wide, five buttons and a widest caption of 90, the width is
    // max(80, 115) = 115. Three buttons take 345 and a fourth would reach 460, so rows of 3 and 2
    // result, later spread at 133 and 200 per button.
    const int width = std::max(FPanel->width() / buttons, MaxCaptionWidth());

    Add(std::make_unique<TOneRow>(this));
    TOneRow* row = GetItem(Count() - 1);
    int x = 0;
    int rowHeight = 0;
    for (TTagButton* button : TagButtonsOf(FPanel))
    {
        // A button wider than the parent starts no empty row of its own.
        if (x + width > parentWidth && row->Count() > 0)
        {
            Add(std::make_unique<TOneRow>(this));
            row = GetItem(Count() - 1);
            x = 0;
        }
        button->setGeometry(x, button->y(), width, button->height());
        x += width;
        row->Add(button);
        rowHeight = button->height();
    }
    // rowHeight is the height of the last button, so the layout relies on buttons of equal height.
    FPanel->setFixedHeight(Count() * rowHeight);

    int top = 0;
    for (int i = 0; i < Count(); ++i)
    {
        GetItem(i)->Resize(FPanel, top);
        top += rowHeight;
    }
}

void TManyRows::ResizePanel(QWidget* aPanel, const QFontMetrics* aCanvas)
{
    if (!aPanel)
        return;
    TManyRows rows(aPanel, aCanvas);
    rows.Resize();
}
