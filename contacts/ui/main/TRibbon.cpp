#include "TRibbon.h"

#include "TScreenTipRepository.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr int LargePictureSize = 32;
constexpr int LargeButtonWidth = 56;

// Breaks a caption at the blank nearest its middle.
QString TwoLineCaption(const QString& aCaption)
{
    int best = -1;
    for (int i = 0; i < aCaption.size(); ++i)
        if (aCaption[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - aCaption.size() / 2) < std::abs(best - aCaption.size() / 2)))
            best = i;
    if (best < 0)
        return aCaption;
    QString caption = aCaption;
    caption[best] = QLatin1Char('\n');
    return caption;
}

QHBoxLayout* ButtonRow(QFrame* aGroup)
{
    return static_cast<QHBoxLayout*>(aGroup->layout()->itemAt(0)->layout());
}
} // namespace

TRibbon::TRibbon(QWidget* aParent) : QTabWidget(aParent)
{
    setDocumentMode(true);
    setFixedHeight(DesignHeight);
}

QWidget* TRibbon::AddTab(const QString& aObjectName, const QString& aCaption)
{
    auto* page = new QWidget;
    page->setObjectName(aObjectName);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
    // A narrow window scrolls the groups instead of growing to fit them all.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(aObjectName + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(page);
    addTab(scroller, aCaption);
    return page;
}

QFrame* TRibbon::AddGroup(QWidget* aTab, const QString& aCaption)
{
    auto* group = new QFrame;
    group->setObjectName(aCaption);
    group->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    column->addLayout(buttons, 1);
    auto* caption = new QLabel(aCaption);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    caption->setEnabled(false);
    column->addWidget(caption);
    // The stretch stays last, so groups line up from the left.
    auto* row = static_cast<QHBoxLayout*>(aTab->layout());
    row->insertWidget(row->count() - 1, group);
    return group;
}

QToolButton* TRibbon::AddLargeButton(QFrame* aGroup, QAction* aAction,
                                     const TScreenTipRepository& aTips, const QString& aTipName)
{
    auto* button = new QToolButton;
    button->setObjectName(aAction->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(aAction);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(LargePictureSize, LargePictureSize));
    button->setAutoRaise(true);
    button->setMinimumWidth(LargeButtonWidth);
    // Captions of several words take two lines, as large buttons do.
    aAction->setIconText(TwoLineCaption(aAction->text()));
    // Never narrower than its caption: a narrow window scrolls the groups instead.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // A tool button follows its action's enabled state but not its visibility.
    button->setVisible(aAction->isVisible());
    connect(aAction, &QAction::visibleChanged, button,
            [button, aAction] { button->setVisible(aAction->isVisible()); });
    const QString tip = ScreenTipText(aTips, aTipName);
    if (!tip.isEmpty())
        aAction->setToolTip(tip);
    ButtonRow(aGroup)->addWidget(button);
    FitHeight();
    return button;
}

void TRibbon::FitHeight()
{
    // The design height cut the group captions where the fonts are larger
    // than those it was drawn for. (The pages' scrollers keep the size hint
    // of their empty page, so the pages are asked themselves.)
    int page = 0;
    for (int i = 0; i < count(); ++i)
        if (const auto* scroller = qobject_cast<const QScrollArea*>(widget(i)))
            page = std::max(page, scroller->widget()->sizeHint().height());
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QSize content(width(), tabBar()->sizeHint().height() + page);
    const int needed =
        style()->sizeFromContents(QStyle::CT_TabWidget, &option, content, this).height();
    setFixedHeight(std::max(int(DesignHeight), needed));
}

QString TRibbon::ScreenTipText(const TScreenTipRepository& aTips, const QString& aTipName)
{
    const TScreenTipRepository::TScreenTip* tip = aTips.Find(aTipName);
    if (!tip)
        return {};
    return QStringLiteral("<b>%1</b><br>%2")
        .arg(tip->Header.toHtmlEscaped(), tip->Description.toHtmlEscaped());
}
