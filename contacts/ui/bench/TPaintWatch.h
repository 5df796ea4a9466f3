#pragma once

#include <QObject>

// Notes when the widgets it watches paint (install it as their event filter).
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
};
