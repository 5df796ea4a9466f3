#include "TfrmSetGetDB.h"

#include "TBusyIndicator.h"
#include "TQorApplication.h"
#include "TfrmWaitForMe.h"

#include "uZubUtilGui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace
{
// Posted to itself once shown: the work starts from the modal loop.
const QEvent::Type kStartWork = static_cast<QEvent::Type>(QEvent::User + 333);

TfrmWaitForMe* WaitWindow()
{
    // Created at start-up; made on first use where a caller runs without it.
    if (!frmWaitForMe)
        frmWaitForMe = new TfrmWaitForMe;
    return frmWaitForMe;
}
} // namespace

TfrmSetGetDB::TfrmSetGetDB(const QString& aMessageText, const QString& aTitleText,
                           const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                           bool aShowWaitImage)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FMessageText(aMessageText), FTitleText(aTitleText), FFormCaption(aFormCaption),
      FShowWaitImage(aShowWaitImage), FCallbackProc(std::move(aCallbackProc))
{
    setObjectName(QStringLiteral("frmSetGetDB"));
    setWindowTitle(QStringLiteral("Set/Get Data from database"));
    setFixedSize(282, 139);

    circProgress = new TBusyIndicator(this);
    circProgress->setObjectName(QStringLiteral("circProgress"));
    circProgress->setGeometry(8, 8, 60, 60);

    cxLabTitle = new QLabel(QStringLiteral("Connecting to Database... "), this);
    cxLabTitle->setObjectName(QStringLiteral("cxLabTitle"));
    QFont titleFont = cxLabTitle->font();
    titleFont.setPixelSize(13);
    cxLabTitle->setFont(titleFont);
    cxLabTitle->setGeometry(88, 8, 190, 22);

    cxLabMessage = new QLabel(QStringLiteral("Starting..."), this);
    cxLabMessage->setObjectName(QStringLiteral("cxLabMessage"));
    cxLabMessage->setWordWrap(true);
    cxLabMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cxLabMessage->setGeometry(88, 35, 186, 33);

    cxProgress = new QProgressBar(this);
    cxProgress->setObjectName(QStringLiteral("cxProgress"));
    cxProgress->setGeometry(8, 80, 266, 17);
    cxProgress->setTextVisible(false);

    cxBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cxBtnCancel->setObjectName(QStringLiteral("cxBtnCancel"));
    cxBtnCancel->setGeometry(199, 105, 75, 25);
    connect(cxBtnCancel, &QPushButton::clicked, this, &TfrmSetGetDB::cxBtnCancelClick);
}

TfrmSetGetDB::~TfrmSetGetDB()
{
    circProgress->SetActive(false);
    FCallbackProc = nullptr;
}

void TfrmSetGetDB::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    FormShow();
}

void TfrmSetGetDB::FormShow()
{
    cxLabTitle->setText(FTitleText);
    cxLabMessage->setText(FMessageText);
    setWindowTitle(FFormCaption);
    cxBtnCancel->setVisible(FShowCancel);
    cxProgress->setRange(0, 100);
    circProgress->SetActive(true);
    CenterOnScreen(this);
    QCoreApplication::postEvent(this, new QEvent(kStartWork));
}

bool TfrmSetGetDB::event(QEvent* aEvent)
{
    if (aEvent->type() == kStartWork)
    {
        RunWork();
        return true;
    }
    return QDialog::event(aEvent);
}

void TfrmSetGetDB::RunWork()
{
    if (FCallbackProc)
    {
        if (FShowWaitImage)
            BeginWaitImage();
        FWorking = true;
        try
        {
            FCallbackProc(this);
        }
        catch (...)
        {
            // The window stays open until Cancel; the caller never sees it.
            FWorking = false;
            TQorApplication::HandleException(QStringLiteral("TfrmSetGetDB work routine"),
                                             std::current_exception());
            return;
        }
        FWorking = false;
    }
    EndWaitImage();
    PostClose();
}

void TfrmSetGetDB::PostClose()
{
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

void TfrmSetGetDB::cxBtnCancelClick()
{
    FCancelled = true;
    // The work routine decides when to stop; the window closes once it has.
    if (!FWorking)
        done(QDialog::Rejected);
}

void TfrmSetGetDB::reject()
{
    cxBtnCancelClick();
}

void TfrmSetGetDB::closeEvent(QCloseEvent* aEvent)
{
    if (FWorking)
        aEvent->ignore();
    else
        QDialog::closeEvent(aEvent);
}

void TfrmSetGetDB::SetLimits(int Min, int Max)
{
    cxProgress->setRange(Min, Max);
}

void TfrmSetGetDB::StepTo(int Current)
{
    EndWaitImage();
    cxProgress->setValue(Current);
}

void TfrmSetGetDB::UpdateMessage(const QString& aMessage)
{
    EndWaitImage();
    cxLabMessage->setText(aMessage);
}

void TfrmSetGetDB::Step(int Current, int Total)
{
    cxProgress->setMaximum(Total);
    cxProgress->setValue(Current);
}

void TfrmSetGetDB::StepIt()
{
    EndWaitImage();
    cxProgress->setValue(cxProgress->value() + 1);
}

void TfrmSetGetDB::DoCancel()
{
    QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmSetGetDB::BeginWaitImage()
{
    WaitWindow()->ShowWaitForMe(x() + 80, y() + 25, QString());
    cxProgress->hide();
    cxBtnCancel->hide();
    cxLabTitle->hide();
    QCoreApplication::processEvents();
}

void TfrmSetGetDB::EndWaitImage()
{
    if (!frmWaitForMe || !frmWaitForMe->isVisible())
        return;
    frmWaitForMe->HideWaitForMe();
    cxBtnCancel->setVisible(FShowCancel);
    cxProgress->show();
    cxLabTitle->show();
    QCoreApplication::processEvents();
}

void RunWithProgress(const QString& aMessageText, const QString& aTitleText,
                     const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                     bool aShowWaitImage)
{
    TfrmSetGetDB form(aMessageText, aTitleText, aFormCaption, std::move(aCallbackProc),
                      aShowWaitImage);
    form.exec();
}
