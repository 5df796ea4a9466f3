/*
 * Builds a set of editor commands as actions, with captions, shortcuts, icons and tips from one
 * table, and keeps their ticks and enabled states in step with a note editor. Triggering an action
 * runs the matching method through a closure that first tests the editor and hands exceptions to
 * the application. The methods change only the editor's text, formats or view; its textChanged
 * signal is what lets TDBRichViewEdit carry an edit on to the row. State flows the other way
 * through UpdateState, which reads the editor afresh after signals for cursor, format, undo, text
 * or clipboard and after a read-only change.
 */
#include "TRichEditActions.h"

#include "EQorException.h"
#include "TDBRichViewEdit.h"
#include "TQorApplication.h"
#include "TScreenTipRepository.h"
#include "uCommandPictures.h"
#include "uFileDialogFolder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUuid>
#include <algorithm>
#include <array>
#include <vector>

namespace
{
// The text of aText with each letter changed by aMap; a letter whose changed
// form is longer or shorter stays, so positions keep their formats.
QString MapLetters(const QString& aText, char32_t (*aMap)(char32_t))
{
    // Goes through whole code points, not QChars, so a letter stored as a surrogate pair is mapped
    // as one. Sizes are compared in UTF-16 units, the unit of document positions. QChar maps one
    // code point to one code point, so "ß" stays "ß" and does not grow to "SS".
    QString result;
    result.reserve(aText.size());
    const QList<uint> codes = aText.toUcs4();
    for (uint code : codes)
    {
        const char32_t mapped = aMap(code);
        const QString before = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        const QString after = QString::fromUcs4(&mapped, 1);
        result += after.size() == before.size() ? after : before;
    }
    return result;
}

char32_t ToUpper(char32_t aCode)
{
    return QChar::toUpper(aCode);
}

char32_t ToLower(char32_t aCode)
{
    return QChar::toLower(aCode);
}

// The next form of the cycle UPPER -> lower -> Title -> UPPER; text of any
// other mix becomes UPPER.
QString NextCase(const QString& aText)
{
    // "HELLO WORLD" gives "hello world", then "Hello World", then "HELLO WORLD" again, while
    // "heLLo" goes straight to "HELLO". The second half of both tests is for text without case:
    // "123" equals both forms, matches neither branch and comes back unchanged, which CharCase
    // takes as nothing to do.
    const QString upper = MapLetters(aText, ToUpper);
    const QString lower = MapLetters(aText, ToLower);
    if (aText == upper && aText != lower)
        return lower;
    if (aText == lower && aText != upper)
    {
        // Starts from the lower-case text and takes single characters from upper at the same
        // index, which works because MapLetters keeps the length.
        QString title = lower;
        bool wordStart = true;
        for (qsizetype i = 0; i < title.size(); ++i)
        {
            // A digit also uses up the start of a word, so "3rd floor" becomes "3rd Floor". An
            // apostrophe does not open a new word, so "don't" becomes "Don't" and not "Don'T".
            // Combining marks and surrogates leave wordStart as it was, since they may stand
            // inside a word.
            if (title[i].isLetterOrNumber())
            {
                if (wordStart)
                    title[i] = upper[i];
                wordStart = false;
            }
            else if (!title[i].isMark() && !title[i].isSurrogate())
                wordStart = title[i] != QLatin1Char('\'');
        }
        return title;
    }
    return upper;
}
} // namespace

// Makes one action for each different command in aCommands, then connects the signals that keep
// them current. Both aEditor and aScope must be set, as they are used here untested. This object
// is a child of aScope, so it goes at the latest with that widget.
TRichEditActions::TRichEditActions(TDBRichViewEdit* aEditor, const QList<TCommand>& aCommands,
                                   QWidget* aScope, Qt::ShortcutContext aContext,
                                   const TScreenTipRepository* aTips)
    : QObject(aScope), FEditor(aEditor)
{
    QActionGroup* alignment = nullptr;
    for (TCommand command : aCommands)
    {
        // A command listed twice gets a single action; a second one would share its name and
        // shortcut.
        if (FByCommand.count(command))
            continue;
        const TCommandDef& def = Def(command);
        // Only the member pointer is copied into the closure; the command's method is looked up
        // once, here, and not at each trigger.
        const auto execute = def.Execute;
        QAction* action = MakeAction(
            aScope, aContext, QString::fromLatin1(def.Name), QString::fromLatin1(def.Caption),
            QString::fromLatin1(def.Tip), aTips,
            QKeySequence(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText),
            def.Picture,
            [this, execute]
            {
                if (FEditor)
                    (this->*execute)();
            },
            def.Checkable);
        // Gone with this object, so no command outlives the editor's glue.
        action->setParent(this);
        // This range test needs the four alignment commands to stay next to each other in
        // TCommand, with left first and center last. The group is exclusive by default, so ticking
        // one of them unticks the others, which UpdateState relies on.
        if (command >= raAlignLeft && command <= raAlignCenter)
        {
            if (!alignment)
                alignment = new QActionGroup(this);
            alignment->addAction(action);
        }
        FActions << action;
        FByCommand[command] = action;
    }
    // Gives the group a ticked member from the start. It does nothing when the command was not
    // asked for, as SetChecked ignores commands without an action.
    SetChecked(raAlignLeft, true);

    connect(aEditor, &QTextEdit::currentCharFormatChanged, this, &TRichEditActions::UpdateState);
    connect(aEditor, &QTextEdit::cursorPositionChanged, this, &TRichEditActions::UpdateState);
    connect(aEditor, &QTextEdit::selectionChanged, this, &TRichEditActions::UpdateState);
    connect(aEditor, &QTextEdit::undoAvailable, this, &TRichEditActions::UpdateState);
    connect(aEditor, &QTextEdit::redoAvailable, this, &TRichEditActions::UpdateState);
    // The editor's signal follows the document it shows, also a new one.
    connect(aEditor, &QTextEdit::textChanged, this, &TRichEditActions::UpdateState);
    // Whether Paste is enabled depends on the clipboard, which can change without any signal from
    // the editor.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TRichEditActions::UpdateState);
    // The editor turns read-only for a row without a note or one it cannot read.
    aEditor->installEventFilter(this);
    // None of the signals has fired yet, so the first state has to be read by hand.
    UpdateState();
}

// The table is built once, at the first call, and shared by all objects of the class. Rows hold
// the name, caption, tip key, shortcut, picture, checkable flag and method.
const TRichEditActions::TCommandDef& TRichEditActions::Def(TCommand aCommand)
{
    // In the order of TCommand.
    static const std::array<TCommandDef, raCharCase + 1> defs = {{
        {"rvActionCut", "Cu&t", "stCut", "Ctrl+X", cpCut, false, &TRichEditActions::Cut},
        {"rvActionCopy", "&Copy", "stCopy", "Ctrl+C", cpCopy, false, &TRichEditActions::Copy},
        {"rvActionPaste", "&Paste", "stPaste", "Ctrl+V", cpPaste, false, &TRichEditActions::Paste},
        {"rvActionUndo", "&Undo", "stUndu", "Ctrl+Z", cpUndo, false, &TRichEditActions::Undo},
        {"rvActionRedo", "&Redo", "stRedu", "Ctrl+Y", cpRedo, false, &TRichEditActions::Redo},
        {"rvActionSelectAll", "Select &All", "", "Ctrl+A", cpSelectAll, false,
         &TRichEditActions::SelectAll},
        {"rvActionFontBold", "&Bold", "stBold", "Ctrl+B", cpBold, true, &TRichEditActions::Bold},
        {"rvActionFontItalic", "&Italic", "stItalic", "Ctrl+I", cpItalic, true,
         &TRichEditActions::Italic},
        {"rvActionFontUnderline", "&Underline", "stUnderline", "Ctrl+U", cpUnderline, true,
         &TRichEditActions::Underline},
        {"rvActionSuperscript", "Su&perscript", "stSuperscript", "", cpSuperscript, true,
         &TRichEditActions::Superscript},
        {"rvActionSubscript", "Su&bscript", "stSubscript", "", cpSubscript, true,
         &TRichEditActions::Subscript},
        {"rvActionFontStrikeOut", "&Strikeout", "stStrikeOut", "", cpStrikeOut, true,
         &TRichEditActions::StrikeOut},
        {"rvActionFontOverline", "&Overline", "stStrikeOver", "", cpOverline, true,
         &TRichEditActions::Overline},
        {"rvActionShowSpecialCharacters", "&Show Special Characters", "stSpecialChars", "",
         cpSpecialCharacters, true, &TRichEditActions::ShowSpecialCharacters},
        {"rvActionAlignLeft", "Align &Left", "stAlignLeft", "", cpAlignLeft, true,
         &TRichEditActions::AlignLeft},
        {"rvActionAlignRight", "Align &Right", "stAlignRight", "", cpAlignRight, true,
         &TRichEditActions::AlignRight},
        {"rvActionJustify", "&Justify", "stAlignJustify", "", cpJustify, true,
         &TRichEditActions::Justify},
        {"rvActionAlignCenter", "&Center", "stAlignCenter", "", cpAlignCenter, true,
         &TRichEditActions::AlignCenter},
        {"rvActionParaBullets", "&Bullets", "stBullets", "", cpBullets, true,
         &TRichEditActions::Bullets},
        {"rvActionParaNumbering", "&Numbering", "stNumbering", "", cpNumbering, true,
         &TRichEditActions::Numbering},
        {"rvActionIndentInc", "&Increase Indent", "stIndentInc", "", cpIndentIncrease, false,
         &TRichEditActions::IndentInc},
        {"rvActionIndentDec", "&Decrease Indent", "stIndentDec", "", cpIndentDecrease, false,
         &TRichEditActions::IndentDec},
        {"rvActionInsertPicture", "&Picture...", "stInsertPicture", "", cpInsertPicture, false,
         &TRichEditActions::InsertPicture},
        {"rvActionInsertHLine", "&Line", "stHLine", "", cpInsertLine, false,
         &TRichEditActions::InsertHLine},
        {"rvActionFontGrow", "&Grow Font", "", "", cpFontGrow, false, &TRichEditActions::FontGrow},
        {"rvActionFontShrink", "S&hrink Font", "", "", cpFontShrink, false,
         &TRichEditActions::FontShrink},
        {"rvActionCharCase", "Change &Case", "", "Shift+F3", -1, false,
         &TRichEditActions::CharCase},
    }};
    // The enum value is the row number, so a row in the wrong place would give a command another
    // one's caption and method. The array size comes from raCharCase, which therefore has to stay
    // the last command; a surplus row does not compile, but one too few does.
    return defs[size_t(aCommand)];
}

QString TRichEditActions::CommandName(TCommand aCommand)
{
    return QString::fromLatin1(Def(aCommand).Name);
}

QAction* TRichEditActions::Action(TCommand aCommand) const
{
    const auto it = FByCommand.find(aCommand);
    return it == FByCommand.end() ? nullptr : it->second;
}

// Finds an action by the object name MakeAction gave it, which is the name CommandName returns.
// The result is null when no action of this object has that name.
QAction* TRichEditActions::Action(const QString& aName) const
{
    for (QAction* action : FActions)
        if (action->objectName() == aName)
            return action;
    return nullptr;
}

// The action starts as a child of aScope and is added to it, which makes the shortcut work there
// within aContext. The constructor then moves the ownership to the TRichEditActions object; the
// association with the widget stays.
QAction* TRichEditActions::MakeAction(QWidget* aScope, Qt::ShortcutContext aContext,
                                      const QString& aName, const QString& aCaption,
                                      const QString& aTip, const TScreenTipRepository* aTips,
                                      const QKeySequence& aShortcut, int aPicture,
                                      std::function<void()> aExecute, bool aCheckable)
{
    auto* action = new QAction(aCaption, aScope);
    action->setObjectName(aName);
    action->setShortcut(aShortcut);
    action->setShortcutContext(aContext);
    action->setCheckable(aCheckable);
    // A negative picture number means no icon, as for raCharCase.
    if (aPicture >= 0)
        action->setIcon(QIcon(QPixmap::fromImage(CommandPicture(aPicture, 16, psNormal))));
    // Without a repository, a tip key or a matching entry no tooltip is set, and Qt shows one made
    // from the caption. Header and description are escaped because the tooltip is rich text, where
    // a "<" or "&" in them would be read as markup.
    const TScreenTipRepository::TScreenTip* tip =
        aTips && !aTip.isEmpty() ? aTips->Find(aTip) : nullptr;
    if (tip)
        action->setToolTip(QStringLiteral("<b>%1</b><br>%2")
                               .arg(tip->Header.toHtmlEscaped(), tip->Description.toHtmlEscaped()));
    // The closure hangs on triggered, which setChecked does not emit, so the ticks set by
    // UpdateState never run a command. No exception may pass through Qt's signal delivery, so
    // whatever a command throws, such as the unreadable picture in InsertPicture, ends here and is
    // reported under the action's name.
    QObject::connect(action, &QAction::triggered, action,
                     [aName, execute = std::move(aExecute)]
                     {
                         try
                         {
                             execute();
                         }
                         catch (...)
                         {
                             TQorApplication::HandleException(aName, std::current_exception());
                         }
                     });
    aScope->addAction(action);
    return action;
}

// Qt announces setReadOnly by an event and not by a signal, hence the filter. The event is only
// watched: the base class's result lets it go on to the editor.
bool TRichEditActions::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FEditor && aEvent->type() == QEvent::ReadOnlyChange)
        UpdateState();
    return QObject::eventFilter(aWatched, aEvent);
}

// False also for a command that has no action here.
bool TRichEditActions::Checked(TCommand aCommand) const
{
    const QAction* action = Action(aCommand);
    return action && action->isChecked();
}

void TRichEditActions::SetChecked(TCommand aCommand, bool aChecked)
{
    if (QAction* action = Action(aCommand))
        action->setChecked(aChecked);
}

// Reads everything from the editor and keeps nothing, so it may run at any time and as often as
// the signals come. It handles any subset of commands: ticks for missing ones are ignored and the
// enabling loop visits only those made.
void TRichEditActions::UpdateState()
{
    if (!FEditor)
        return;
    const QTextEdit& editor = *FEditor;
    const QTextCursor cursor = editor.textCursor();
    const QTextCharFormat format = editor.currentCharFormat();
    const QFont font = format.font();
    SetChecked(raBold, font.bold());
    SetChecked(raItalic, font.italic());
    SetChecked(raUnderline, font.underline());
    SetChecked(raStrikeOut, font.strikeOut());
    SetChecked(raOverline, font.overline());
    // Both ticks come from the same format property, so at most one of the two is set.
    SetChecked(raSuperscript, format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    SetChecked(raSubscript, format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    // The mask lets the AlignAbsolute bit through that SetAlignment adds: right alignment reads as
    // 0x12, not 0x02. That is why the bits are tested with & and not compared. Only the matching
    // action is ticked, as the exclusive group unticks the rest, and left is the answer when no
    // other bit is set.
    const Qt::Alignment alignment = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignRight)
        SetChecked(raAlignRight, true);
    else if (alignment & Qt::AlignHCenter)
        SetChecked(raAlignCenter, true);
    else if (alignment & Qt::AlignJustify)
        SetChecked(raJustify, true);
    else
        SetChecked(raAlignLeft, true);
    const QTextList* list = cursor.currentList();
    // Disc, circle and square are bullets; every other style counts.
    const bool numbered = list && list->format().style() <= QTextListFormat::ListDecimal;
    SetChecked(raBullets, list && !numbered);
    SetChecked(raNumbering, numbered);

    const bool editable = !editor.isReadOnly();
    const bool selection = cursor.hasSelection();
    for (const auto& [command, action] : FByCommand)
    {
        // Commands without a case of their own change the note and need nothing but an editor that
        // is not read-only.
        bool enabled = editable;
        switch (command)
        {
        case raCut:
            enabled = editable && selection;
            break;
        case raCopy:
            enabled = selection;
            break;
        case raPaste:
            enabled = editable && editor.canPaste();
            break;
        case raUndo:
            // The document is asked for anew at each call, because TDBRichViewEdit::ReadingDone
            // replaces it once a large note has been read.
            enabled = editable && editor.document()->isUndoAvailable();
            break;
        case raRedo:
            enabled = editable && editor.document()->isRedoAvailable();
            break;
        case raSelectAll:
        case raShowSpecialCharacters:
            // They only look at the text.
            enabled = true;
            break;
        default:
            break;
        }
        action->setEnabled(enabled);
    }
}

// A format without a size of its own reports 0 points, from which FontGrow would make 1. Such text
// is shown in the document's default font, so that font's size counts instead.
qreal TRichEditActions::CurrentPointSize(const QTextEdit& aEditor)
{
    const QTextCharFormat format = aEditor.currentCharFormat();
    return format.hasProperty(QTextFormat::FontPointSize)
               ? format.fontPointSize()
               : aEditor.document()->defaultFont().pointSizeF();
}

// Merging changes only the properties set in aFormat and leaves the others of the selected text
// alone. Without a selection the format applies to what is typed next.
void TRichEditActions::MergeCharFormat(const QTextCharFormat& aFormat)
{
    if (FEditor)
        FEditor->mergeCurrentCharFormat(aFormat);
}

QWidget* TRichEditActions::DialogParent() const
{
    return FEditor ? FEditor->window() : nullptr;
}

// ---- commands ----

void TRichEditActions::Cut()
{
    // This and the following commands use FEditor without a test, because the closure made in the
    // constructor calls them only while there is an editor.
    FEditor->cut();
}

void TRichEditActions::Copy()
{
    FEditor->copy();
}

void TRichEditActions::Paste()
{
    FEditor->paste();
}

void TRichEditActions::Undo()
{
    FEditor->undo();
}

void TRichEditActions::Redo()
{
    FEditor->redo();
}

void TRichEditActions::SelectAll()
{
    FEditor->selectAll();
}

// Qt flips a checkable action before it emits triggered, so Checked already gives the state the
// user wants. The format starts empty and aSet fills in a single property, so making text bold
// keeps its italics, size and color.
void TRichEditActions::Toggle(TCommand aCommand, void (*aSet)(QTextCharFormat& aFormat, bool aOn))
{
    QTextCharFormat format;
    aSet(format, Checked(aCommand));
    MergeCharFormat(format);
}

void TRichEditActions::Bold()
{
    Toggle(raBold, [](QTextCharFormat& aFormat, bool aOn)
           { aFormat.setFontWeight(aOn ? QFont::Bold : QFont::Normal); });
}

void TRichEditActions::Italic()
{
    Toggle(raItalic, [](QTextCharFormat& aFormat, bool aOn) { aFormat.setFontItalic(aOn); });
}

void TRichEditActions::Underline()
{
    Toggle(raUnderline, [](QTextCharFormat& aFormat, bool aOn) { aFormat.setFontUnderline(aOn); });
}

void TRichEditActions::StrikeOut()
{
    Toggle(raStrikeOut, [](QTextCharFormat& aFormat, bool aOn) { aFormat.setFontStrikeOut(aOn); });
}

void TRichEditActions::Overline()
{
    Toggle(raOverline, [](QTextCharFormat& aFormat, bool aOn) { aFormat.setFontOverline(aOn); });
}

void TRichEditActions::Superscript()
{
    // Superscript and subscript are two values of one property: switching one on replaces the
    // other, and switching it off returns to the normal line.
    Toggle(raSuperscript,
           [](QTextCharFormat& aFormat, bool aOn)
           {
               aFormat.setVerticalAlignment(aOn ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignNormal);
           });
}

void TRichEditActions::Subscript()
{
    Toggle(raSubscript,
           [](QTextCharFormat& aFormat, bool aOn)
           {
               aFormat.setVerticalAlignment(aOn ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
           });
}

void TRichEditActions::ShowSpecialCharacters()
{
    // The marks are a display option of the document, not part of its text. Both flags are added
    // or removed together and the other options are kept.
    QTextDocument* document = FEditor->document();
    QTextOption option = document->defaultTextOption();
    const QTextOption::Flags marks =
        QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    option.setFlags(Checked(raShowSpecialCharacters) ? option.flags() | marks
                                                     : option.flags() & ~marks);
    document->setDefaultTextOption(option);
}

void TRichEditActions::SetAlignment(Qt::Alignment aAlignment)
{
    // Without AlignAbsolute Qt mirrors left and right in right-to-left paragraphs, and the Left
    // command would then move such text to the right.
    FEditor->setAlignment(aAlignment | Qt::AlignAbsolute);
}

void TRichEditActions::AlignLeft()
{
    SetAlignment(Qt::AlignLeft);
}

void TRichEditActions::AlignRight()
{
    SetAlignment(Qt::AlignRight);
}

void TRichEditActions::Justify()
{
    SetAlignment(Qt::AlignJustify);
}

void TRichEditActions::AlignCenter()
{
    SetAlignment(Qt::AlignHCenter);
}

// Switches the list style on or off at the cursor, as a single undo step. The callers pass the
// action's tick, which Qt has already flipped to the wanted state.
void TRichEditActions::SetList(bool aOn, int aStyle)
{
    QTextCursor cursor = FEditor->textCursor();
    cursor.beginEditBlock();
    if (aOn)
    {
        QTextListFormat format;
        format.setStyle(QTextListFormat::Style(aStyle));
        // Inside a list the whole list takes the new style, so bullets turn into numbers for all
        // its items. Elsewhere the current paragraph and any others selected become a new list.
        if (QTextList* list = cursor.currentList())
            list->setFormat(format);
        else
            cursor.createList(format);
    }
    else if (QTextList* list = cursor.currentList())
    {
        // Leaving a list, Qt adds the list's indent to the paragraph so that the text does not
        // move. Setting the indent to 0 afterwards brings it back to the margin; otherwise a
        // paragraph from a list of indent 1 would stay one level in. The format must be read after
        // the removal, or the old one would be written back.
        list->remove(cursor.block());
        QTextBlockFormat block = cursor.blockFormat();
        block.setIndent(0);
        cursor.setBlockFormat(block);
    }
    cursor.endEditBlock();
    // Bullets and numbering are in no exclusive group, so the tick of the style just replaced has
    // to be cleared from here.
    UpdateState();
}

void TRichEditActions::Bullets()
{
    SetList(Checked(raBullets), QTextListFormat::ListDisc);
}

void TRichEditActions::Numbering()
{
    SetList(Checked(raNumbering), QTextListFormat::ListDecimal);
}

// Works on the left margin, which is separate from the indent level that lists use. The new margin
// is derived from the cursor's paragraph and merged into every selected one, other paragraph
// settings staying as they are. The clamp makes decreasing at 0 and increasing at IndentMax do
// nothing.
void TRichEditActions::ChangeIndent(int aDelta)
{
    QTextCursor cursor = FEditor->textCursor();
    QTextBlockFormat format;
    const int margin = int(cursor.blockFormat().leftMargin());
    format.setLeftMargin(std::clamp(margin + aDelta, 0, IndentMax));
    cursor.mergeBlockFormat(format);
}

void TRichEditActions::IndentInc()
{
    ChangeIndent(IndentStep);
}

void TRichEditActions::IndentDec()
{
    ChangeIndent(-IndentStep);
}

void TRichEditActions::InsertPicture()
{
    QFileDialog dialog(DialogParent(), QStringLiteral("Insert Picture"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({QStringLiteral("Bitmaps (*.bmp)"),
                           QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"),
                           QStringLiteral("All files (*)")});
    PrepareFileDialog(&dialog);
    // The editor is tested again because the dialog runs an event loop of its own, in which the
    // window may have changed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || !FEditor)
        return;
    const QString file = dialog.selectedFiles().first();
    QImageReader reader(file);
    const QImage image = reader.read();
    // Thrown before the document is touched, so a file that cannot be read leaves the note as it
    // was.
    if (image.isNull())
        throw EQorException(
            QStringLiteral("Cannot read the picture \"%1\": %2").arg(file, reader.errorString()));
    // The image format refers to the picture by name only, and the document looks it up among its
    // resources. A fresh UUID keeps two pictures from sharing a name, where the later would
    // replace the earlier. The resource is added before the image is inserted, so the layout finds
    // it at once.
    const QString name = "note-picture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    FEditor->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    // On the base line of the text.
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    FEditor->textCursor().insertImage(format);
}

void TRichEditActions::InsertHLine()
{
    FEditor->textCursor().insertHtml(QStringLiteral("<hr/>"));
}

void TRichEditActions::FontGrow()
{
    QTextCharFormat format;
    // The size at the cursor plus one point is set for the whole selection, so text of mixed sizes
    // becomes uniform. At FontSizeMax the command changes nothing more.
    format.setFontPointSize(std::min<qreal>(CurrentPointSize(*FEditor) + 1, FontSizeMax));
    MergeCharFormat(format);
}

void TRichEditActions::FontShrink()
{
    QTextCharFormat format;
    // One point is the floor: 1.5 becomes 1, not 0.5, and a size of 0 or less, which Qt does not
    // accept, cannot arise.
    format.setFontPointSize(std::max<qreal>(CurrentPointSize(*FEditor) - 1, 1));
    MergeCharFormat(format);
}

// Gathers the text as one string so that the case cycle is decided for the whole range, then puts
// it back piece by piece so that each keeps its format.
void TRichEditActions::CharCase()
{
    QTextCursor cursor = FEditor->textCursor();
    const int caret = cursor.position();
    const bool hadSelection = cursor.hasSelection();
    // With a bare caret the word around it is taken. textCursor returns a copy, so the selection
    // made here does not show in the editor. Where there is no word, both ends are equal and
    // nothing happens.
    if (!hadSelection)
        cursor.select(QTextCursor::WordUnderCursor);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (start == end)
        return;

    // The pieces of text between the ends, each with its own format; pictures
    // and other objects stay as they are.
    struct TPiece
    {
        int Position;
        QString Text;
        QTextCharFormat Format;
    };
    std::vector<TPiece> pieces;
    QString text;
    QTextDocument* document = FEditor->document();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
    {
        // A paragraph break takes one position in the document, so one character stands for it
        // here. With start 3, "Hello" at 0 and "World" at 6, text is "lo", a newline and "World":
        // the "W" has index 3, which is 6 - 3.
        if (block.position() > start)
            text += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the selected range, end excluded. A fragment from 8 to 13 with
            // start 10 gives from 10 and takes its text from index 2 on.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QString part = fragment.text().mid(from - fragment.position(), to - from);
            if (!fragment.charFormat().isImageFormat())
                pieces.push_back({from, part, fragment.charFormat()});
            // A picture's placeholder character goes into text although it makes no piece; leaving
            // it out would shift the index of everything after it.
            text += part;
        }
    }
    const QString changed = NextCase(text);
    if (changed == text)
        return;

    // The new text has the old one's length: positions in it are the same.
    cursor.beginEditBlock();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
    {
        // Document position minus start is the index in changed. Pieces that come out the same are
        // skipped, so text without a case change is not rewritten.
        const QString replacement = changed.mid(piece->Position - start, piece->Text.size());
        if (replacement == piece->Text)
            continue;
        QTextCursor part(document);
        part.setPosition(piece->Position);
        part.setPosition(piece->Position + int(piece->Text.size()), QTextCursor::KeepAnchor);
        part.insertText(replacement, piece->Format);
    }
    // The edit block counts for the document, so the insertions made through the other cursors
    // form one undo step.
    cursor.endEditBlock();
    // Replacing text moves the editor's cursor, so the old range or caret is set again. With the
    // selection back in place, repeating the command takes the same text to the next case.
    QTextCursor after(document);
    if (hadSelection)
    {
        after.setPosition(start);
        after.setPosition(end, QTextCursor::KeepAnchor);
    }
    else
        after.setPosition(caret);
    FEditor->setTextCursor(after);
}
