#pragma once

#include "TdmABSDataFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

// The database module on a copy of the empty template, open, handed to the
// dialogs under test.
class DialogsTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
    }
    void TearDown() override { ABSDataTest::TearDown(); }

    // Rows written by statements become visible to the module's tables.
    void RefreshTables()
    {
        for (TABSTable* table :
             {&Data().tblStates, &Data().tblCities, &Data().tblCompanies, &Data().tblContacts,
              &Data().tblContactCategories, &Data().tblContacCatCombo})
            table->Refresh();
    }
    int Count(const QString& aTable, const QString& aWhere = QString())
    {
        return Value("SELECT COUNT(*) FROM " + aTable +
                     (aWhere.isEmpty() ? QString() : " WHERE " + aWhere))
            .toInt();
    }

    // The next delete confirmation is answered with the button aButtonName;
    // ConfirmMessage then holds what it asked.
    void AnswerConfirmation(const QString& aButtonName)
    {
        FSpy.AnswerWith(
            [this, aButtonName](QWidget* aDialog)
            {
                if (auto* message = aDialog->findChild<QLabel*>("aslMessage"))
                    ConfirmMessage = message->text();
                Click(aDialog, aButtonName);
            });
    }
    QString ConfirmMessage;

    template <class T> static T* Child(QWidget* aParent, const QString& aName)
    {
        T* child = aParent->findChild<T*>(aName);
        EXPECT_NE(child, nullptr) << aName.toStdString();
        return child;
    }
    static void Click(QWidget* aParent, const QString& aButton)
    {
        QAbstractButton* button = Child<QAbstractButton>(aParent, aButton);
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Selects the rows of a grid whose column aColumn shows one of aValues.
    static void SelectRows(QTableView* aView, int aColumn, const QVariantList& aValues)
    {
        QItemSelectionModel* selection = aView->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < aView->model()->rowCount(); ++row)
        {
            const QModelIndex index = aView->model()->index(row, aColumn);
            if (aValues.contains(index.data(Qt::EditRole)))
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};
