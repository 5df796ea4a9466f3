#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TBusyIndicator;

// The parts every progress window shows - a turning busy sign, a title, the
// running message, a bar without text and a Cancel button - built in one
// place and put where each window wants them. The window owns the widgets.
class TProgressPanel
{
public:
    struct TPlaces
    {
        QRect Busy;
        QRect Title;
        int TitlePixelSize = 0;
        QRect Message;
        QRect Bar;
        QRect Cancel;
    };

    TProgressPanel(QWidget* aWindow, const TPlaces& aPlaces, const char* aBusyName,
                   const char* aTitleName, const QString& aTitleText);

    TBusyIndicator* Busy;
    QLabel* Title;
    QLabel* Message;
    QProgressBar* Bar;
    QPushButton* Cancel;

    void SetLimits(int aMin, int aMax);
    void StepTo(int aCurrent);
    void UpdateMessage(const QString& aMessage);
    // How each showing starts: the bar from 0 to 100, aMessage, Cancel only
    // when asked for, and the sign turning.
    void Start(const QString& aMessage, bool aShowCancel);
    // Closes aWindow from the event loop, once the running handler is done.
    static void PostClose(QWidget* aWindow);
};
