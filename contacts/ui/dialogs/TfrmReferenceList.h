#pragma once

#include "TfrmDeleteConfirm.h"
#include "uZubUtil.h"

#include "TModalForm.h"

class QFrame;
class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class TABSTable;
class TGridColumn;
class TGridEditModel;

// A modal dialog that edits one reference table of the database module in a
// grid: "Add" appends a row to type into, "Delete" removes the selected rows
// after confirmation and clears the references to them, "OK" posts the row
// still being edited and closes with mrOk. The grid edits the module's own
// table, so every posted change is in the database at once.
//
// Components are named after the list: grid "cxGrid<List>", view
// "tv<List>", level "lvl<List>", columns "tv<List><field>".
class TfrmReferenceList : public TModalForm
{
    Q_OBJECT

public:
    ~TfrmReferenceList() override;

    QTableView* View() const { return FView; }
    TGridEditModel* Model() const { return FModel; }
    TABSTable& Table() const { return FTable; }
    // The ids of the rows of the last delete.
    const TIntArray& IDArr() const { return FIDArr; }

    void reject() override;

protected:
    TfrmReferenceList(const QString& aListName, TABSTable& aTable, TObjectType aObjectType,
                      QWidget* aParent = nullptr);

    void SetTexts(const QString& aCaption, const QString& aTitle, const QString& aNotAdded);
    // Adds a column named "tv<List><aFieldName>"; an empty caption keeps the
    // field's name. Call SetUpColumns once all are added.
    void AddColumn(const QString& aFieldName, const QString& aCaption, bool aVisible = true,
                   QStyledItemDelegate* aDelegate = nullptr);
    void SetUpColumns();

    // Clears the references to the deleted rows (an id list text "(3,5)").
    virtual void DeleteReferences(const QString& aIDs) = 0;
    // After the delete, with the ids of the rows that are gone.
    virtual void AfterDelete(const TIntArray& aDeletedIDs);

private:
    void FormCreate();
    void FormShow() override;
    void cxBtnAddClick();
    void cxBtnDeleteClick();
    void cxBtnOKClick();
    void SelectionChanged();
    // Hands the text of an open cell editor to the grid.
    void CommitOpenEditor();
    int IDColumn() const;

    TABSTable& FTable;
    TObjectType FObjectType;
    QString FListName;
    QString FNotAdded;
    QStringList FFields;
    QStringList FCaptions;
    QList<bool> FVisible;
    QList<QStyledItemDelegate*> FDelegates;

    QFrame* pnlHeader;
    QLabel* imgHeader;
    QLabel* lblTitle;
    QFrame* FGrid;
    QTableView* FView;
    TGridEditModel* FModel;
    QPushButton* cxBtnAdd;
    QPushButton* cxBtnDelete;
    QPushButton* cxBtnOK;

    TIntArray FIDArr;
};
