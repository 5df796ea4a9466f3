/*
 * Runs the grid dialog that the reference lists share. A derived constructor supplies texts and
 * columns and then calls SetUpColumns, which ties the view to the model over FTable. The Add,
 * Delete and OK handlers work on that table directly, each first handing over the text of an open
 * cell editor, because the table doesn't know that text yet. After a delete, the derived class is
 * asked to clear references, but only for the rows that were really removed.
 */
#include "TfrmReferenceList.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TABSTable.h"
#include "TGridColumn.h"
#include "TGridEditModel.h"
#include "TSuspendedControls.h"
#include "TfrmShowError.h"
#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
const QString DatabaseErrorTitle = QStringLiteral("Database Error");
} // namespace

// The table is held by reference and must outlive the dialog. No model is attached to the view
// here, as the columns aren't known until the derived constructor has added them.
TfrmReferenceList::TfrmReferenceList(const QString& aListName, TABSTable& aTable,
                                     TObjectType aObjectType, QWidget* aParent)
    : TModalForm(aParent), FTable(aTable), FObjectType(aObjectType), FListName(aListName)
{
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlHeader = new QFrame(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->setFixedHeight(56);
    auto* header = new QHBoxLayout(pnlHeader);
    imgHeader = new QLabel(pnlHeader);
    imgHeader->setObjectName(QStringLiteral("imgHeader"));
    lblTitle = new QLabel(pnlHeader);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(27);
    lblTitle->setFont(titleFont);
    header->addWidget(imgHeader);
    header->addWidget(lblTitle, 1);
    layout->addWidget(pnlHeader);

    FGrid = new QFrame(this);
    FGrid->setObjectName(QStringLiteral("cxGrid") + aListName);
    auto* gridLayout = new QVBoxLayout(FGrid);
    gridLayout->setContentsMargins(6, 6, 6, 6);
    FView = new QTableView(FGrid);
    FView->setObjectName(QStringLiteral("tv") + aListName);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    FView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FView->verticalHeader()->hide();
    // The grid's one level: the table view shows the rows directly.
    auto* level = new QObject(FView);
    level->setObjectName(QStringLiteral("lvl") + aListName);
    gridLayout->addWidget(FView);
    layout->addWidget(FGrid, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 6, 6, 6);
    cxBtnAdd = new QPushButton(QStringLiteral("Add"), this);
    cxBtnAdd->setObjectName(QStringLiteral("cxBtnAdd"));
    cxBtnDelete = new QPushButton(QStringLiteral("Delete"), this);
    cxBtnDelete->setObjectName(QStringLiteral("cxBtnDelete"));
    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. With that off,
    // Enter can finish a cell edit without adding a row, deleting or closing.
    for (QPushButton* button : {cxBtnAdd, cxBtnDelete, cxBtnOK})
        button->setAutoDefault(false);
    buttons->addWidget(cxBtnAdd);
    buttons->addWidget(cxBtnDelete);
    buttons->addStretch(1);
    buttons->addWidget(cxBtnOK);
    layout->addLayout(buttons);

    connect(cxBtnAdd, &QPushButton::clicked, this, &TfrmReferenceList::cxBtnAddClick);
    connect(cxBtnDelete, &QPushButton::clicked, this, &TfrmReferenceList::cxBtnDeleteClick);
    connect(cxBtnOK, &QPushButton::clicked, this, &TfrmReferenceList::cxBtnOKClick);

    FModel = new TGridEditModel(&FTable, this);
    FModel->SetHoldEdits(true);
    // Errors met inside the model arrive through this signal; the button handlers call the table
    // themselves and catch its exceptions on the spot.
    connect(FModel, &TGridEditModel::ErrorOccurred, this,
            [](const QString& aMessage)
            { ShowErrorDialog(DatabaseErrorTitle, QStringLiteral("Database Error"), aMessage); });
    FormCreate();
}

// Child widgets and the model are deleted only after this body, so the view lets go of the model
// while both still exist, whatever order they are then destroyed in.
TfrmReferenceList::~TfrmReferenceList()
{
    // FormDestroy: the view lets go of the table before the dialog goes.
    FIDArr.clear();
    FView->setModel(nullptr);
}

// Opens the table only if it is closed. The dialog doesn't close it again, so it stays open
// afterwards.
void TfrmReferenceList::FormCreate()
{
    FIDArr.clear();
    if (!FTable.Active())
        FTable.Open();
}

void TfrmReferenceList::SetTexts(const QString& aCaption, const QString& aTitle,
                                 const QString& aNotAdded)
{
    setWindowTitle(aCaption);
    lblTitle->setText(aTitle);
    // Kept until OK, where it is added below the error message if posting the row fails.
    FNotAdded = aNotAdded;
}

// The four lists run in parallel: entry i of each describes the same column, and i is also its
// column number in the model. Every call must therefore append to all of them, with a null
// delegate standing for the view's default one.
void TfrmReferenceList::AddColumn(const QString& aFieldName, const QString& aCaption, bool aVisible,
                                  QStyledItemDelegate* aDelegate)
{
    FFields << aFieldName;
    FCaptions << aCaption;
    FVisible << aVisible;
    FDelegates << aDelegate;
}

// Call this once, after the last AddColumn. setModel gives the view a new selection model, so
// binding it and connecting to it must come afterwards; a second call would repeat the connections
// and the column objects.
void TfrmReferenceList::SetUpColumns()
{
    FModel->SetColumns(FFields, FCaptions);
    FView->setModel(FModel);
    FModel->BindSelectionModel(FView->selectionModel());
    for (int i = 0; i < FFields.size(); ++i)
    {
        // For the list "States" and the field "country_id" the name becomes "tvStatescountry_id".
        new TGridColumn(QStringLiteral("tv") + FListName + FFields[i], FFields[i], i, FView);
        FView->setColumnHidden(i, !FVisible[i]);
        if (FDelegates[i])
        {
            // A view doesn't take ownership of its delegates, so the parent set here is what frees
            // this one along with the grid.
            FDelegates[i]->setParent(FView);
            FView->setItemDelegateForColumn(i, FDelegates[i]);
        }
    }
    connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmReferenceList::SelectionChanged);
    // A model reset clears the selection without emitting selectionChanged, so the Delete button
    // is also refreshed from the model's own signals.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TfrmReferenceList::SelectionChanged);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TfrmReferenceList::SelectionChanged);
    imgHeader->setPixmap(DrawDialogPicture(FObjectType == otStates   ? TDialogPicture::States
                                           : FObjectType == otCities ? TDialogPicture::Cities
                                                                     : TDialogPicture::Companies,
                                           QSize(44, 44)));
}

// Gives -1 if no "id" column was added. A derived class must add one, hidden or not, because
// Delete reads the selected ids through it.
int TfrmReferenceList::IDColumn() const
{
    return FFields.indexOf(QStringLiteral("id"));
}

// Escape and the frame's close button both end up here, while OK calls done and so keeps what it
// has posted.
void TfrmReferenceList::reject()
{
    // Closing by the frame posts nothing; a row still being typed is dropped.
    if (FTable.State() == dsEdit || FTable.State() == dsInsert)
        FTable.Cancel();
    TModalForm::reject();
}

void TfrmReferenceList::FormShow()
{
    SelectionChanged();
}

void TfrmReferenceList::SelectionChanged()
{
    const QItemSelectionModel* selection = FView->selectionModel();
    // The selection model is null until SetUpColumns has attached the model, which counts as
    // nothing selected.
    cxBtnDelete->setEnabled(selection && selection->hasSelection());
}

void TfrmReferenceList::CommitOpenEditor()
{
    // An open cell editor hands its text to the grid as leaving it would.
    QAbstractItemDelegate* delegate = FView->itemDelegateForIndex(FView->currentIndex());
    // The view creates cell editors as direct children of its viewport, so deeper widgets are
    // parts of an editor and are left out. The delegate is taken from the current cell, which is
    // assumed to be the one being edited.
    for (QWidget* editor : FView->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (!editor->isVisible())
            continue;
        // Commit has to come before close, since closing the editor first would lose the typed
        // text.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }
}

void TfrmReferenceList::cxBtnAddClick()
{
    // The typed text belongs to the row being left, so it must reach the table before Append moves
    // on to a new one.
    CommitOpenEditor();
    try
    {
        FTable.Append();
    }
    catch (const EAbort&)
    {
        return;
    }
    catch (const EDatabaseError& error)
    {
        ShowErrorDialog(DatabaseErrorTitle, QStringLiteral("Database Error"), error.Message());
        return;
    }
    // Finds the first visible column to type into. With a hidden "id" at 0 and a visible "name" at
    // 1, the loop stops at 1.
    int column = 0;
    while (column < FFields.size() && !FVisible[column])
        ++column;
    const QModelIndex cell = FModel->index(FTable.CurrentRow(), column);
    FView->setCurrentIndex(cell);
    FView->edit(cell);
}

void TfrmReferenceList::cxBtnDeleteClick()
{
    if (ShowDeleteConfirm(FObjectType) != mrOk)
        return;
    CommitOpenEditor();
    GetSelectedIDs(FView, IDColumn(), FIDArr);
    if (IntArrayToSQLList(FIDArr).isEmpty())
        return;
    // Kept apart from FIDArr because an exception ends the loop. If 3, 5 and 8 are selected and
    // deleting 5 fails, FIDArr holds all three but this holds only 3, and references are cleared
    // for "(3)" alone.
    TIntArray deleted;
    {
        // Lives only for this block, so it is gone before AfterDelete and SelectionChanged run,
        // even after an error.
        TSuspendedControls suspended({&FTable}, FView);
        try
        {
            for (const qint32 id : std::as_const(FIDArr))
            {
                // An id that is no longer in the table is skipped and doesn't count as deleted.
                if (FTable.Locate(QStringLiteral("id"), id))
                {
                    FTable.Delete();
                    deleted << id;
                }
            }
        }
        catch (const EAbort&)
        {
            // The module's delete error handler has told the user.
        }
        catch (const EDatabaseError& error)
        {
            ShowErrorDialog(DatabaseErrorTitle, QStringLiteral("Delete Error"), error.Message());
        }
        // Only the rows that are really gone lose their references.
        if (!deleted.isEmpty())
        {
            try
            {
                DeleteReferences(IntArrayToSQLList(deleted));
            }
            catch (const EDatabaseError& error)
            {
                ShowErrorDialog(DatabaseErrorTitle, QStringLiteral("Delete Error"),
                                error.Message());
            }
        }
    }
    // Called even if no row was deleted, so an override must cope with an empty list.
    AfterDelete(deleted);
    SelectionChanged();
}

void TfrmReferenceList::AfterDelete(const TIntArray&) {}

void TfrmReferenceList::cxBtnOKClick()
{
    // Must precede the state check, because handing over the editor's text may be what puts the
    // table into edit state.
    CommitOpenEditor();
    if (FTable.State() == dsEdit || FTable.State() == dsInsert)
    {
        try
        {
            FTable.Post();
        }
        catch (const EAbort&)
        {
            // The module's post error handler has told the user and dropped the row.
        }
        catch (const EDatabaseError& error)
        {
            // Drops the row that can't be posted before the message appears, so the table isn't
            // left in edit or insert state when the dialog closes.
            FTable.Cancel();
            ShowErrorDialog(DatabaseErrorTitle, QStringLiteral("Required Fileds Are Missing"),
                            error.Message() + QStringLiteral("\n") + FNotAdded +
                                QStringLiteral("\n"));
        }
    }
    // Reached after a failed post too, so mrOk doesn't prove that the last row was stored.
    done(mrOk);
}
