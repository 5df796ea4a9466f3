/*
 * Manages the tag list in a grid that is read-only except during a rename. Adding goes through the
 * new-tag dialog and the data module, renaming opens the name cell in place until focus leaves the
 * grid, and deleting runs one SQL batch in a transaction. All three set FRefreshNeeded, which
 * ShowTagsDialog passes to its caller after the dialog closes. Buttons follow the selection:
 * Delete needs at least one row, Rename exactly one.
 */
#include "TfrmTags.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TABSQuery.h"
#include "TABSTransaction.h"
#include "TGridColumn.h"
#include "TGridEditModel.h"
#include "TSuspendedControls.h"
#include "TdmABSData.h"
#include "TfrmDeleteConfirm.h"
#include "TfrmNewTag.h"
#include "TfrmShowError.h"
#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace
{
// The order fixes the model's column numbers. Code that needs a number looks it up by field name,
// so a new field may go anywhere in the list.
const QStringList TagColumns = {QStringLiteral("id"), QStringLiteral("name"),
                                QStringLiteral("desc"), QStringLiteral("picture_id")};

// Callers step aTop by 40, which leaves 6 pixels between buttons 34 high: with tops at 22, 62 and
// 102 the last one ends at 136, inside the group's height of 150.
QPushButton* ActionButton(QWidget* aParent, const char* aName, const QString& aText, int aTop)
{
    auto* button = new QPushButton(aText, aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setGeometry(12, aTop, 100, 34);
    button->setAutoDefault(false);
    return button;
}
} // namespace

TfrmTags::TfrmTags(TdmABSData& aData, int aContactID)
    : TModalForm(nullptr), FData(aData), FContactID(aContactID)
{
    setObjectName(QStringLiteral("frmTags"));
    setFixedSize(467, 463);

    dxLCGrpTags = new QGroupBox(QStringLiteral("Tags"), this);
    dxLCGrpTags->setObjectName(QStringLiteral("dxLCGrpTags"));
    dxLCGrpTags->setGeometry(8, 4, 451, 412);
    cxImgTags = new QLabel(dxLCGrpTags);
    cxImgTags->setObjectName(QStringLiteral("cxImgTags"));
    cxImgTags->setGeometry(10, 22, 64, 64);
    cxImgTags->setPixmap(DrawDialogPicture(TDialogPicture::Tag, QSize(56, 56)));
    cxLBLIntro = new QLabel(dxLCGrpTags);
    cxLBLIntro->setObjectName(QStringLiteral("cxLBLIntro"));
    cxLBLIntro->setGeometry(84, 22, 355, 64);
    cxLBLIntro->setWordWrap(true);

    cxGridAllTags = new QWidget(dxLCGrpTags);
    cxGridAllTags->setObjectName(QStringLiteral("cxGridAllTags"));
    cxGridAllTags->setGeometry(10, 100, 287, 283);
    tvAllTags = new QTableView(cxGridAllTags);
    tvAllTags->setObjectName(QStringLiteral("tvAllTags"));
    tvAllTags->setGeometry(0, 0, 287, 283);
    tvAllTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvAllTags->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvAllTags->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    tvAllTags->verticalHeader()->hide();
    // The selection shows only while the grid has the focus.
    QPalette palette = tvAllTags->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    tvAllTags->setPalette(palette);

    FModel = new TGridEditModel(&FData.tblContactCategories, this);
    FModel->SetColumns(TagColumns, {QString(), QStringLiteral("Tag"), QString(), QString()});
    tvAllTags->setModel(FModel);
    // The selection model exists only once setModel has run, so this call can't move up.
    FModel->BindSelectionModel(tvAllTags->selectionModel());
    for (int i = 0; i < TagColumns.size(); ++i)
    {
        new TGridColumn(QStringLiteral("tvAllTags") + TagColumns[i], TagColumns[i], i, tvAllTags);
        // Every column starts read-only; Rename unlocks the name column for as long as it lasts.
        FModel->SetColumnEditable(i, false);
        tvAllTags->setColumnHidden(i, TagColumns[i] != QStringLiteral("name"));
    }
    tvAllTags->setColumnWidth(NameColumn(), 268);
    tvAllTags->horizontalHeader()->setStretchLastSection(true);

    dxLCGrpActions = new QGroupBox(QStringLiteral("Actions"), dxLCGrpTags);
    dxLCGrpActions->setObjectName(QStringLiteral("dxLCGrpActions"));
    dxLCGrpActions->setGeometry(310, 100, 128, 150);
    cxBtnAddTag = ActionButton(dxLCGrpActions, "cxBtnAddTag", QStringLiteral("Add New"), 22);
    cxBtnRenameTag = ActionButton(dxLCGrpActions, "cxBtnRenameTag", QStringLiteral("Rename"), 62);
    cxBtnDeleteTags =
        ActionButton(dxLCGrpActions, "cxBtnDeleteTags", QStringLiteral("Delete"), 102);

    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnOK->setGeometry(384, 428, 75, 25);
    cxBtnOK->setAutoDefault(false);

    qryDeleteTags = std::make_unique<TABSQuery>(&FData.dbZubAbsolute);
    qryDeleteTags->setObjectName(QStringLiteral("qryDeleteTags"));

    connect(cxBtnAddTag, &QPushButton::clicked, this, &TfrmTags::cxBtnAddTagClick);
    connect(cxBtnRenameTag, &QPushButton::clicked, this, &TfrmTags::cxBtnRenameTagClick);
    connect(cxBtnDeleteTags, &QPushButton::clicked, this, &TfrmTags::cxBtnDeleteTagsClick);
    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(tvAllTags->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmTags::tvAllTagsSelectionChanged);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TfrmTags::tvAllTagsSelectionChanged);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TfrmTags::tvAllTagsSelectionChanged);
    // This signal covers the whole application, so the slot also runs for focus moves in other
    // windows and must filter them itself.
    connect(qApp, &QApplication::focusChanged, this, &TfrmTags::FocusChanged);

    FIDArr.clear();
    FRefreshNeeded = false;
}

TfrmTags::~TfrmTags()
{
    // FormDestroy
    if (qryDeleteTags->Active())
        qryDeleteTags->Close();
    FIDArr.clear();
    tvAllTags->setModel(nullptr);
}

int TfrmTags::NameColumn() const
{
    return TagColumns.indexOf(QStringLiteral("name"));
}

void TfrmTags::FormShow()
{
    if (!FData.tblContactCategories.Active())
        FData.tblContactCategories.Open();
    cxLBLIntro->setText(QStringLiteral("Tags help better organization and retreiving of "
                                       "contacts. Here you can delete existing tags or add "
                                       "new ones."));
    setWindowTitle(QStringLiteral("Tags"));
    // No selection signal need have fired yet, so the buttons get their first state here.
    tvAllTagsSelectionChanged();
}

void TfrmTags::tvAllTagsSelectionChanged()
{
    // selectedRows counts only rows in which every column is selected, so a single cell picked
    // while a rename has the grid on SelectItems counts as no row.
    const int selected = int(tvAllTags->selectionModel()->selectedRows().size());
    cxBtnDeleteTags->setEnabled(selected >= 1);
    cxBtnRenameTag->setEnabled(selected == 1);
}

void TfrmTags::cxBtnAddTagClick()
{
    const QString name = ShowNewTagDialog();
    // Empty stands for a cancelled dialog as well as for a name left blank; neither adds a tag.
    if (name.isEmpty())
        return;
    try
    {
        FData.AddNewTag(name, FContactID);
    }
    catch (const EAbort&)
    {
        // The module's post error handler has told the user; nothing was added.
        return;
    }
    FRefreshNeeded = true;
}

// Unlocks the name column before calling edit, since a view won't open an editor on a read-only
// cell. The refresh flag is set at the start, so even an abandoned rename makes the caller reload.
// The grid returns to read-only in cxGridAllTagsExit, once focus has left it.
void TfrmTags::cxBtnRenameTagClick()
{
    FRenaming = true;
    tvAllTags->setSelectionBehavior(QAbstractItemView::SelectItems);
    FModel->SetColumnEditable(NameColumn(), true);
    FRefreshNeeded = true;
    // Asks for the index in the name column, so the editor opens on the visible cell and not on
    // the hidden id.
    const QModelIndexList rows = tvAllTags->selectionModel()->selectedRows(NameColumn());
    if (rows.isEmpty())
        return;
    tvAllTags->setFocus();
    tvAllTags->setCurrentIndex(rows.first());
    tvAllTags->edit(rows.first());
}

// Focus on the grid or on anything inside it, such as the open cell editor, keeps the rename
// going. A null aNow, as when the application loses focus, ends it like a move to another widget.
void TfrmTags::FocusChanged(QWidget*, QWidget* aNow)
{
    if (!FRenaming || (aNow && (aNow == tvAllTags || tvAllTags->isAncestorOf(aNow))))
        return;
    cxGridAllTagsExit();
}

// Clears the flag first, so later focus changes return early until the next rename. It only
// restores the grid's read-only, whole-row mode and posts nothing itself.
void TfrmTags::cxGridAllTagsExit()
{
    FRenaming = false;
    tvAllTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    FModel->SetColumnEditable(NameColumn(), false);
}

void TfrmTags::cxBtnDeleteTagsClick()
{
    if (ShowDeleteConfirm(otTags) != mrOk)
        return;
    // The ids are kept in a member because DeleteTags takes no argument and reads them from there.
    GetSelectedIDs(tvAllTags, TagColumns.indexOf(QStringLiteral("id")), FIDArr);
    if (FIDArr.isEmpty())
        return;
    try
    {
        DeleteTags();
    }
    catch (const EDatabaseError& error)
    {
        // Nothing was deleted: the batch rolled back.
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Delete Error"),
                        error.Message());
    }
}

// Needs at least one id in FIDArr, as an empty one would leave "IN ()" in both statements; the
// Delete handler returns before that can happen. An exception leaves the function before the
// refresh flag is set.
void TfrmTags::DeleteTags()
{
    if (qryDeleteTags->Active())
        qryDeleteTags->Close();
    {
        // Declared before the transaction and so destroyed after it: the tables are released only
        // when the commit or rollback is over.
        TSuspendedControls suspended({&FData.tblContactCategories, &FData.tblContacCatCombo});
        // The ids travel as parameters, never as statement text.
        QStringList names;
        // Two ids, say 4 and 9, give the list ":ID0,:ID1"; the loop below then binds ID0 to 4 and
        // ID1 to 9.
        for (int i = 0; i < FIDArr.size(); ++i)
            names << QStringLiteral(":ID%1").arg(i);
        const QString list = names.join(QLatin1Char(','));
        // arg replaces every %1, so both statements receive the same placeholders and each id
        // needs binding only once.
        qryDeleteTags->SetSQL(
            QStringLiteral("DELETE FROM contact_categories WHERE id IN (%1);\n"
                           "DELETE FROM contact_categories_combo WHERE category_id IN (%1);")
                .arg(list));
        for (int i = 0; i < FIDArr.size(); ++i)
            qryDeleteTags->SetParam(QStringLiteral("ID%1").arg(i), FIDArr[i]);
        // Leaving the block without reaching Commit rolls back, so tags and their links are
        // deleted together or not at all.
        TABSTransaction transaction(FData.dbZubAbsolute);
        qryDeleteTags->ExecSQL();
        transaction.Commit();
        qryDeleteTags->Close();
    }
    FRefreshNeeded = true;
}

void ShowTagsDialog(TdmABSData& aData, int aContactID, bool& RefreshNeeded)
{
    // Set before the dialog exists, so the caller has a defined value even if creating or running
    // it throws.
    RefreshNeeded = false;
    TfrmTags dialog(aData, aContactID);
    // The modal result is ignored on purpose: changes are made while the dialog is open, so
    // closing it by the frame undoes none of them.
    dialog.exec();
    RefreshNeeded = dialog.RefreshNeeded();
}
