/*
 * Builds a row of three tool buttons and passes their clicks to handlers that the owner assigns.
 * It knows nothing of the list it serves: what a click does lies entirely in OnInsert, OnDelete
 * and OnCancel.
 */
#include "TDetailNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace
{
QToolButton* NavigatorButton(const char* aName, const QString& aTip, QStyle::StandardPixmap aIcon,
                             QWidget* aParent)
{
    auto* button = new QToolButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setToolTip(aTip);
    // The icon comes from the parent's style, so aParent must not be null.
    button->setIcon(aParent->style()->standardIcon(aIcon));
    button->setAutoRaise(true);
    return button;
}
} // namespace

TDetailNavigator::TDetailNavigator(QWidget* aParent) : QWidget(aParent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    btnInsert = NavigatorButton("btnInsert", QStringLiteral("Insert"),
                                QStyle::SP_FileDialogNewFolder, this);
    btnDelete = NavigatorButton("btnDelete", QStringLiteral("Delete"),
                                QStyle::SP_DialogDiscardButton, this);
    btnCancel =
        NavigatorButton("btnCancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton, this);
    for (QToolButton* button : {btnInsert, btnDelete, btnCancel})
        layout->addWidget(button);
    // The stretch takes the spare width and keeps the buttons together at the start.
    layout->addStretch(1);
    connect(btnInsert, &QToolButton::clicked, this,
            [this]
            {
                // The handler is read at each click, so it may be assigned after construction.
                // Calling an empty std::function would throw, so without a handler the click does
                // nothing.
                if (OnInsert)
                    OnInsert();
            });
    connect(btnDelete, &QToolButton::clicked, this,
            [this]
            {
                if (OnDelete)
                    OnDelete();
            });
    connect(btnCancel, &QToolButton::clicked, this,
            [this]
            {
                if (OnCancel)
                    OnCancel();
            });
}
