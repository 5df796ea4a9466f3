/*
 * Keeps a panel's tag buttons in step with a list of tags and builds the popup menus that change
 * them. The panel's children are the only record of the buttons: lookups, counts and layout go
 * through TagButtonsOf, and no separate list has to be kept up to date. Menu entries carry their
 * number in the action's data, and tag entries also carry a command property. PostMenuItemCommand
 * turns both into a TTagCommandEvent for the owning window, which does the actual work when the
 * event arrives.
 */
#include "uPaneltags.h"

#include "TImageList.h"
#include "TManyRows.h"
#include "TTagCommandEvent.h"
#include "TTagPanel.h"
#include "uUtilGraphic.h"
#include "uZubUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace
{
// The command an entry stands for; entries of tags carry TagCommandToggle.
const char TagCommandProperty[] = "TagCommand";

// The button's tag in a menu: checked with a framed swatch.
void AddButtonEntry(QMenu* Menu, const TTagButton* Button, const TTagButton::TNotifyEvent& OnClick,
                    TImageList* Images)
{
    // AddTagMenuItem returns nullptr without an image list, so Images is used below only when it
    // exists. The swatch is added to the list first and then read back by its index for the icon.
    if (QAction* item = AddTagMenuItem(Menu, Button->Caption(), Button->Caption(), true, OnClick,
                                       Images, Button->Tag()))
        item->setIcon(QIcon(
            QPixmap::fromImage(Images->Image(AddColorSwatch(Button->Color(), Images, true)))));
}

void AddRemainingEntries(QMenu* Menu, const TTagArray& Remaining,
                         const TTagButton::TNotifyEvent& OnClick, TImageList* Images)
{
    for (const TOneTagRec& tag : Remaining)
    {
        if (QAction* item =
                AddTagMenuItem(Menu, tag.Name, tag.Name, false, OnClick, Images, tag.ID))
            item->setIcon(
                QIcon(QPixmap::fromImage(Images->Image(AddColorSwatch(tag.Color, Images, false)))));
    }
}

void ClearMenu(QMenu* Menu, TImageList* Images)
{
    // The entries belong to the menu and are deleted here, so pointers to them from an earlier
    // build must not be kept. The swatches go too, or each rebuild would add another set to the
    // list.
    Menu->clear();
    if (Images)
        Images->Clear();
}

QAction* AddItem(QMenu* Menu, const QString& Caption, const QString& Hint, int Tag,
                 const TTagButton::TNotifyEvent& OnClick)
{
    auto* item = new QAction(Menu);
    item->setText(Caption);
    item->setToolTip(Hint);
    item->setStatusTip(Hint);
    item->setData(Tag);
    // With the action itself as context, the connection ends when the action is deleted, so the
    // captured item is valid whenever the handler runs.
    if (OnClick)
        QObject::connect(item, &QAction::triggered, item, [item, OnClick] { OnClick(item); });
    Menu->addAction(item);
    return item;
}
} // namespace

TOneTagRec MakeTagRec(const QString& Name, TColor Color, int Count, int ID)
{
    return TOneTagRec{TruncateString(Name, TOneTagRec::MaxNameLength), Color, Count, ID};
}

void PostTagCommand(QObject* Wnd, int Command, int TagID)
{
    // The event must come from new, because Qt's queue takes ownership and deletes it after
    // delivery. The call returns before the window has handled the command.
    if (Wnd)
        QCoreApplication::postEvent(Wnd, new TTagCommandEvent(Command, TagID));
}

int MenuItemTag(const QAction* Item)
{
    return Item ? Item->data().toInt() : 0;
}

int MenuItemCommand(const QAction* Item)
{
    if (!Item)
        return 0;
    // Entries without the property are the fixed commands, whose number is in the data. A tag with
    // id 666 thus gives TagCommandToggle here and 666 from MenuItemTag, while "Clear All Tags"
    // gives 666 here and is posted with tag id 0.
    const QVariant command = Item->property(TagCommandProperty);
    return command.isValid() ? command.toInt() : Item->data().toInt();
}

void PostMenuItemCommand(QObject* Wnd, const QAction* Item)
{
    const int command = MenuItemCommand(Item);
    PostTagCommand(Wnd, command, command == TagCommandToggle ? MenuItemTag(Item) : 0);
}

QList<TTagButton*> TagButtonsOf(const QWidget* Panel)
{
    QList<TTagButton*> buttons;
    if (!Panel)
        return buttons;
    // The order is that of the child list: the order of creation, unless a button has been raised
    // or lowered. The layout and the menus follow it.
    for (QObject* child : Panel->children())
    {
        if (auto* button = qobject_cast<TTagButton*>(child))
            buttons.append(button);
    }
    return buttons;
}

int CountTagButtons(const QWidget* Panel)
{
    return int(TagButtonsOf(Panel).size());
}

void FreeTagButtons(QWidget* Panel)
{
    // The list is a copy, so deleting a button, which takes it out of the panel's children, does
    // not disturb the loop.
    const QList<TTagButton*> buttons = TagButtonsOf(Panel);
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it)
        delete *it;
}

void ResizeTagPanel(QWidget* Panel, const QFontMetrics* Canvas)
{
    TManyRows::ResizePanel(Panel, Canvas);
}

TTagButton* CreateTagButton(QWidget* Panel, TOneTagRec TagRec, const QFontMetrics* Canvas,
                            const TTagButton::TNotifyEvent& OnClick)
{
    auto* button = new TTagButton(Panel);
    button->SetCaption(TagRec.Name);
    // The height of 33 stays, since the layout changes only position and width; it also becomes
    // the row height.
    button->setGeometry(0, 0, 100, 33);
    // A child added to a panel that is already visible stays hidden until it is shown explicitly.
    button->show();
    button->SetBevelColor(clSilver);
    button->SetColor(TagRec.Color == clNone ? clWhite : TagRec.Color);
    TTagButton::TStatus status;
    // A count of 0 still appears as "0", because the badge is left out only when its caption is
    // empty or Visible is false.
    status.Caption = QString::number(TagRec.Count);
    status.Visible = true;
    status.Color = 0xFFFFCC;
    status.ColorTo = clWhite;
    status.ColorMirror = clNone;
    status.ColorMirrorTo = clNone;
    status.HatchStyle = Qt::BDiagPattern;
    status.HatchStyleMirror = Qt::BDiagPattern;
    status.BorderColor = clGray;
    status.Rounding = 8;
    button->SetStatus(status);
    button->SetTag(TagRec.ID);
    button->SetSpacing(3);
    if (OnClick)
        button->SetOnClick(OnClick);
    // Without Canvas the button stays at the top left corner until the caller lays the panel out,
    // which lets several buttons be added for one layout.
    if (Canvas)
        ResizeTagPanel(Panel, Canvas);
    return button;
}

void UpdateTagButton(TTagButton* Button, const TOneTagRec& TagRec,
                     const TTagButton::TNotifyEvent& OnClick)
{
    if (!Button)
        return;
    if (Button->Caption() != TagRec.Name)
        Button->SetCaption(TagRec.Name);
    if (Button->Color() != TagRec.Color)
        Button->SetColor(TagRec.Color == clNone ? clWhite : TagRec.Color);
    const QString count = QString::number(TagRec.Count);
    if (Button->Status().Caption != count)
        Button->SetStatusCaption(count);
    // An empty handler leaves the one already set in place.
    if (OnClick)
        Button->SetOnClick(OnClick);
}

TTagButton* FindTagButtonByID(const QWidget* Panel, int ID)
{
    for (TTagButton* button : TagButtonsOf(Panel))
    {
        if (button->Tag() == ID)
            return button;
    }
    return nullptr;
}

TTagButton* FindTagButtonByName(const QWidget* Panel, const QString& Name)
{
    for (TTagButton* button : TagButtonsOf(Panel))
    {
        if (button->Caption() == Name)
            return button;
    }
    return nullptr;
}

int IndexOfTagName(const TTagArray& Tags, const QString& Name)
{
    for (int i = 0; i < Tags.size(); ++i)
    {
        if (Tags[i].Name == Name)
            return i;
    }
    return -1;
}

int IndexOfTagID(const TTagArray& Tags, int ID)
{
    for (int i = 0; i < Tags.size(); ++i)
    {
        if (Tags[i].ID == ID)
            return i;
    }
    return -1;
}

void RemoveStaleTagButtons(const TTagArray& Tags, QWidget* Panel)
{
    const QList<TTagButton*> buttons = TagButtonsOf(Panel);
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it)
    {
        if (IndexOfTagName(Tags, (*it)->Caption()) < 0)
            delete *it;
    }
}

void SyncTagButtons(const TTagArray& Tags, TTagPanel* Panel, const QFontMetrics* Canvas,
                    const TTagButton::TNotifyEvent& OnClick)
{
    if (!Panel)
        return;
    Panel->SetCaption(QString());
    if (Tags.isEmpty())
        return;
    for (const TOneTagRec& tag : Tags)
    {
        // The id comes first so that a renamed tag keeps its button. With buttons 1 "Work" and 2
        // "Home" and the tags 1 "Job" and 3 "Club", button 1 becomes "Job", "Club" is created and
        // "Home" is removed below.
        TTagButton* button = FindTagButtonByID(Panel, tag.ID);
        if (!button)
            button = FindTagButtonByName(Panel, tag.Name);
        if (button)
            UpdateTagButton(button, tag, OnClick);
        else
            CreateTagButton(Panel, tag, nullptr, OnClick);
    }
    // This must follow the loop: stale buttons are told by caption, and a renamed tag's button
    // would still have its old caption before the update.
    RemoveStaleTagButtons(Tags, Panel);
    ResizeTagPanel(Panel, Canvas);
}

QAction* AddTagMenuItem(QMenu* Menu, const QString& TagName, const QString& Hint, bool IsSet,
                        const TTagButton::TNotifyEvent& OnClick, TImageList* Images, int Tag)
{
    if (!Menu || !Images)
        return nullptr;
    // "&" would mark a shortcut letter in a menu; the name shows as it is.
    QString name = TagName;
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* item = AddItem(Menu,
                            (IsSet ? QStringLiteral("Clear Tag") : QStringLiteral("Add Tag")) +
                                QStringLiteral(": \"") + name + QLatin1Char('"'),
                            Hint, Tag, OnClick);
    // This mark separates a tag's entry from a fixed command, whatever number the tag's id has.
    item->setProperty(TagCommandProperty, TagCommandToggle);
    if (IsSet)
    {
        // An action has to be checkable before it can show a check mark.
        item->setCheckable(true);
        item->setChecked(true);
    }
    return item;
}

void AddTagCommandItems(QMenu* Menu, bool NoClearAll, const TTagButton::TNotifyEvent& OnClick)
{
    if (!Menu)
        return;
    AddItem(Menu, QStringLiteral("Add New Tag"), QStringLiteral("Add New Tag"), TagCommandAddNew,
            OnClick);
    if (!NoClearAll)
        AddItem(Menu, QStringLiteral("Clear All Tags"), QStringLiteral("Clear All Tags"),
                TagCommandClearAll, OnClick);
    AddItem(Menu, QStringLiteral("View All Tags"), QStringLiteral("View All Tags"),
            TagCommandViewAll, OnClick);
}

int AddColorSwatch(TColor Color, TImageList* Images, bool Framed)
{
    if (!Images)
        return -1;
    QImage swatch(16, 16, QImage::Format_RGB888);
    swatch.fill(Qt::white);
    FillAndFade(QRect(0, 0, 16, 16), Color, swatch);
    if (Framed)
    {
        // No colour counts as white, as on the buttons, so the frame becomes a darkened white.
        const QColor frame =
            TColorToQColor(BlendColors(Color == clNone ? clWhite : Color, clBlack, 70));
        // A one-pixel pen makes drawRect cover one pixel more than the given size, so the size 15
        // at inset 0 reaches pixels 0 to 15, the full swatch.
        QPainter painter(&swatch);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // Three nested one-pixel frames: the outer three pixel rings.
        for (int inset = 2; inset >= 0; --inset)
            painter.drawRect(inset, inset, 15 - 2 * inset, 15 - 2 * inset);
    }
    return Images->Add(swatch);
}

void BuildTagButtonMenu(QMenu* Menu, TTagButton* Button, QWidget* Panel,
                        const TTagButton::TNotifyEvent& OnClick, const TTagArray& Remaining,
                        TImageList* Images)
{
    if (!Menu)
        return;
    ClearMenu(Menu, Images);
    const QList<TTagButton*> buttons = TagButtonsOf(Panel);
    if (!buttons.isEmpty())
    {
        if (Button)
            AddButtonEntry(Menu, Button, OnClick, Images);
        // With a single button no other tags follow and two separators meet; QMenu by default
        // shows such neighbours as one and hides those at the start or end.
        Menu->addSeparator();
        for (const TTagButton* other : buttons)
        {
            if (other != Button)
                AddButtonEntry(Menu, other, OnClick, Images);
        }
        Menu->addSeparator();
    }
    AddRemainingEntries(Menu, Remaining, OnClick, Images);
    // A lone remaining tag on a panel without buttons gets no separator and stands directly above
    // the commands.
    if (!buttons.isEmpty() || Remaining.size() > 1)
        Menu->addSeparator();
    AddTagCommandItems(Menu, false, OnClick);
}

void BuildAddTagsMenu(QMenu* Menu, QWidget* Panel, TImageList* Images,
                      const TTagButton::TNotifyEvent& OnClick, const TTagArray& Remaining)
{
    if (!Menu)
        return;
    ClearMenu(Menu, Images);
    // The panel's own tags are not listed in this menu; the panel only helps to decide about the
    // separator below.
    AddRemainingEntries(Menu, Remaining, OnClick, Images);
    if (CountTagButtons(Panel) > 0 || Remaining.size() > 1)
        Menu->addSeparator();
    AddTagCommandItems(Menu, true, OnClick);
}
