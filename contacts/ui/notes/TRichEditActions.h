#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QTextCharFormat;
class QTextEdit;
class QWidget;
class TDBRichViewEdit;
class TScreenTipRepository;

// The standard editing commands of a note's rich-text editor (clipboard,
// undo, character and paragraph formatting, lists, indents, pictures) as
// actions that windows put on their toolbars and ribbons. The actions follow
// the editor: formatting commands show the caret's formatting checked, and a
// command is enabled only where it can act (nothing changes a read-only
// editor; cut and copy need a selection, undo something to take back).
//
// Every action is named as its command (rvAction...), is owned by this object,
// is added to the scope widget given and has its shortcut within that
// widget's context: the note window passes itself with Qt::WindowShortcut,
// the main window's notes preview its group with
// Qt::WidgetWithChildrenShortcut, so the keys act only where the editor is.
class TRichEditActions : public QObject
{
    Q_OBJECT

public:
    enum TCommand
    {
        raCut,
        raCopy,
        raPaste,
        raUndo,
        raRedo,
        raSelectAll,
        raBold,
        raItalic,
        raUnderline,
        raSuperscript,
        raSubscript,
        raStrikeOut,
        raOverline,
        raShowSpecialCharacters,
        raAlignLeft,
        raAlignRight,
        raJustify,
        raAlignCenter,
        raBullets,
        raNumbering,
        raIndentInc,
        raIndentDec,
        raInsertPicture,
        raInsertHLine,
        raFontGrow,
        raFontShrink,
        raCharCase
    };

    // Indents change in steps of this many pixels and stop at the maximum.
    static constexpr int IndentStep = 24;
    static constexpr int IndentMax = 200;
    // The largest font size a document can show.
    static constexpr int FontSizeMax = 1638;

    // Makes the actions of aCommands, in that order, for aEditor; their tool
    // tips come from aTips when given.
    TRichEditActions(TDBRichViewEdit* aEditor, const QList<TCommand>& aCommands, QWidget* aScope,
                     Qt::ShortcutContext aContext, const TScreenTipRepository* aTips = nullptr);

    // The action of a command, or of that name; null when it was not made.
    QAction* Action(TCommand aCommand) const;
    QAction* Action(const QString& aName) const;
    // In the order they were made.
    const QList<QAction*>& Actions() const { return FActions; }
    static QString CommandName(TCommand aCommand);

    // Checks and enables the actions as the editor's caret and state are.
    void UpdateState();

    // A command of a window: named aName, with the screen tip aTip of aTips
    // (when there are any), the command picture aPicture
    // (-1: none) and aShortcut in aContext of aScope. An error of aExecute is
    // reported as any unhandled one; it never escapes into Qt.
    static QAction* MakeAction(QWidget* aScope, Qt::ShortcutContext aContext, const QString& aName,
                               const QString& aCaption, const QString& aTip,
                               const TScreenTipRepository* aTips, const QKeySequence& aShortcut,
                               int aPicture, std::function<void()> aExecute,
                               bool aCheckable = false);

    // The caret's font size in aEditor; the document's default when the text
    // sets none.
    static qreal CurrentPointSize(const QTextEdit& aEditor);
    // Applies aFormat to the selection (or the word at the caret, or the
    // typing format), as the editor's own formatting does.
    void MergeCharFormat(const QTextCharFormat& aFormat);

    // The parent of Picture's file dialog: the editor's window.
    QWidget* DialogParent() const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    struct TCommandDef
    {
        const char* Name;
        const char* Caption;
        const char* Tip;
        const char* Shortcut;
        int Picture;
        bool Checkable;
        void (TRichEditActions::*Execute)();
    };
    static const TCommandDef& Def(TCommand aCommand);
    void Toggle(TCommand aCommand, void (*aSet)(QTextCharFormat& aFormat, bool aOn));
    bool Checked(TCommand aCommand) const;
    void SetChecked(TCommand aCommand, bool aChecked);
    void SetAlignment(Qt::Alignment aAlignment);
    void SetList(bool aOn, int aStyle);
    void ChangeIndent(int aDelta);

    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void Redo();
    void SelectAll();
    void Bold();
    void Italic();
    void Underline();
    void Superscript();
    void Subscript();
    void StrikeOut();
    void Overline();
    void ShowSpecialCharacters();
    void AlignLeft();
    void AlignRight();
    void Justify();
    void AlignCenter();
    void Bullets();
    void Numbering();
    void IndentInc();
    void IndentDec();
    void InsertPicture();
    void InsertHLine();
    void FontGrow();
    void FontShrink();
    void CharCase();

    QPointer<TDBRichViewEdit> FEditor;
    QList<QAction*> FActions;
    std::map<TCommand, QAction*> FByCommand;
};
