#pragma once

#include <QWidget>

class QLabel;

// The borderless start-up window with the program's picture and short version.
class TFrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmSplash(QWidget* aParent = nullptr);

protected:
    void showEvent(QShowEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    void FormShow();

    QLabel* imgSplash;
    QLabel* aslVersion;
};
