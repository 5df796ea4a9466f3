#pragma once

#include "TOutlookContact.h"
#include "TOutlookEnvironment.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TContacts;
class TMailItem;
class TOutlookProgress;

// Handlers of the writing walk. Reference parameters are read back by the walk.
// Called with each existing item of the folder; Found tells the walk it was recognised.
using TOnSetOutlookContactEvent =
    std::function<void(TContacts* Sender, TMailItem* OneContact, bool& Found)>;
// Called once after the existing items: whether new items are wanted, and how many.
using TOnInitAddingNewContactsEvent =
    std::function<void(TContacts* Sender, bool& AddingNeeded, int& Total)>;
// Called with each new item; Save keeps the item, Finished ends the adding
// (the item of that call is dropped).
using TOnAddingOutlookContactEvent =
    std::function<void(TContacts* Sender, int& aTotal, int& aCurrent, TMailItem* OneContact,
                       QString& aName, bool& Finished, bool& Save)>;

// An owning list of mail-client contacts with the two walks over the mail
// client's default contacts folder: reading every item into the list, and
// handing every existing and every new item to the handlers.
class TContacts
{
public:
    explicit TContacts(const QString& aCountryCode);
    ~TContacts();
    TContacts(const TContacts&) = delete;
    TContacts& operator=(const TContacts&) = delete;

    const QString& CountryCode() const { return FCountryCode; }
    // No progress window and no dialogs.
    bool Silent() const { return FSilent; }
    void SetSilent(bool aValue) { FSilent = aValue; }

    const TOnSetOutlookContactEvent& OnSetOutlookContact() const { return FOnSetOutlookContact; }
    void SetOnSetOutlookContact(TOnSetOutlookContactEvent aValue);
    const TOnAddingOutlookContactEvent& OnAddingOutlookContact() const
    {
        return FOnAddingOutlookContact;
    }
    void SetOnAddingOutlookContact(TOnAddingOutlookContactEvent aValue);
    const TOnInitAddingNewContactsEvent& OnInitAddingNewContacts() const
    {
        return FOnInitAddingNewContacts;
    }
    void SetOnInitAddingNewContacts(TOnInitAddingNewContactsEvent aValue);

    // Mail client, security library and windows the walks use; Default() after creation.
    const TOutlookEnvironment& Environment() const { return FEnvironment; }
    void SetEnvironment(TOutlookEnvironment aValue) { FEnvironment = std::move(aValue); }

    int Count() const { return int(FItems.size()); }
    // Takes the record; a null one is ignored.
    void Add(std::unique_ptr<TOutlookContact> aContact);
    // Frees the record at Index; an index outside the list raises EListError.
    void Delete(int Index);
    // Frees the record when it is in the list; otherwise nothing happens.
    void Delete(const TOutlookContact* aContact);
    void Clear();
    // Null when Index lies outside the list.
    TOutlookContact* GetItem(int Index) const;

    // One line per record in list order; null when the list is empty.
    std::unique_ptr<QStringList> ToStringList() const;
    // One new record per string; nothing for a null list.
    void FromStringList(const QStringList* aList);
    // Replaces the file's content with one line per record (CR LF ends).
    // An empty list writes nothing; a name without folder part, or a folder
    // that cannot be created, writes nothing and shows the error unless
    // silent. A file that cannot be written raises EQorException.
    void SaveToFile(const QString& aFileName);
    // Appends one record per line of an existing file.
    void LoadFromFile(const QString& aFileName);

    // What the last walk found in the folder but could not read or use,
    // one line each naming the entry and why; those entries were left out.
    const QStringList& Unreadable() const { return FUnreadable; }
    // The items of the last walk that are no contacts (groups, lists), by
    // name; the walk passed them over.
    const QStringList& PassedOver() const { return FPassedOver; }
    // Where the last walk's folder keeps its items; empty when it has no
    // place of its own on disk.
    const QString& FolderPath() const { return FFolderPath; }
    // True when the last walk reached the contacts folder.
    bool FolderOpened() const { return FFolderOpened; }

    // The walks, under the environment's progress window unless silent.
    void DoGetAllContacts();
    void DoSetAllContacts();
    // The walks themselves; Sender is the progress window or null.
    void ReadOutlookContacts(TOutlookProgress* Sender);
    void WriteOutlookContacts(TOutlookProgress* Sender);

private:
    void ShowError(const QString& FormTitle, const QString& ErrorTitle,
                   const QString& ErrorMessage) const;
    void ProcessMessages() const;
    std::unique_ptr<TMailApplication> CreateApplication() const;
    // The adding stage of the writing walk.
    void AddNewItems(TMailFolder& aFolder, TOutlookProgress* Sender, int aTotal);
    // Opens the contacts folder and notes what it could not read.
    std::unique_ptr<TMailFolder> OpenFolder(TMailApplication& aApplication, int& aCount);

    std::vector<std::unique_ptr<TOutlookContact>> FItems;
    QString FCountryCode;
    bool FSilent = false;
    TOnSetOutlookContactEvent FOnSetOutlookContact;
    TOnAddingOutlookContactEvent FOnAddingOutlookContact;
    TOnInitAddingNewContactsEvent FOnInitAddingNewContacts;
    TOutlookEnvironment FEnvironment;
    QStringList FUnreadable;
    QStringList FPassedOver;
    QString FFolderPath;
    bool FFolderOpened = false;
};
