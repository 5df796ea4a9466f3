#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

// The pieces the option pages are made of: groups, line edits and check
// boxes bound to an option, grids with their navigator and error line. The
// builder keeps each field's load and store, so that the window fills every
// field from the option records and writes every field back at once.
class TOptionPageBuilder
{
public:
    QGroupBox* NewGroup(QWidget* aPage, const QString& aName, const QString& aTitle);
    // A group that holds groups (made with NewGroup on it).
    QGroupBox* NewContainerGroup(QWidget* aPage, const QString& aName, const QString& aTitle);
    // A further outer group of the page whose outer group is aOuterGroup
    // (what the window's NewPage gave), below it.
    QGroupBox* NewOuterGroup(QWidget* aOuterGroup, const QString& aName, const QString& aTitle);
    // aPath: a read-only folder or file name, elided in the middle when long.
    QLineEdit* TextEditor(QGroupBox* aGroup, const QString& aName, const QString& aCaption,
                          std::function<QString()> aGet, std::function<void(const QString&)> aSet,
                          bool aPath = false);
    QLineEdit* NumberEditor(QGroupBox* aGroup, const QString& aName, const QString& aCaption,
                            std::function<qint32()> aGet, std::function<void(qint32)> aSet);
    QCheckBox* CheckEditor(QGroupBox* aGroup, const QString& aName, const QString& aCaption,
                           std::function<bool()> aGet, std::function<void(bool)> aSet);
    static QTableView* NewGrid(QWidget* aPage, const QString& aName, QAbstractItemModel* aModel,
                               bool aEditable);
    static QLabel* NewErrorLine(QWidget* aPage, QAbstractItemModel* aModel, const QString& aName);
    // A page's picture, from the icon theme.
    static QLabel* PagePicture(QWidget* aParent, const char* aPicture);
    static QFormLayout* FormOf(QGroupBox* aGroup);

    // Fills every field from its option.
    void LoadFields() const;
    // Writes every field back into its option.
    void StoreFields() const;

private:
    struct TBinding
    {
        std::function<void()> Load;
        std::function<void()> Store;
    };
    QList<TBinding> FBindings;
};
