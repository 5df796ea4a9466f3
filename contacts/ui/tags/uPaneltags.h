#pragma once

#include "TColor.h"
#include "TTagButton.h"

#include <QList>
#include <QString>

class QAction;
class QFontMetrics;
class QMenu;
class QObject;
class QWidget;
class TImageList;
class TTagPanel;

// The tag buttons of a person on a panel, their layout, the two tag popup
// menus and the posting of the chosen menu command to the owning window.

// A tag as the panel and the menus get it.
struct TOneTagRec
{
    static constexpr int MaxNameLength = 50;

    QString Name;          // at most MaxNameLength characters
    TColor Color = clNone; // clNone: no colour (white button)
    int Count = 0;         // persons carrying the tag, shown in the badge
    int ID = 0;            // contact_categories.id
};
using TTagArray = QList<TOneTagRec>;

// A record with the name cut to MaxNameLength characters.
TOneTagRec MakeTagRec(const QString& Name, TColor Color, int Count, int ID);

// Menu commands carried by the menu entries and message 1166.
inline constexpr int TagCommandClearAll = 666; // "Clear All Tags"
inline constexpr int TagCommandViewAll = 667;  // "View All Tags"
inline constexpr int TagCommandAddNew = 668;   // "Add New Tag"
// Puts the tag whose id is in LParam on the person, or takes it off. Tag ids
// travel apart from the commands, so a tag with the id of a command is still
// just a tag.
inline constexpr int TagCommandToggle = 669;
// Posts (never sends) message 1166 to Wnd with WParam = Command, LParam = TagID.
void PostTagCommand(QObject* Wnd, int Command, int TagID = 0);
// The command or tag id a menu entry carries.
int MenuItemTag(const QAction* Item);
// The command of a menu entry: TagCommandToggle for an entry of a tag.
int MenuItemCommand(const QAction* Item);
// Posts the command of a menu entry, with its tag id for a tag's entry.
void PostMenuItemCommand(QObject* Wnd, const QAction* Item);

// The tag buttons among Panel's children, in control order; other controls
// are not tag buttons.
QList<TTagButton*> TagButtonsOf(const QWidget* Panel);
int CountTagButtons(const QWidget* Panel);
// Frees every tag button of Panel, the last first.
void FreeTagButtons(QWidget* Panel);
void ResizeTagPanel(QWidget* Panel, const QFontMetrics* Canvas);
// A new button for TagRec on Panel; lays the panel out when Canvas is given.
TTagButton* CreateTagButton(QWidget* Panel, TOneTagRec TagRec, const QFontMetrics* Canvas,
                            const TTagButton::TNotifyEvent& OnClick);
// Caption, colour and badge from TagRec; the button's Tag stays.
void UpdateTagButton(TTagButton* Button, const TOneTagRec& TagRec,
                     const TTagButton::TNotifyEvent& OnClick);
TTagButton* FindTagButtonByID(const QWidget* Panel, int ID);
TTagButton* FindTagButtonByName(const QWidget* Panel, const QString& Name);
// -1 when not found.
int IndexOfTagName(const TTagArray& Tags, const QString& Name);
int IndexOfTagID(const TTagArray& Tags, int ID);
// Frees the tag buttons whose caption is the name of no tag in Tags.
void RemoveStaleTagButtons(const TTagArray& Tags, QWidget* Panel);
// Makes Panel's buttons match Tags, reusing buttons found by id, then by
// caption, and lays the panel out once. An empty Tags only clears the
// panel's caption.
void SyncTagButtons(const TTagArray& Tags, TTagPanel* Panel, const QFontMetrics* Canvas,
                    const TTagButton::TNotifyEvent& OnClick);

// A "Clear Tag: "..."" (IsSet, checked) or "Add Tag: "..."" entry appended to
// Menu; nullptr when Menu or Images is missing.
QAction* AddTagMenuItem(QMenu* Menu, const QString& TagName, const QString& Hint, bool IsSet,
                        const TTagButton::TNotifyEvent& OnClick, TImageList* Images, int Tag);
// "Add New Tag", "Clear All Tags" (unless NoClearAll), "View All Tags".
void AddTagCommandItems(QMenu* Menu, bool NoClearAll, const TTagButton::TNotifyEvent& OnClick);
// A 16 x 16 swatch of Color (framed in a darker shade when Framed) added to
// Images; its index, -1 without Images.
int AddColorSwatch(TColor Color, TImageList* Images, bool Framed);
// The popup of a tag button: the button's tag, the panel's other tags, the
// Remaining tags and the commands.
void BuildTagButtonMenu(QMenu* Menu, TTagButton* Button, QWidget* Panel,
                        const TTagButton::TNotifyEvent& OnClick, const TTagArray& Remaining,
                        TImageList* Images);
// The popup of the add-tags button: the Remaining tags and the commands
// without "Clear All Tags".
void BuildAddTagsMenu(QMenu* Menu, QWidget* Panel, TImageList* Images,
                      const TTagButton::TNotifyEvent& OnClick, const TTagArray& Remaining);
