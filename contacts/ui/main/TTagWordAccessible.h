#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class TTagCloud;

// One word of the tag cloud for assistive tools: a link named by its tag,
// with the word's place on the screen, that a press clicks.
class TTagWordAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TTagWordAccessible(TTagCloud* aCloud, int aIndex);

    int Index() const { return FIndex; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text aText) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType aType) override;

    QStringList actionNames() const override;
    void doAction(const QString& aActionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TTagCloud> FCloud;
    int FIndex;
};
