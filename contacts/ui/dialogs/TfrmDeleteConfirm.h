#pragma once

#include "TModalForm.h"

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
class TfrmDeleteConfirm : public TModalForm
{
    Q_OBJECT

public:
    explicit TfrmDeleteConfirm(TObjectType aObjectType);

    TObjectType ObjectType() const { return FObjectType; }

private:
    void FormShow() override;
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
