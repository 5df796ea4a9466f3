#pragma once

#include "TABSQuery.h"

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class TDBImage;
class TDBLabel;
class TDBLookupComboBox;
class TDBTextEdit;
class TdmABSData;

// The drop-down editor of a phone number. The window itself is never shown:
// its panel pnlEditNumber is the drop-down content of the "Number" cell of
// the main window's number grid. The panel edits the current row of the
// data module's tblNumbersByContact (country, city, number text), shows the
// chosen country's flag and a large preview of the full number. The grid
// posts the row.
//
// Hook for the number grid: while its drop-down is open it puts
// DropDownPanel() into its popup (setParent plus show) and gives it back with
// ReturnPanel() when the drop-down closes. The panel counts as showing
// exactly while it is visible there.
class TfrmEditNumber : public QWidget
{
    Q_OBJECT

public:
    // Binds to aData, which must exist (and outlive the window) for the
    // panel to edit anything; without it the panel edits nothing.
    explicit TfrmEditNumber(TdmABSData* aData, QWidget* aParent = nullptr);
    ~TfrmEditNumber() override;

    QWidget* DropDownPanel() const;
    void ReturnPanel();
    bool PanelShowing() const;
    // The preview of the current row with the number edit's text.
    QString BuildNumberPreview() const;

    QFrame* pnlEditNumber;
    QFrame* Panel2;
    QLabel* cxImage2;
    QLabel* asLblNumber;
    QGroupBox* cxGroupBox2;
    QFrame* Panel4;
    QLabel* cxImage3;
    TDBLookupComboBox* cxDBLookupComboBox1;
    TDBImage* cxDBImage1;
    TDBLookupComboBox* cxDBLCCity;
    TDBTextEdit* cdTENumber;
    TDBLabel* cxDBLabel2;
    // The chosen country's flag; dsCountryFlag of the picture is the query itself.
    TABSQuery qryCountryFlag;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FormCreate();
    void FormDestroy();
    void cdTENumberPropertiesChange();
    void cxDBLookupComboBox1PropertiesChange();
    void cxDBLookupComboBox2PropertiesChange();
    void cxTextChanged();
    void RefreshCountryFlag();
    void SetCountryFlagParam();
    void BuildPanel();
    TdmABSData* FData;
};
