#pragma once

#include <memory>
#include <vector>

class QFontMetrics;
class QWidget;
class TOneRow;

// The rows of tag buttons of one panel, made for one layout pass: every
// button gets a common width (the panel's width shared by all buttons, at
// least the widest caption + 25), rows break where the panel's parent ends,
// then each row spreads its buttons over the full panel width.
class TManyRows
{
public:
    // aCanvas measures the captions; without one each button's own font does.
    TManyRows(QWidget* aPanel, const QFontMetrics* aCanvas);
    ~TManyRows();
    TManyRows(const TManyRows&) = delete;
    TManyRows& operator=(const TManyRows&) = delete;

    // Takes the row; nullptr is ignored.
    void Add(std::unique_ptr<TOneRow> aItem);
    // Frees that row (out of range is ignored).
    void Delete(int aIndex);
    // Frees every row, the last first.
    void Clear();
    // Lays the panel's tag buttons out in rows and sets the panel's height
    // to the rows' total.
    void Resize();
    int Count() const { return int(FItems.size()); }

    // One layout pass over aPanel.
    static void ResizePanel(QWidget* aPanel, const QFontMetrics* aCanvas);

private:
    TOneRow* GetItem(int aIndex) const;
    int MaxCaptionWidth() const;
    int ButtonCount() const;

    std::vector<std::unique_ptr<TOneRow>> FItems;
    QWidget* FPanel;
    const QFontMetrics* FCanvas;
};
