#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// What a delete confirmation asks about.
enum TObjectType
{
    otContact,
    otCities,
    otStates,
    otCompanies,
    otTags
};

// Asks whether to delete contacts, cities, states, companies or tags, with a
// picture of the kind. OK gives mrOk, Cancel mrCancel.
class TfrmDeleteConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDeleteConfirm(TObjectType aObjectType);

    TObjectType ObjectType() const { return FObjectType; }

    void reject() override;

protected:
    // FormShow runs before the window shows, so it shows its texts at once.
    void setVisible(bool aVisible) override;

private:
    void FormShow();
    void HideAllImages();

    QLabel* cxImgContact;
    QLabel* cxImgCities;
    QLabel* cxImgStates;
    QLabel* cxImgCompanies;
    QLabel* cxImgTags;
    QLabel* aslMessage;
    QPushButton* cxBtnOK;
    QPushButton* cxBtnCancel;

    TObjectType FObjectType;
};

// Shows the confirmation for aObjectType modally and returns its modal
// result; callers delete only on mrOk.
int ShowDeleteConfirm(TObjectType aObjectType);
