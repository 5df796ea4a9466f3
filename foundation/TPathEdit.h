#pragma once

#include <QLineEdit>

// A read-only box for a folder or file name. A name wider than the box shows
// elided in the middle, so both its start and its end stay readable, with the
// whole name as tool tip; with the focus the box shows the name as a line edit
// does, to select and copy from. text() is always the whole name.
class TPathEdit : public QLineEdit
{
public:
    explicit TPathEdit(QWidget* aParent = nullptr);

    // Whether the name is wider than the box (so it shows elided).
    bool Elided() const;
    // What the box shows while it has no focus.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    QRect TextRect() const;
    void UpdateToolTip();
};
