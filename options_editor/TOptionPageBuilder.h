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

    // The field takes only what its validator accepts as whole; aWhatItTakes
    // tells the user what that is.
    void RequireAcceptableInput(QLineEdit* aEditor, const QString& aWhatItTakes);
    // Called when the user leaves a field holding a value it cannot store:
    // the field and the message that names it and tells what it takes.
    using TRefusalHandler = std::function<void(QLineEdit* aEditor, const QString& aMessage)>;
    void SetRefusalHandler(TRefusalHandler aHandler) { FOnRefusal = std::move(aHandler); }

    // Fills every field from its option.
    void LoadFields() const;
    // Writes every field back into its option.
    void StoreFields() const;
    // The first field the user typed a value into that it cannot store, with
    // the message; null when every field can be stored. A value loaded from
    // the options passes as it is.
    QLineEdit* RefusedField(QString& aMessage) const;

private:
    struct TBinding
    {
        std::function<void()> Load;
        std::function<void()> Store;
        QLineEdit* Editor = nullptr;
        QString Caption;
        // Empty when the editor's text can be stored, else what the field takes.
        std::function<QString()> Refusal;
    };
    TBinding* BindingOf(QLineEdit* aEditor);
    QString RefusalMessage(const TBinding& aBinding, const QString& aWhatItTakes) const;
    void WatchLeaving(QLineEdit* aEditor);

    QList<TBinding> FBindings;
    TRefusalHandler FOnRefusal;
};
