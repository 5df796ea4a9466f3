#pragma once

#include <QGroupBox>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class TDBDateTimeEdit;
class TDBImage;
class TDBImageComboBox;
class TDBLabel;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TTagPanel;
class TdmABSData;

// The "Contact" panel of the main window: the current contact's name and
// picture, its fields on the pages "Main" and "Information", and the strip
// for its tag buttons. Every editor is bound to the contacts table of the
// database module; what the user types goes into the current row, which is
// posted when the row is left or the window is destroyed.
class TContactPanel : public QGroupBox
{
public:
    explicit TContactPanel(QWidget* aParent = nullptr);

    // Binds the editors to the module's contacts, companies and pictures.
    void Bind(TdmABSData& aData);

    // Puts the picture of aFileName into the current contact; false (after
    // telling the user why) when there is no contact or the file is no
    // picture. Pictures larger than MaxPictureSide are scaled down first.
    bool LoadPicture(const QString& aFileName);
    // Takes the company away from the current contact.
    void ClearCompany();

    // Asks for the picture file; returns empty when cancelled. Tests replace it.
    std::function<QString()> OnChoosePictureFile;

    static constexpr int MaxPictureSide = 4096;

    TDBLabel* cxDBLblName;
    TDBImage* cxDBImgContact;
    QPushButton* cxBtnChangePicture;
    QTabWidget* cxPageControlContact;
    TDBTextEdit* cxDBTxtName;
    TDBTextEdit* cxDBTxtLastName;
    TDBTextEdit* cxDBTxtMiddleName;
    TDBTextEdit* cxDBTxtNickName;
    TDBTextEdit* cxDBTxtTitle;
    TDBLookupComboBox* cxDBLookCompany;
    QPushButton* cxBtnClearCompany;
    TDBDateTimeEdit* cxDBDateBirthday;
    TDBImageComboBox* cxDBImgComboSex;
    TDBTextEdit* cxDBTxtHobby;
    TDBTextEdit* cxDBTxtProffesion;
    TDBTextEdit* cxDBTxtSpouse;
    TDBTextEdit* cxDBTxtJobTitle;
    TDBMemo* cxDBMemoDesc;
    TTagPanel* pnlTags;

private:
    void cxBtnChangePictureClick();
    // Writes aValue into aField of the current contact and posts it.
    bool PostContactValue(const QString& aField, const QVariant& aValue);

    TdmABSData* FData = nullptr;
};
