#include "uOutlookContacts.h"

#include "TOutlookProgress.h"
#include "TfrmSetGetDB.h"
#include "TfrmShowError.h"

#include <QMessageBox>

namespace
{
// The progress window as the walks see it.
class TProgressWindow : public TOutlookProgress
{
public:
    explicit TProgressWindow(TfrmSetGetDB& aForm) : FForm(aForm) {}
    void SetLimits(int Min, int Max) override { FForm.SetLimits(Min, Max); }
    void StepTo(int Current) override { FForm.StepTo(Current); }
    void UpdateMessage(const QString& aMessage) override { FForm.UpdateMessage(aMessage); }

private:
    TfrmSetGetDB& FForm;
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
