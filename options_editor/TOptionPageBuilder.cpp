/*
 * Builds the widgets of option pages and ties each field to its option through a pair of getter
 * and setter callbacks. Each editor method appends a TBinding to FBindings; LoadFields and
 * StoreFields then run through that list in the order the fields were made. A binding may also
 * carry a Refusal test, which is asked when the user leaves the field and again by RefusedField.
 * The layouts are reached by static casts, so pages need a box layout before groups or grids are
 * added to them.
 */
#include "TOptionPageBuilder.h"

#include "TPathEdit.h"
#include "uThemePictures.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace
{
// Page pictures are 48 pixels.
constexpr int kPagePictureSize = 48;

// Calls back when the user leaves the line edit it watches: by the keyboard,
// a click elsewhere or its page going away; not when a dialog or a menu takes
// the focus for a moment.
class TLeaveWatcher : public QObject
{
public:
    TLeaveWatcher(QLineEdit* aEdit, std::function<void()> aOnLeave)
        : QObject(aEdit), FOnLeave(std::move(aOnLeave))
    {
        // The edit is both parent and watched object, so the watcher lives exactly as long as it
        // is needed.
        aEdit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::FocusOut)
        {
            // Switching to another window or opening a context menu also sends FocusOut, though
            // the user has not finished with the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(aEvent)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                // After the focus change is done: the handler may show a dialog.
                QTimer::singleShot(0, this, FOnLeave);
        }
        // The event is only observed; returning true would keep the edit from handling its own
        // loss of focus.
        return false;
    }

private:
    std::function<void()> FOnLeave;
};
} // namespace

// Valid only for groups from NewGroup or NewOuterGroup, which get a form layout. A group from
// NewContainerGroup has a box layout, and the unchecked cast would be wrong for it.
QFormLayout* TOptionPageBuilder::FormOf(QGroupBox* aGroup)
{
    return static_cast<QFormLayout*>(aGroup->layout());
}

QLabel* TOptionPageBuilder::PagePicture(QWidget* aParent, const char* aPicture)

{
    auto* label = new QLabel(aParent);
    label->setObjectName(aParent->objectName() + QStringLiteral("Picture"));
    label->setPixmap(
        QPixmap::fromImage(ThemePicture(QString::fromLatin1(aPicture), kPagePictureSize)));
    label->setAlignment(Qt::AlignTop | Qt::AlignRight);
    return label;
}

QGroupBox* TOptionPageBuilder::NewContainerGroup(QWidget* aPage, const QString& aName,
                                                 const QString& aTitle)
{
    auto* group = new QGroupBox(aTitle, aPage);
    group->setObjectName(aName);
    // A box layout lets the group stand in for a page: NewGroup casts its parent's layout to
    // QBoxLayout.
    new QVBoxLayout(group);
    static_cast<QBoxLayout*>(aPage->layout())->addWidget(group);
    return group;
}

QGroupBox* TOptionPageBuilder::NewOuterGroup(QWidget* aOuterGroup, const QString& aName,
                                             const QString& aTitle)
{
    // The new group becomes a sibling of aOuterGroup, added at the end of their common parent's
    // layout.
    QWidget* page = aOuterGroup->parentWidget();
    auto* group = new QGroupBox(aTitle, page);
    group->setObjectName(aName);
    new QFormLayout(group);
    static_cast<QBoxLayout*>(page->layout())->addWidget(group);
    return group;
}

QGroupBox* TOptionPageBuilder::NewGroup(QWidget* aPage, const QString& aName, const QString& aTitle)
{
    auto* group = new QGroupBox(aTitle, aPage);
    group->setObjectName(aName);
    new QFormLayout(group);
    static_cast<QBoxLayout*>(aPage->layout())->addWidget(group);
    return group;
}

QLineEdit* TOptionPageBuilder::TextEditor(QGroupBox* aGroup, const QString& aName,
                                          const QString& aCaption, std::function<QString()> aGet,
                                          std::function<void(const QString&)> aSet, bool aPath)
{
    QLineEdit* editor = aPath ? new TPathEdit(aGroup) : new QLineEdit(aGroup);
    editor->setObjectName(aName);
    FormOf(aGroup)->addRow(aCaption, editor);
    // The callbacks are copied into the binding and run at each load and store, so whatever they
    // refer to must outlive the builder's use of them.
    FBindings << TBinding{[editor, aGet] { editor->setText(aGet()); },
                          [editor, aSet] { aSet(editor->text()); },
                          editor,
                          aCaption,
                          {}};
    return editor;
}

QLineEdit* TOptionPageBuilder::NumberEditor(QGroupBox* aGroup, const QString& aName,
                                            const QString& aCaption, std::function<qint32()> aGet,
                                            std::function<void(qint32)> aSet)
{
    auto* editor = new QLineEdit(aGroup);
    editor->setObjectName(aName);
    // The validator keeps out signs and letters but sets no upper limit: 3000000000 can be typed,
    // and only the Refusal test below catches it.
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), editor));
    FormOf(aGroup)->addRow(aCaption, editor);
    FBindings << TBinding{[editor, aGet] { editor->setText(QString::number(aGet())); },
                          [editor, aSet]
                          {
                              // Empty stores 0; a number too large is refused
                              // before the store.
                              bool ok = false;
                              const qint32 value = editor->text().toInt(&ok);
                              aSet(ok ? value : 0);
                          },
                          editor, aCaption,
                          [editor]
                          {
                              bool ok = false;
                              editor->text().toInt(&ok);
                              // Empty text fails toInt but is accepted, as it stands for 0. For
                              // 3000000000 the conversion fails on text that is not empty, so the
                              // description of the range is returned.
                              return ok || editor->text().isEmpty()
                                         ? QString()
                                         : QStringLiteral("a whole number from 0 to %1")
                                               .arg(std::numeric_limits<qint32>::max());
                          }};
    WatchLeaving(editor);
    return editor;
}

// Replaces the binding's Refusal with the validator's verdict, so the edit needs its validator or
// input mask for this to refuse anything. An edit this builder did not bind is ignored.
void TOptionPageBuilder::RequireAcceptableInput(QLineEdit* aEditor, const QString& aWhatItTakes)
{
    TBinding* binding = BindingOf(aEditor);
    if (!binding)
        return;
    binding->Refusal = [aEditor, aWhatItTakes]
    { return aEditor->hasAcceptableInput() ? QString() : aWhatItTakes; };
    WatchLeaving(aEditor);
}

// The pointer leads into FBindings and holds only until another field is added; look it up again
// instead of keeping it.
TOptionPageBuilder::TBinding* TOptionPageBuilder::BindingOf(QLineEdit* aEditor)
{
    for (TBinding& binding : FBindings)
        if (binding.Editor == aEditor)
            return &binding;
    return nullptr;
}

// Builds the text shown to the user. Caption "Port:" with the text 3000000000 gives: Port:
// "3000000000" cannot be stored. The field takes a whole number from 0 to 2147483647.
QString TOptionPageBuilder::RefusalMessage(const TBinding& aBinding,
                                           const QString& aWhatItTakes) const
{
    QString caption = aBinding.Caption.trimmed();
    if (caption.endsWith(':'))
        caption.chop(1);
    // One arg call fills all three places in a single pass, so a %1 typed by the user is not taken
    // for a placeholder.
    return QStringLiteral("%1: \"%2\" cannot be stored. The field takes %3.")
        .arg(caption, aBinding.Editor->text(), aWhatItTakes);
}

// Has the edit report a bad value as soon as it is left. The callback uses the builder, which must
// therefore outlive the edit.
void TOptionPageBuilder::WatchLeaving(QLineEdit* aEditor)
{
    new TLeaveWatcher(aEditor,
                      [this, aEditor]
                      {
                          const TBinding* binding = BindingOf(aEditor);
                          // The binding is looked up at each call, as the list may have grown
                          // since. An unmodified text is let through because setText, used for
                          // loading, resets the modified flag.
                          if (!binding || !binding->Refusal || !aEditor->isModified() ||
                              !FOnRefusal)
                              return;
                          const QString takes = binding->Refusal();
                          if (!takes.isEmpty())
                              FOnRefusal(aEditor, RefusalMessage(*binding, takes));
                      });
}

QLineEdit* TOptionPageBuilder::RefusedField(QString& aMessage) const
{
    for (const TBinding& binding : FBindings)
    {
        // What the options held is stored back as it was, whatever it is.
        if (!binding.Refusal || !binding.Editor->isModified())
            continue;
        const QString takes = binding.Refusal();
        if (!takes.isEmpty())
        {
            aMessage = RefusalMessage(binding, takes);
            return binding.Editor;
        }
    }
    return nullptr;
}

QCheckBox* TOptionPageBuilder::CheckEditor(QGroupBox* aGroup, const QString& aName,
                                           const QString& aCaption, std::function<bool()> aGet,
                                           std::function<void(bool)> aSet)
{
    auto* editor = new QCheckBox(aCaption, aGroup);
    editor->setObjectName(aName);
    FormOf(aGroup)->addRow(editor);
    // A check box has no text to refuse, so its binding carries neither an editor nor a Refusal.
    FBindings << TBinding{[editor, aGet] { editor->setChecked(aGet()); },
                          [editor, aSet] { aSet(editor->isChecked()); },
                          nullptr,
                          aCaption,
                          {}};
    return editor;
}

QTableView* TOptionPageBuilder::NewGrid(QWidget* aPage, const QString& aName,
                                        QAbstractItemModel* aModel, bool aEditable)
{
    auto* grid = new QTableView(aPage);
    grid->setObjectName(aName);
    // The view does not take ownership of the model; the caller must keep it alive while the grid
    // uses it.
    grid->setModel(aModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    if (!aEditable)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The stretch of 1 gives the grid the spare height of the page.
    static_cast<QBoxLayout*>(aPage->layout())->addWidget(grid, 1);
    if (!aEditable)
        return grid;
    // The navigator: insert and delete (without confirmation).
    auto* bar = new QHBoxLayout;
    auto* insert = new QPushButton(QStringLiteral("Insert"), aPage);
    insert->setObjectName(aName + QStringLiteral("Insert"));
    auto* remove = new QPushButton(QStringLiteral("Delete"), aPage);
    remove->setObjectName(aName + QStringLiteral("Delete"));
    bar->addWidget(insert);
    bar->addWidget(remove);
    bar->addStretch(1);
    static_cast<QBoxLayout*>(aPage->layout())->addLayout(bar);
    // With the grid as context object, the connection ends when the grid is destroyed, so the
    // captured pointer stays valid.
    QObject::connect(
        insert, &QPushButton::clicked, grid,
        [grid]
        {
            QAbstractItemModel* model = grid->model();
            // The count taken before the insert is both the place of the new row and its index
            // afterwards; TGridModel accepts no other place.
            const int row = model->rowCount();
            if (!model->insertRows(row, 1))
                return;
            // In the focused column when it takes typing, else in
            // the first that does: the "No" column is read-only,
            // and typing there went nowhere.
            const auto editable = [model, row](int aColumn)
            { return model->flags(model->index(row, aColumn)).testFlag(Qt::ItemIsEditable); };
            int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
            // Stops at the first column that can be edited. If column 0 is focused but read-only,
            // c = 0 changes nothing, c = 1 moves to column 1, and the loop ends there if that one
            // is editable.
            for (int c = 0; !editable(column) && c < model->columnCount(); ++c)
                column = c;
            const QModelIndex index = model->index(row, column);
            grid->setCurrentIndex(index);
            grid->edit(index);
        });
    QObject::connect(remove, &QPushButton::clicked, grid,
                     [grid]
                     {
                         const QModelIndex current = grid->currentIndex();
                         // Without a current cell there is no row to delete, and the click does
                         // nothing.
                         if (current.isValid())
                             grid->model()->removeRows(current.row(), 1);
                     });
    return grid;
}

// Only creates and clears the line; the caller has to connect the model's error message to it.
QLabel* TOptionPageBuilder::NewErrorLine(QWidget* aPage, QAbstractItemModel* aModel,
                                         const QString& aName)
{
    // Why the grid refused the last edit; cleared by the next change taken.
    auto* line = new QLabel(aPage);
    line->setObjectName(aName);
    line->setWordWrap(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    line->setPalette(palette);
    static_cast<QBoxLayout*>(aPage->layout())->addWidget(line);
    QObject::connect(aModel, &QAbstractItemModel::dataChanged, line, &QLabel::clear);
    QObject::connect(aModel, &QAbstractItemModel::rowsInserted, line, &QLabel::clear);
    return line;
}

// Setting the text also marks each line edit as unmodified, so loaded values are not reported by
// RefusedField.
void TOptionPageBuilder::LoadFields() const
{
    for (const TBinding& binding : FBindings)
        binding.Load();
}

// Refusal is not asked here. Call RefusedField first, or a number that is too large is stored as
// 0.
void TOptionPageBuilder::StoreFields() const
{
    for (const TBinding& binding : FBindings)
        binding.Store();
}
