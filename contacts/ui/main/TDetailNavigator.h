#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// The navigator under a detail list: only Insert, Delete and Cancel, each
// running the handler its list gives (deleting asks for no confirmation).
class TDetailNavigator : public QWidget
{
public:
    explicit TDetailNavigator(QWidget* aParent = nullptr);

    std::function<void()> OnInsert;
    std::function<void()> OnDelete;
    std::function<void()> OnCancel;

    QToolButton* btnInsert;
    QToolButton* btnDelete;
    QToolButton* btnCancel;
};
