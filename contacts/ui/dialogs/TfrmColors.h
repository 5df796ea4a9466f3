#pragma once

#include "TColor.h"

#include "TModalForm.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class THSLColorPicker;
class THSLRingPicker;
class THexaColorPicker;

// Picks a colour on one of three pickers that follow each other; the swatch
// shows the colour chosen so far.
class TfrmColors : public TModalForm
{
    Q_OBJECT

public:
    explicit TfrmColors(TColor aColor);

    bool ColorAccepted() const { return FColorAccepted; }
    void SetColorAccepted(bool aValue) { FColorAccepted = aValue; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The colour the swatch shows.
    TColor SwatchColor() const;

private:
    void FormShow() override;
    void HexaColorPicker1Change();
    void HSLColorPicker1Change();
    void HSLRingPicker1Change();
    // Sets a picker's colour with its own change handler muted by aFlag.
    template <class TPicker> void SetPickerColor(TPicker* aPicker, bool& aFlag);

    QFrame* pnlTop;
    QLabel* imgTitle;
    QLabel* arlTitle;
    QTabWidget* PageControl;
    THexaColorPicker* HexaColorPicker1;
    THSLColorPicker* HSLColorPicker1;
    THSLRingPicker* HSLRingPicker1;
    QFrame* pnlBottom;
    QFrame* advColor;
    QPushButton* cxBtnOK;
    QPushButton* cxBtnCancel;

    bool FColorAccepted;
    TColor FColor;
    // Each mutes its picker's change handler while the dialog sets it.
    bool FSettingHexa;
    bool FSettingHsl;
    bool FSettingRing;
};

// The colour chosen with OK; clNone when the dialog was cancelled or closed.
TColor ShowColorDialog(TColor aColor);
