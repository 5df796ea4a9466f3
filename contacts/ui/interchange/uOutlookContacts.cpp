#include "uOutlookContacts.h"

#include "TOutlookProgress.h"
#include "TfrmSetGetDB.h"
#include "TfrmShowError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <memory>
#include <optional>
#include <utility>

namespace
{
// How often a walk shows its progress and lets the event loop turn: a few
// times a second is what the eye follows; painting after every item of ten
// thousand cost a sixth of an import's time.
constexpr qint64 ShowEveryMs = 200;
constexpr qint64 TurnEveryMs = 40;

// The progress window as the walks see it; the latest position and text are
// shown at most every ShowEveryMs, and the last position always.
class TProgressWindow : public TOutlookProgress
{
public:
    explicit TProgressWindow(TfrmSetGetDB& aForm) : FForm(aForm) {}
    ~TProgressWindow() override { Show(); }
    void SetLimits(int Min, int Max) override
    {
        Show();
        FMax = Max;
        FForm.SetLimits(Min, Max);
    }
    void StepTo(int Current) override
    {
        FPosition = Current;
        ShowInTime(Current >= FMax);
    }
    void UpdateMessage(const QString& aMessage) override
    {
        FMessage = aMessage;
        ShowInTime(false);
    }

private:
    void ShowInTime(bool aNow)
    {
        if (aNow || !FShown.isValid() || FShown.elapsed() >= ShowEveryMs)
            Show();
    }
    void Show()
    {
        if (FMessage)
            FForm.UpdateMessage(*std::exchange(FMessage, std::nullopt));
        if (FPosition)
            FForm.StepTo(*std::exchange(FPosition, std::nullopt));
        FShown.start();
    }

    TfrmSetGetDB& FForm;
    int FMax = 0;
    std::optional<QString> FMessage;
    std::optional<int> FPosition;
    QElapsedTimer FShown;
};
} // namespace

TOutlookEnvironment OutlookWindowEnvironment(std::function<TfrmWaitForMe*()> aWaitWindow)
{
    TOutlookEnvironment environment = TOutlookEnvironment::Default();
    environment.RunWithProgress =
        [aWaitWindow](const QString& aMessageText, const QString& aTitleText,
                      const QString& aFormCaption, const TOutlookEnvironment::TWork& aWork,
                      bool aShowWaitImage)
    {
        RunWithProgress(
            aMessageText, aTitleText, aFormCaption,
            [aWork](QWidget* aSender)
            {
                auto* form = qobject_cast<TfrmSetGetDB*>(aSender);
                if (!form)
                {
                    aWork(nullptr);
                    return;
                }
                TProgressWindow progress(*form);
                aWork(&progress);
            },
            aShowWaitImage, aWaitWindow ? aWaitWindow() : nullptr);
    };
    // The event loop turns often enough for the windows to keep up, not
    // after every item.
    environment.ProcessMessages = [turned = std::make_shared<QElapsedTimer>()]
    {
        if (turned->isValid() && turned->elapsed() < TurnEveryMs)
            return;
        QCoreApplication::processEvents();
        turned->start();
    };
    environment.ShowError = &ShowErrorDialog;
    environment.ShowInfo =
        [](const QString& FormTitle, const QString& Headline, const QString& Text)
    {
        QMessageBox box(QMessageBox::Information, FormTitle, Headline, QMessageBox::Ok);
        box.setInformativeText(Text);
        box.exec();
    };
    return environment;
}

std::unique_ptr<TContacts> GetAllOutlookContacts(const TOutlookEnvironment& aEnvironment)
{
    auto contacts = std::make_unique<TContacts>(QString());
    contacts->SetEnvironment(aEnvironment);
    contacts->DoGetAllContacts();
    return contacts;
}

std::unique_ptr<TContacts>
SetAllOutlookContacts(TOnSetOutlookContactEvent OnSetOutlookContact,
                      TOnAddingOutlookContactEvent OnAddingOutlookContact,
                      TOnInitAddingNewContactsEvent OnInitAddingNewContacts,
                      const TOutlookEnvironment& aEnvironment)
{
    auto contacts = std::make_unique<TContacts>(QString());
    contacts->SetEnvironment(aEnvironment);
    contacts->SetOnSetOutlookContact(std::move(OnSetOutlookContact));
    contacts->SetOnAddingOutlookContact(std::move(OnAddingOutlookContact));
    contacts->SetOnInitAddingNewContacts(std::move(OnInitAddingNewContacts));
    contacts->DoSetAllContacts();
    return contacts;
}
