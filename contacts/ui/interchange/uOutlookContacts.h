#pragma once

#include "TContacts.h"

#include <functional>

class TfrmWaitForMe;

// The two ways the rest of the program reaches the mail client's contacts.
// Both create the list with an empty country code; the caller owns it.

// The environment of the windows: the walks run under the modal progress
// window and report through the error dialog; aWaitWindow, when given, tells
// the wait window to show while a walk has no progress yet.
TOutlookEnvironment OutlookWindowEnvironment(std::function<TfrmWaitForMe*()> aWaitWindow = {});

// Every contact of the mail client's default contacts folder, read under the
// progress window "Loading Outlook Contacts".
std::unique_ptr<TContacts>
GetAllOutlookContacts(const TOutlookEnvironment& aEnvironment = OutlookWindowEnvironment());

// Hands every existing item of the folder, then every new item, to the
// handlers under the progress window "Exporting Contacts to Outlook". The
// returned list holds no records.
std::unique_ptr<TContacts>
SetAllOutlookContacts(TOnSetOutlookContactEvent OnSetOutlookContact,
                      TOnAddingOutlookContactEvent OnAddingOutlookContact,
                      TOnInitAddingNewContactsEvent OnInitAddingNewContacts,
                      const TOutlookEnvironment& aEnvironment = OutlookWindowEnvironment());
