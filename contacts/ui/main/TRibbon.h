#pragma once

#include <QTabWidget>

class QAction;
class QFrame;
class QToolButton;
class TScreenTipRepository;

// The command strip at the top of the main window: tabs of tool groups, each
// group a row of large buttons (picture over caption) above the group's
// caption. The buttons carry actions, so they follow the actions' enabled
// and visible states.
class TRibbon : public QTabWidget
{
public:
    explicit TRibbon(QWidget* aParent = nullptr);

    // A new tab page named aObjectName with the caption aCaption.
    QWidget* AddTab(const QString& aObjectName, const QString& aCaption);
    // A new group at the right end of aTab, captioned aCaption.
    QFrame* AddGroup(QWidget* aTab, const QString& aCaption);
    // A large button for aAction at the right end of aGroup; its tooltip is
    // the screen tip aTipName of aTips (header in bold over the description).
    QToolButton* AddLargeButton(QFrame* aGroup, QAction* aAction, const TScreenTipRepository& aTips,
                                const QString& aTipName);

    // The screen tip aTipName as tooltip text; empty when there is none.
    static QString ScreenTipText(const TScreenTipRepository& aTips, const QString& aTipName);

    static constexpr int DesignHeight = 115;

private:
    // The design height, or more where the fonts need it for the captions.
    void FitHeight();
};
