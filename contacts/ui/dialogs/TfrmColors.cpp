/*
 * Keeps one current colour in step across three pickers and a swatch. A change in one picker
 * reaches its handler, which stores the colour through SetColor and then passes it to the other
 * two with SetPickerColor. A mute flag per picker stops those programmatic updates from starting
 * another round. FormShow must run first, as the constructor leaves all three flags set.
 * ShowColorDialog returns the stored colour only when the dialog ends with mrOk.
 */
#include "TfrmColors.h"

#include "THSLColorPicker.h"
#include "THSLRingPicker.h"
#include "THexaColorPicker.h"
#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmColors::TfrmColors(TColor aColor) : TModalForm(nullptr)
{
    setObjectName(QStringLiteral("frmColors"));
    setWindowTitle(QStringLiteral("Colors..."));
    // Replaces the default dialog flags with a tool window that stays above others and has a title
    // and a close button.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(243, 388);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(89);
    pnlTop->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(pnlTop);
    imgTitle = new QLabel(pnlTop);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(DrawDialogPicture(TDialogPicture::ColorTitle, QSize(56, 56)));
    arlTitle = new QLabel(pnlTop);
    arlTitle->setObjectName(QStringLiteral("arlTitle"));
    // FormShow supplies the title as HTML, so the label must not show it as plain text.
    arlTitle->setTextFormat(Qt::RichText);
    top->addWidget(imgTitle);
    top->addWidget(arlTitle, 1);
    layout->addWidget(pnlTop);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The pickers are created without a parent; addTab below hands them to the tab widget, which
    // then owns them.
    HexaColorPicker1 = new THexaColorPicker();
    HexaColorPicker1->setObjectName(QStringLiteral("HexaColorPicker1"));
    HexaColorPicker1->SetHintFormat(QStringLiteral("RGB(%r, %g, %b)\rHex: #%hex"));
    HexaColorPicker1->SetSecondHintFormat(QStringLiteral("Intensity"));
    HSLColorPicker1 = new THSLColorPicker();
    HSLColorPicker1->setObjectName(QStringLiteral("HSLColorPicker1"));
    HSLColorPicker1->SetHintFormat(QStringLiteral("H: %h S: %hslS\rHex: %hex"));
    HSLColorPicker1->SetSecondHintFormat(QStringLiteral("Luminance: %l"));
    HSLRingPicker1 = new THSLRingPicker();
    HSLRingPicker1->setObjectName(QStringLiteral("HSLRingPicker1"));
    HSLRingPicker1->SetHintFormat(QStringLiteral("Hue: %h"));
    HSLRingPicker1->SetSecondHintFormat(QStringLiteral("S: %hslS L: %l\rHex: %hex"));
    PageControl->addTab(HexaColorPicker1, QStringLiteral("Hexa"));
    PageControl->addTab(HSLColorPicker1, QStringLiteral("HSL"));
    PageControl->addTab(HSLRingPicker1, QStringLiteral("Ring"));
    layout->addWidget(PageControl, 1);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(40);
    auto* bottom = new QHBoxLayout(pnlBottom);
    advColor = new QFrame(pnlBottom);
    advColor->setObjectName(QStringLiteral("advColor"));
    advColor->setFixedSize(73, 23);
    advColor->setFrameShape(QFrame::Box);
    advColor->setAutoFillBackground(true);
    cxBtnOK = new QPushButton(QStringLiteral("OK"), pnlBottom);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    cxBtnCancel->setObjectName(QStringLiteral("cxBtnCancel"));
    bottom->addWidget(advColor);
    bottom->addStretch(1);
    bottom->addWidget(cxBtnOK);
    bottom->addWidget(cxBtnCancel);
    layout->addWidget(pnlBottom);

    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cxBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HexaColorPicker1, &TColorPicker::Change, this, &TfrmColors::HexaColorPicker1Change);
    connect(HSLColorPicker1, &TColorPicker::Change, this, &TfrmColors::HSLColorPicker1Change);
    connect(HSLRingPicker1, &TColorPicker::Change, this, &TfrmColors::HSLRingPicker1Change);

    FColor = aColor;
    // ShowColorDialog does not consult this flag; it goes by the modal result.
    FColorAccepted = false;
    // The pickers stay muted until FormShow has given them the start colour.
    FSettingHexa = true;
    FSettingHsl = true;
    FSettingRing = true;
}

// Reads the colour back from the swatch's palette rather than from FColor, so it reports what is
// actually displayed.
TColor TfrmColors::SwatchColor() const
{
    return QColorToTColor(advColor->palette().color(QPalette::Window));
}

// A Change signal emitted inside SetSelectedColor finds the flag set, and the handler returns at
// once. Clearing it afterwards also ends the muting that began in the constructor. FColor must
// already hold the new colour when this is called.
template <class TPicker> void TfrmColors::SetPickerColor(TPicker* aPicker, bool& aFlag)
{
    aFlag = true;
    aPicker->SetSelectedColor(FColor);
    aFlag = false;
}

void TfrmColors::FormShow()
{
    arlTitle->setText(QStringLiteral("<FONT color=\"#707070\" size=\"16\" face=\"Arial\">") +
                      tr("Select Color") + QStringLiteral("</FONT>"));
    // The swatch is coloured directly because SetColor would return early: FColor already equals
    // the start colour.
    QPalette swatch = advColor->palette();
    swatch.setColor(QPalette::Window, TColorToQColor(FColor));
    advColor->setPalette(swatch);
    // The pickers take the top panel's background, so they match the rest of the dialog.
    const QColor background = pnlTop->palette().color(QPalette::Window);
    HexaColorPicker1->SetBackgroundColor(background);
    HSLColorPicker1->SetBackgroundColor(background);
    HSLRingPicker1->SetBackgroundColor(background);
    SetPickerColor(HexaColorPicker1, FSettingHexa);
    SetPickerColor(HSLColorPicker1, FSettingHsl);
    SetPickerColor(HSLRingPicker1, FSettingRing);
}

// Updates only the stored colour and the swatch. The pickers are not touched, so code calling this
// from outside the handlers leaves them on their previous colour.
void TfrmColors::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    QPalette swatch = advColor->palette();
    swatch.setColor(QPalette::Window, TColorToQColor(Value));
    advColor->setPalette(swatch);
}

// With a change here, FColor is stored first, then the HSL and ring pickers are set from it while
// muted. The hexagon picker itself is not set again. The other two handlers work the same way with
// the roles exchanged.
void TfrmColors::HexaColorPicker1Change()
{
    if (FSettingHexa)
        return;
    SetColor(HexaColorPicker1->SelectedColor());
    SetPickerColor(HSLColorPicker1, FSettingHsl);
    SetPickerColor(HSLRingPicker1, FSettingRing);
}

void TfrmColors::HSLColorPicker1Change()
{
    // True while another picker's handler or FormShow is setting this one, so the change is an
    // echo and not a choice by the user.
    if (FSettingHsl)
        return;
    SetColor(HSLColorPicker1->SelectedColor());
    SetPickerColor(HexaColorPicker1, FSettingHexa);
    SetPickerColor(HSLRingPicker1, FSettingRing);
}

void TfrmColors::HSLRingPicker1Change()
{
    if (FSettingRing)
        return;
    // Must precede the two calls below, which hand on FColor and not the ring's own value.
    SetColor(HSLRingPicker1->SelectedColor());
    SetPickerColor(HexaColorPicker1, FSettingHexa);
    SetPickerColor(HSLColorPicker1, FSettingHsl);
}

TColor ShowColorDialog(TColor aColor)
{
    TfrmColors dialog(aColor);
    // OK without any change returns aColor itself. If that was clNone, the result looks the same
    // as a cancelled dialog.
    if (dialog.exec() == mrOk)
        return dialog.Color();
    return clNone;
}
