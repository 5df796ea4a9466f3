#include "TOptionPageBuilder.h"

#include "TPathEdit.h"
#include "uThemePictures.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Page pictures are 48 pixels.
constexpr int kPagePictureSize = 48;
} // namespace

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
    new QVBoxLayout(group);
    static_cast<QBoxLayout*>(aPage->layout())->addWidget(group);
    return group;
}

QGroupBox* TOptionPageBuilder::NewOuterGroup(QWidget* aOuterGroup, const QString& aName,
                                             const QString& aTitle)
{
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
    FBindings << TBinding{[editor, aGet] { editor->setText(aGet()); },
                          [editor, aSet] { aSet(editor->text()); }};
    return editor;
}

QLineEdit* TOptionPageBuilder::NumberEditor(QGroupBox* aGroup, const QString& aName,
                                            const QString& aCaption, std::function<qint32()> aGet,
                                            std::function<void(qint32)> aSet)
{
    auto* editor = new QLineEdit(aGroup);
    editor->setObjectName(aName);
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), editor));
    FormOf(aGroup)->addRow(aCaption, editor);
    FBindings << TBinding{[editor, aGet] { editor->setText(QString::number(aGet())); },
                          [editor, aSet]
                          {
                              // Empty or not a number (too large, say) stores 0.
                              bool ok = false;
                              const qint32 value = editor->text().toInt(&ok);
                              aSet(ok ? value : 0);
                          }};
    return editor;
}

QCheckBox* TOptionPageBuilder::CheckEditor(QGroupBox* aGroup, const QString& aName,
                                           const QString& aCaption, std::function<bool()> aGet,
                                           std::function<void(bool)> aSet)
{
    auto* editor = new QCheckBox(aCaption, aGroup);
    editor->setObjectName(aName);
    FormOf(aGroup)->addRow(editor);
    FBindings << TBinding{[editor, aGet] { editor->setChecked(aGet()); },
                          [editor, aSet] { aSet(editor->isChecked()); }};
    return editor;
}

QTableView* TOptionPageBuilder::NewGrid(QWidget* aPage, const QString& aName,
                                        QAbstractItemModel* aModel, bool aEditable)
{
    auto* grid = new QTableView(aPage);
    grid->setObjectName(aName);
    grid->setModel(aModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    if (!aEditable)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    QObject::connect(insert, &QPushButton::clicked, grid,
                     [grid]
                     {
                         QAbstractItemModel* model = grid->model();
                         const int row = model->rowCount();
                         if (!model->insertRows(row, 1))
                             return;
                         const int column =
                             grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
                         const QModelIndex index = model->index(row, column);
                         grid->setCurrentIndex(index);
                         grid->edit(index);
                     });
    QObject::connect(remove, &QPushButton::clicked, grid,
                     [grid]
                     {
                         const QModelIndex current = grid->currentIndex();
                         if (current.isValid())
                             grid->model()->removeRows(current.row(), 1);
                     });
    return grid;
}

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

void TOptionPageBuilder::LoadFields() const
{
    for (const TBinding& binding : FBindings)
        binding.Load();
}

void TOptionPageBuilder::StoreFields() const
{
    for (const TBinding& binding : FBindings)
        binding.Store();
}
