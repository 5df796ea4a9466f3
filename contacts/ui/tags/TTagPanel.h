#pragma once

#include <QFrame>

// The panel that carries a person's tag buttons. Like a classic panel it shows
// a caption in its middle (e.g. when it holds no tags).
class TTagPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TTagPanel(QWidget* aParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& aValue);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QString FCaption;
};
