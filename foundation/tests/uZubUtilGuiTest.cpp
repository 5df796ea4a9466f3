/*
 * Checks the helpers that read selected ids from a table view, keep a panel at fixed distances
 * inside its form, and find an open form by its class. The selection tests share a small model
 * with the id in column 1, which is the column they pass to GetSelectedIDs. The panel tests
 * compare exact geometry after placing and after resizing the form.
 */
#include "uZubUtilGui.h"
#include "EConvertError.h"

#include <QDialog>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{
// Rows of (id, name); a null id where aIds holds no value.
std::unique_ptr<QStandardItemModel> MakeModel(const QList<QVariant>& aIds)
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    for (const QVariant& id : aIds)
    {
        // The model takes ownership of both items when the row is appended.
        auto* idItem = new QStandardItem;
        idItem->setData(id, Qt::EditRole);
        model->appendRow({new QStandardItem("name"), idItem});
    }
    return model;
}

void SelectRows(QTableView& aView, const QList<int>& aRows)
{
    aView.setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode each selectRow adds to the selection; with single selection only the last row
    // would remain.
    aView.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row : aRows)
        aView.selectRow(row);
}

} // namespace

TEST(ZubUtilGui, SelectedIdsInSelectionOrder)
{
    const auto model = MakeModel({10, 20, 30, QVariant()});
    QTableView view;
    view.setModel(model.get());
    SelectRows(view, {2, 0, 3});
    // The old entry 99 must be gone afterwards: the list is replaced, not extended. The null id in
    // row 3 comes out as 0.
    TIntArray ids{99};
    GetSelectedIDs(&view, 1, ids);
    EXPECT_EQ(ids, (TIntArray{30, 10, 0}));
}

TEST(ZubUtilGui, SelectedIdsOfCellSelectionCountRowsOnce)
{
    const auto model = MakeModel({10, 20});
    QTableView view;
    view.setModel(model.get());
    // Both cells of row 1 are selected, yet its id 20 may appear only once.
    view.selectionModel()->select(QItemSelection(model->index(1, 0), model->index(1, 1)),
                                  QItemSelectionModel::Select);
    TIntArray ids;
    GetSelectedIDs(&view, 1, ids);
    EXPECT_EQ(ids, TIntArray{20});
}

TEST(ZubUtilGui, SelectedIdsNoneOrNotANumber)
{
    const auto model = MakeModel({QVariant("x1")});
    QTableView view;
    view.setModel(model.get());
    TIntArray ids{1};
    GetSelectedIDs(&view, 1, ids);
    EXPECT_TRUE(ids.isEmpty());
    SelectRows(view, {0});
    EXPECT_THROW(GetSelectedIDs(&view, 1, ids), EConvertError);
}

TEST(ZubUtilGui, PlacePanelKeepsDistancesToAllSides)
{
    QWidget form;
    form.resize(400, 300);
    // Qt holds back resize events for a hidden widget, so the panel could not follow the form
    // without this.
    form.show();
    QWidget panel(&form);
    // Top 50 and bottom 20 leave 300 - 50 - 20 = 230 for the height; at a form height of 400 it
    // becomes 330.
    PlacePanel(&panel, 50, 20, 400, 300);
    EXPECT_EQ(panel.geometry(), QRect(0, 50, 400, 230));
    form.resize(500, 400);
    EXPECT_EQ(panel.geometry(), QRect(0, 50, 500, 330));
    // Placing again takes the new distances, with one follower only.
    PlacePanel(&panel, 10, 0, 500, 400);
    EXPECT_EQ(panel.geometry(), QRect(0, 10, 500, 390));
    form.resize(300, 200);
    EXPECT_EQ(panel.geometry(), QRect(0, 10, 300, 190));
}

TEST(ZubUtilGui, PlacePanelNeverGivesNegativeHeight)
{
    QWidget panel;
    // 120 - 100 - 100 would be -80, so the height is held at 0.
    PlacePanel(&panel, 100, 100, 50, 120);
    EXPECT_EQ(panel.geometry(), QRect(0, 100, 50, 0));
}

TEST(ZubUtilGui, FindFormByClassFindsDerivedForms)
{
    EXPECT_EQ(FindFormByClass<QMainWindow>(), nullptr);
    // Neither window is shown, so the search has to find hidden forms as well.
    QMainWindow main;
    QDialog dialog;
    EXPECT_EQ(FindFormByClass<QMainWindow>(), &main);
    EXPECT_EQ(FindFormByClass<QDialog>(), &dialog);
}
