/*
 * Keeps a list of contacts it owns and exchanges them with a text file, read line by line, and
 * with the default contacts folder of a mail client. Both folder walks take the same course: clear
 * the report fields, create the application, open the folder, switch the prompts off and visit the
 * items from 1 to the count. Reading adds a new contact to the list for each usable item. Writing
 * does not touch the list; event handlers match, fill and add the items. FUnreadable, FPassedOver,
 * FFolderPath and FFolderOpened describe the latest walk.
 */
#include "TContacts.h"

#include "EListError.h"
#include "TOlSecurityManager.h"
#include "TOutlookProgress.h"
#include "uZubUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// The contact-item properties the reading walk reads, in its order.
// clang-format off
const std::array<TOutlookField, OutlookFieldCount - 1> ReadOrder = {
    ofFirstName, ofLastName, ofNickName, ofCompanyName, ofCategories,
    ofEmail1Address, ofEmail2Address, ofEmail3Address,
    ofMailingAddressCity, ofMailingAddressCountry, ofMailingAddressPostalCode,
    ofMailingAddressState, ofMailingAddressStreet,
    ofBusinessAddressCity, ofBusinessAddressCountry, ofBusinessAddressPostalCode,
    ofBusinessAddressState, ofBusinessAddressStreet,
    ofHomeAddressCity, ofHomeAddressCountry, ofHomeAddressPostalCode,
    ofHomeAddressState, ofHomeAddressStreet,
    ofInitials, ofMiddleName, ofChildren, ofSpouse, ofTitle, ofHobby, ofFTPSite,
    ofJobTitle, ofProfession,
    ofPrimaryTelephoneNumber, ofHomeTelephoneNumber, ofHome2TelephoneNumber,
    ofCompanyMainTelephoneNumber, ofBusinessTelephoneNumber, ofBusiness2TelephoneNumber,
    ofOtherTelephoneNumber, ofAssistantTelephoneNumber, ofCallbackTelephoneNumber,
    ofMobileTelephoneNumber, ofCarTelephoneNumber, ofPagerNumber,
    ofHomeFaxNumber, ofBusinessFaxNumber, ofOtherFaxNumber,
    ofBusinessHomePage, ofPersonalHomePage, ofWebPage, ofISDNNumber};
// clang-format on

// The prompts stay off while a walk runs and come back however it ends. A
// manager that cannot be had leaves the walk to go on without it.
class TPromptsOff
{
public:
    TPromptsOff(const QString& aLibraryFile, TMailApplication& aApplication)
    {
        try
        {
            auto manager = std::make_unique<TOlSecurityManager>(aLibraryFile);
            manager->ConnectTo(aApplication.Application());
            manager->SetDisableOOMWarnings(true);
            // Handed over only after the calls above went through, so the destructor switches the
            // prompts on again only where this object switched them off.
            FManager = std::move(manager);
        }
        catch (const std::exception&)
        {
        }
    }

    ~TPromptsOff()
    {
        if (!FManager)
            return;
        // An exception must not leave a destructor: while another one is unwinding the stack it
        // would end the program.
        try
        {
            FManager->SetDisableOOMWarnings(false);
        }
        catch (const std::exception&)
        {
        }
    }

    TPromptsOff(const TPromptsOff&) = delete;
    TPromptsOff& operator=(const TPromptsOff&) = delete;

private:
    std::unique_ptr<TOlSecurityManager> FManager;
};

QString ItemText(const TMailItem& aItem, const char* aName)
{
    // Unlike OptionalText, this lets an exception from the item through to the caller.
    return aItem.GetProperty(QString::fromLatin1(aName)).toString();
}

// A property a mail client may not know: empty then.
QString OptionalText(const TMailItem& aItem, const char* aName)
{
    try
    {
        return aItem.GetProperty(QString::fromLatin1(aName)).toString();
    }
    catch (const std::exception&)
    {
        return QString();
    }
}

// False for an item of another kind (a group, a list): it has no names.
bool IsContactItem(const TMailItem& aItem)
{
    // Only EMailClientError marks an item of another kind. Any other exception goes on to the
    // caller: the reading walk skips the item, the writing walk ends.
    try
    {
        aItem.GetProperty(QStringLiteral("FirstName"));
        return true;
    }
    catch (const EMailClientError&)
    {
        return false;
    }
}

// An item the interchange can make a person of: one with a name (any text
// the import names a person after), a company, a number or an e-mail
// address. Anything else (a card of random bytes a lenient reader took, say)
// is no contact.
bool HoldsAContact(const TOutlookContact& aContact)
{
    static const TOutlookField names[] = {
        ofFirstName,     ofLastName,      ofNickName,     ofMiddleName, ofInitials,
        ofCompanyName,   ofSpouse,        ofJobTitle,     ofProfession, ofHobby,
        ofEmail1Address, ofEmail2Address, ofEmail3Address};
    for (const TOutlookField field : names)
        if (!aContact.Text(field).isEmpty())
            return true;
    // This relies on the order of TOutlookField: whatever stands between these two values counts
    // as a number, so a new field of another sort must not be put among them.
    for (int field = ofPrimaryTelephoneNumber; field <= ofISDNNumber; ++field)
        if (!aContact.Text(TOutlookField(field)).isEmpty())
            return true;
    return false;
}

// The name the folder knows an item by, else its place.
QString EntryName(const TMailItem& aItem, int aIndex)
{
    try
    {
        if (const QString id = aItem.GetProperty("EntryID").toString(); !id.isEmpty())
            return id;
    }
    catch (const std::exception&)
    {
    }
    // The place counts from 1 as in the walks, so the seventh item is "item 7".
    return QString("item %1").arg(aIndex);
}

// The folder part of a file name with its final separator; empty without one.
QString ExtractFilePath(const QString& aFileName)
{
    const qsizetype slash = aFileName.lastIndexOf('/');
    return slash < 0 ? QString() : aFileName.left(slash + 1);
}
} // namespace

TContacts::TContacts(const QString& aCountryCode)
    : FCountryCode(aCountryCode), FEnvironment(TOutlookEnvironment::Default())
{
}

TContacts::~TContacts() = default;

void TContacts::SetOnSetOutlookContact(TOnSetOutlookContactEvent aValue)
{
    FOnSetOutlookContact = std::move(aValue);
}

void TContacts::SetOnAddingOutlookContact(TOnAddingOutlookContactEvent aValue)
{
    FOnAddingOutlookContact = std::move(aValue);
}

void TContacts::SetOnInitAddingNewContacts(TOnInitAddingNewContactsEvent aValue)
{
    FOnInitAddingNewContacts = std::move(aValue);
}

void TContacts::Add(std::unique_ptr<TOutlookContact> aContact)
{
    // A null pointer is dropped here, so the loops over FItems can use each entry without a check.
    if (aContact)
        FItems.push_back(std::move(aContact));
}

// Raises for an index outside 0..Count()-1, where GetItem returns null. Later contacts move down
// one index, but pointers to them stay valid because the list holds pointers and not the contacts
// themselves.
void TContacts::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    FItems.erase(FItems.begin() + Index);
}

void TContacts::Delete(const TOutlookContact* aContact)
{
    // Compares addresses, not contents: an equal contact at another address is not found, and null
    // or an unknown pointer changes nothing. After a match aContact points to a destroyed object.
    auto found = std::find_if(FItems.begin(), FItems.end(),
                              [&](const auto& aItem) { return aItem.get() == aContact; });
    if (aContact && found != FItems.end())
        FItems.erase(found);
}

void TContacts::Clear()
{
    // Destroys the contacts from the last to the first, an order that the vector's own clear()
    // does not promise.
    while (!FItems.empty())
        FItems.pop_back();
}

TOutlookContact* TContacts::GetItem(int Index) const
{
    // The list keeps ownership; the pointer is good until that contact is deleted or the list is
    // cleared.
    return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

std::unique_ptr<QStringList> TContacts::ToStringList() const
{
    // Null, not an empty list, stands for "no contacts"; SaveToFile then returns before it touches
    // the file.
    if (FItems.empty())
        return nullptr;
    auto list = std::make_unique<QStringList>();
    for (const auto& contact : FItems)
        *list << contact->ToString();
    return list;
}

void TContacts::FromStringList(const QStringList* aList)
{
    if (!aList)
        return;
    // Appends to what the list already holds, so loading the same file twice without Clear gives
    // each contact twice.
    for (const QString& line : *aList)
    {
        auto contact = std::make_unique<TOutlookContact>();
        contact->FromString(line);
        Add(std::move(contact));
    }
}

void TContacts::SaveToFile(const QString& aFileName)
{
    const auto lines = ToStringList();
    if (!lines)
        return;
    const QString folder = ExtractFilePath(aFileName);
    if (folder.isEmpty() || !QDir().mkpath(folder))
    {
        if (!FSilent)
            ShowError("Error", "Cannot create directory" + QString(": ") + '"' + folder,
                      "Cannot save contacts to file" + QString(": ") + aFileName);
        return;
    }
    QString text;
    for (const QString& line : *lines)
        text += line + CRLF;
    // Through a temporary file: the old content stays until the new one is whole.
    QSaveFile file(aFileName);
    // The steps run left to right and stop at the first failure. Without a successful commit()
    // QSaveFile discards the temporary file, so the file at aFileName keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EQorException(
            QString("Cannot write the file %1: %2").arg(aFileName, file.errorString()));
}

void TContacts::LoadFromFile(const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EQorException(
            QString("Cannot open the file %1: %2").arg(aFileName, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        return;
    // "\r\n" has to come first among the alternatives, or a Windows line end would count as two
    // and leave an empty line between. "a\r\nb\r\n" splits into "a", "b" and an empty text, which
    // is removed below.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // A final line end starts no further line.
    if (lines.last().isEmpty())
        lines.removeLast();
    FromStringList(&lines);
}

void TContacts::DoGetAllContacts()
{
    // A silent run, or an environment without a progress window, walks with a null Sender; the
    // walks therefore test Sender before each use.
    if (FSilent || !FEnvironment.RunWithProgress)
        ReadOutlookContacts(nullptr);
    else
        FEnvironment.RunWithProgress(
            "Outlook Contacts", "Loading Outlook Contacts", "Loading...",
            [this](TOutlookProgress* aSender) { ReadOutlookContacts(aSender); }, true);
}

void TContacts::DoSetAllContacts()
{
    if (FSilent || !FEnvironment.RunWithProgress)
        WriteOutlookContacts(nullptr);
    else
        FEnvironment.RunWithProgress(
            "Outlook Contacts", "Exporting Contacts to Outlook", "Exporting...",
            [this](TOutlookProgress* aSender) { WriteOutlookContacts(aSender); }, true);
}

void TContacts::ReadOutlookContacts(TOutlookProgress* Sender)
{
    // Cleared before anything can fail, so that a walk that stops early does not show the findings
    // of the one before. OpenFolder then sets FUnreadable to what the folder itself could not
    // read.
    FUnreadable.clear();
    FPassedOver.clear();
    FFolderPath.clear();
    FFolderOpened = false;
    const auto application = CreateApplication();
    if (!application)
    {
        if (!FSilent)
            ShowError("Error", "Loading Contacts", "Outlook is not accessible" + QString("!"));
        return;
    }
    int count = 0;
    const auto folder = OpenFolder(*application, count);
    // With nothing to read the walk ends here. The writing walk goes on with an empty folder,
    // since new items may still be added to it.
    if (count <= 0)
    {
        if (!FSilent)
            ShowError("Error", "Loading Contacts",
                      "No Contacts in Outlook Application" + QString("!"));
        return;
    }
    if (Sender)
        Sender->SetLimits(1, count);
    // This has to be a named object: a temporary would switch the prompts on again at the end of
    // the statement. It is declared after application and so destroyed before it, while the mail
    // client is still there.
    const TPromptsOff promptsOff(FEnvironment.SecurityLibraryFile, *application);
    for (int i = 1; i <= count; ++i)
    {
        auto contact = std::make_unique<TOutlookContact>();
        bool readable = true;
        // The try block covers a single item, so one that raises is left out and the walk goes on
        // with the next.
        try
        {
            // An item that is no contact lacks the properties: it is skipped.
            const auto item = folder->Items()->Item(i);
            readable = item != nullptr;
            if (readable && !IsContactItem(*item))
            {
                FPassedOver << EntryName(*item, i);
                readable = false;
            }
            if (readable)
            {
                // A property that raises here ends in the outer catch and costs the whole item.
                // ofID is not in ReadOrder and is read below through OptionalText, where a failure
                // gives only an empty text.
                for (const TOutlookField field : ReadOrder)
                {
                    QString text = item->GetProperty(TOutlookContact::FieldName(field)).toString();
                    TrimInPlace(text);
                    contact->SetText(field, text);
                }
                // The mark and what did not fit are not every mail client's.
                contact->SetText(ofID, OptionalText(*item, ContactUidProperty).trimmed());
                contact->SetLeftOut(OptionalText(*item, ContactLeftOutProperty));
                // A birthday that cannot be read is none: no date is made up.
                try
                {
                    const QDateTime birthday = item->GetProperty("Birthday").toDateTime();
                    contact->SetBirthday(birthday.isValid() ? birthday : MailNoDate());
                }
                catch (const std::exception&)
                {
                    contact->SetBirthday(MailNoDate());
                }
                if (!HoldsAContact(*contact))
                {
                    FUnreadable << EntryName(*item, i) + ": " +
                                       "holds no name, company, number or e-mail address";
                    readable = false;
                }
            }
        }
        catch (const std::exception&)
        {
            readable = false;
        }
        if (readable)
        {
            // The reference is taken before the pointer is moved. Moving hands over ownership but
            // leaves the object where it is, so the reference stays valid while the list holds the
            // contact.
            const TOutlookContact& added = *contact;
            Add(std::move(contact));
            if (Sender)
            {
                Sender->UpdateMessage(added.FirstName() + " : " + added.LastName() + CRLF +
                                      added.PrimaryTelephoneNumber());
                Sender->StepTo(i);
            }
        }
        // Runs for skipped items too, so that a long row of them does not hold up the
        // environment's message handling.
        ProcessMessages();
    }
}

void TContacts::WriteOutlookContacts(TOutlookProgress* Sender)
{
    FUnreadable.clear();
    FPassedOver.clear();
    FFolderPath.clear();
    FFolderOpened = false;
    const auto application = CreateApplication();
    if (!application)
    {
        if (!FSilent)
            ShowError("Error", "Exporting Contacts to Outlook",
                      "Outlook is not accessible" + QString("!"));
        return;
    }
    int count = 0;
    const auto folder = OpenFolder(*application, count);
    if (Sender)
        Sender->SetLimits(1, count);
    const TPromptsOff promptsOff(FEnvironment.SecurityLibraryFile, *application);

    QString status;
    for (int i = 1; i <= count; ++i)
    {
        // Exceptions are not caught in this loop: one from an item or a handler ends the walk
        // before Flush, and promptsOff still brings the prompts back on the way out.
        const auto item = folder->Items()->Item(i);
        // A group or list among the contacts is walked past, as the reading
        // walk does, and named at the end.
        if (item && !IsContactItem(*item))
        {
            FPassedOver << EntryName(*item, i);
            if (Sender)
                Sender->StepTo(i);
            ProcessMessages();
            continue;
        }
        // Starts as false for each item; the handler reports a match through it, and here it
        // changes only the progress text.
        bool found = false;
        if (item && FOnSetOutlookContact)
            FOnSetOutlookContact(this, item.get(), found);
        if (item)
            status = found ? "Found Contact" + QString(": ") : QString();
        if (Sender && item)
        {
            Sender->UpdateMessage(status + ItemText(*item, "FirstName") + " : " +
                                  ItemText(*item, "LastName") + CRLF +
                                  ItemText(*item, "CompanyName"));
            Sender->StepTo(i);
        }
        ProcessMessages();
    }

    // Nothing is added unless the handler sets addingNeeded. It may change total as well, which
    // otherwise stays at the number of items visited; the progress then starts afresh from 0 to
    // total.
    bool addingNeeded = false;
    int total = count;
    if (FOnInitAddingNewContacts)
        FOnInitAddingNewContacts(this, addingNeeded, total);
    if (addingNeeded)
    {
        if (Sender)
            Sender->SetLimits(0, total);
        if (FOnAddingOutlookContact)
            AddNewItems(*folder, Sender, total);
    }
    // The folder may hold saved items back: the walk is done only when they
    // are stored, or fails naming those that are not.
    folder->Flush();
}

void TContacts::AddNewItems(TMailFolder& aFolder, TOutlookProgress* Sender, int aTotal)
{
    // These variables live across the calls and go to the handler, which drives the loop through
    // them. It has to set finished at some point, or the loop does not end, and to set save anew
    // whenever the answer changes, since the last value stays. The caller has already made sure
    // that FOnAddingOutlookContact is set.
    int current = 0;
    QString name;
    bool finished = false;
    bool save = false;
    while (!finished)
    {
        // A new item that is never saved is dropped by the mail client.
        const auto item = aFolder.Items()->Add();
        // The item is made before the handler can say that it is done, and with finished set it is
        // not saved even if save is true. A handler that adds two contacts and finishes on its
        // third call thus leaves the third item unsaved.
        FOnAddingOutlookContact(this, aTotal, current, item.get(), name, finished, save);
        if (save && !finished && item)
            item->Save();
        if (Sender)
        {
            Sender->UpdateMessage("Adding Contact" + QString(": ") + name + " " + ":" +
                                  QString::number(current) + " " + "to Outlook");
            Sender->StepTo(current);
        }
        ProcessMessages();
    }
}

void TContacts::ShowError(const QString& FormTitle, const QString& ErrorTitle,
                          const QString& ErrorMessage) const
{
    if (FEnvironment.ShowError)
        FEnvironment.ShowError(FormTitle, ErrorTitle, ErrorMessage);
}

std::unique_ptr<TMailFolder> TContacts::OpenFolder(TMailApplication& aApplication, int& aCount)
{
    auto folder = aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
    FFolderPath = folder->FolderPath();
    const auto items = folder->Items();
    FUnreadable = items->Unreadable();
    aCount = items->Count();
    // Set last, so it stays false when a step above raises; a folder that was opened but is empty
    // can then be told from one that could not be opened.
    FFolderOpened = true;
    return folder;
}

void TContacts::ProcessMessages() const
{
    if (FEnvironment.ProcessMessages)
        FEnvironment.ProcessMessages();
}

std::unique_ptr<TMailApplication> TContacts::CreateApplication() const
{
    // A missing factory and one that raises both give null, which the walks report as Outlook not
    // being accessible.
    if (!FEnvironment.ApplicationFactory)
        return nullptr;
    try
    {
        return FEnvironment.ApplicationFactory(MailApplicationProgID);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
