#pragma once

#include "EQorException.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The mail client's automation as the contacts interchange uses it: the
// application object, its "MAPI" namespace, the default contacts folder, the
// folder's items and one item's named properties. Every call may raise
// EMailClientError, as an automation call raises the server's error.

class EMailClientError : public EQorException
{
public:
    using EQorException::EQorException;
};

// A contact item's "UID" (a text): the mark of where it came from, the UID
// of its card. Set on a new item, it is the UID the item is stored under.
inline constexpr const char* ContactUidProperty = "UID";
// What of a contact its item has no place for (a text, read only): "2
// numbers, 1 e-mail address"; empty when it holds everything.
inline constexpr const char* ContactLeftOutProperty = "LeftOut";

// The programmatic identifier of the mail client's application object.
inline constexpr const char* MailApplicationProgID = "Outlook.Application";

// The folder number of the default contacts folder.
inline constexpr int olFolderContacts = 10;

// One item of a folder. Every item has the text "EntryID", the name its
// store knows it by. A contact item has the text properties of
// ContactItemTextProperties() and the date-time "Birthday"; an item of
// another kind has none of them, and reading one raises the error.
class TMailItem
{
public:
    virtual ~TMailItem() = default;
    // The value of a named property: a text, or a date-time for "Birthday".
    virtual QVariant GetProperty(const QString& aName) const = 0;
    // Changes the item only; Save keeps the change.
    virtual void SetProperty(const QString& aName, const QVariant& aValue) = 0;
    // Stores the item in its folder; an added item joins the folder only now.
    virtual void Save() = 0;
};

// The items of a folder, counted from 1 as the automation counts them.
class TMailItems
{
public:
    virtual ~TMailItems() = default;
    virtual int Count() const = 0;
    // A fresh object for item aIndex; an index outside 1 to Count raises the error.
    virtual std::unique_ptr<TMailItem> Item(int aIndex) = 0;
    // A new contact item that is not in the folder until it is saved.
    virtual std::unique_ptr<TMailItem> Add() = 0;
    // What the folder holds but could not read, one line each naming the
    // entry and why; those entries are not among the items.
    virtual QStringList Unreadable() const { return {}; }
};

class TMailFolder
{
public:
    virtual ~TMailFolder() = default;
    // Each call reads the folder's items afresh.
    virtual std::unique_ptr<TMailItems> Items() = 0;
    // Makes sure every item saved so far is in the store: a store may send
    // saved items on in batches. Raises the error naming the items that
    // could not be stored. A walk that saves calls it before it ends.
    virtual void Flush() {}
    // Where the folder keeps its items, for the user to find them; empty
    // when it has no place of its own on disk.
    virtual QString FolderPath() const { return QString(); }
};

class TMailNameSpace
{
public:
    virtual ~TMailNameSpace() = default;
    virtual std::unique_ptr<TMailFolder> GetDefaultFolder(int aFolderType) = 0;
};

class TMailApplication
{
public:
    virtual ~TMailApplication() = default;
    virtual std::unique_ptr<TMailNameSpace> GetNameSpace(const QString& aType) = 0;
    // The object the security library is connected to.
    virtual TMailApplication* Application() = 0;
};

// Creates the application object named by a programmatic identifier; raises
// the error when the server is missing or refuses, or returns nullptr.
using TMailApplicationFactory =
    std::function<std::unique_ptr<TMailApplication>(const QString& aProgID)>;

// The client's "no date": a contact item's "Birthday" when it has none.
QDateTime MailNoDate();

// The text properties of a contact item: names, then telephone numbers,
// e-mail addresses, the mailing, business and home addresses and the web pages.
const QStringList& ContactItemTextProperties();
