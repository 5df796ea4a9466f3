/*
 * Builds the widgets common to the progress windows and passes new values on to them. The
 * constructor places them inside the given window, Start prepares them for a showing, and the
 * limits, steps and messages of the operation follow. What a click on Cancel does is left to the
 * window, which connects the button itself.
 */
#include "TProgressPanel.h"

#include "TBusyIndicator.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// The widgets are children of aWindow and are deleted with it, so the pointers hold only as long
// as the window. They sit at fixed rectangles without a layout.
TProgressPanel::TProgressPanel(QWidget* aWindow, const TPlaces& aPlaces, const char* aBusyName,
                               const char* aTitleName, const QString& aTitleText)
{
    Busy = new TBusyIndicator(aWindow);
    Busy->setObjectName(QString::fromLatin1(aBusyName));
    Busy->setGeometry(aPlaces.Busy);

    Title = new QLabel(aTitleText, aWindow);
    Title->setObjectName(QString::fromLatin1(aTitleName));
    QFont titleFont = Title->font();
    titleFont.setPixelSize(aPlaces.TitlePixelSize);
    Title->setFont(titleFont);
    Title->setGeometry(aPlaces.Title);

    Message = new QLabel(QStringLiteral("Starting..."), aWindow);
    Message->setObjectName(QStringLiteral("cxLabMessage"));
    Message->setWordWrap(true);
    Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Message->setGeometry(aPlaces.Message);

    Bar = new QProgressBar(aWindow);
    Bar->setObjectName(QStringLiteral("cxProgress"));
    Bar->setGeometry(aPlaces.Bar);
    Bar->setTextVisible(false);

    Cancel = new QPushButton(QStringLiteral("Cancel"), aWindow);
    Cancel->setObjectName(QStringLiteral("cxBtnCancel"));
    Cancel->setGeometry(aPlaces.Cancel);
}

void TProgressPanel::SetLimits(int aMin, int aMax)
{
    Bar->setRange(aMin, aMax);
}

void TProgressPanel::StepTo(int aCurrent)
{
    Bar->setValue(aCurrent);
}

void TProgressPanel::UpdateMessage(const QString& aMessage)
{
    Message->setText(aMessage);
}

void TProgressPanel::Start(const QString& aMessage, bool aShowCancel)
{
    // Drops the limits of an earlier run. Limits set before Start are lost, so SetLimits has to
    // come after it.
    Bar->setRange(0, 100);
    Message->setText(aMessage);
    Cancel->setVisible(aShowCancel);
    Busy->SetActive(true);
}

// aWindow is also the context of the timer: if it is destroyed before the timer fires, the close
// is dropped.
void TProgressPanel::PostClose(QWidget* aWindow)
{
    QTimer::singleShot(0, aWindow, &QWidget::close);
}
