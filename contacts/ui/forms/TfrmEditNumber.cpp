/*
 * Builds the number panel by hand, binds its boxes to the current row of tblNumbersByContact and
 * keeps the flag and the preview in step with that row. The change signals of the three editors
 * and the panel's show event all end in cxTextChanged, which rebuilds the preview each time but
 * runs the flag query only while the panel is visible. The widgets must exist before FormCreate
 * binds them. Without a data module the panel is still built, but nothing is bound and the preview
 * holds just the typed text.
 */
#include "TfrmEditNumber.h"

#include "TDBImage.h"
#include "TDBLabel.h"
#include "TDBLookupComboBox.h"
#include "TDBTextEdit.h"
#include "TQorApplication.h"
#include "TdmABSData.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{
// A handset on a round badge.
QPixmap PhonePicture()
{
    // A new pixmap has undefined contents, so it is made transparent first; otherwise the corners
    // outside the round badge could show garbage.
    QPixmap picture(33, 33);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient badge(QPointF(13, 12), 20);
    badge.setColorAt(0, QColor(120, 190, 255));
    badge.setColorAt(1, QColor(30, 100, 190));
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawEllipse(QRectF(1, 1, 31, 31));
    painter.setBrush(Qt::white);
    QPainterPath handset;
    handset.moveTo(9, 10);
    handset.cubicTo(9, 6, 13, 6, 14, 8);
    handset.lineTo(15, 12);
    handset.lineTo(12.5, 14);
    handset.cubicTo(14, 17.5, 15.5, 19, 19, 20.5);
    handset.lineTo(21, 18);
    handset.lineTo(25, 19);
    handset.cubicTo(27, 20, 27, 24, 23, 24);
    handset.cubicTo(15, 24, 9, 18, 9, 10);
    painter.drawPath(handset);
    return picture;
}

// The strip behind the country, city and number boxes.
QPixmap BackgroundStrip()
{
    // Needs no clearing beforehand, because the gradient covers every pixel; the darker line then
    // takes the bottom row, y = 32.
    QPixmap picture(665, 33);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 0, 33);
    shade.setColorAt(0, QColor(250, 251, 253));
    shade.setColorAt(1, QColor(214, 224, 238));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(QColor(190, 203, 222));
    painter.drawLine(0, 32, 664, 32);
    return picture;
}

QFrame* Panel(QWidget* aParent, const char* aName, const QRect& aGeometry)
{
    auto* panel = new QFrame(aParent);
    panel->setObjectName(QString::fromLatin1(aName));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(aGeometry);
    return panel;
}

// Hands the widget back, so that creating, naming, placing and storing it fit in one statement;
// the height is fixed at 21.
template <class T> T* Place(T* aWidget, const char* aName, int aLeft, int aTop, int aWidth)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    aWidget->setGeometry(aLeft, aTop, aWidth, 21);
    return aWidget;
}

// Exceptions never leave a Qt handler: they go to the program's error report.
template <class F> void Guarded(const char* aWhere, F aHandler)
{
    try
    {
        aHandler();
    }
    catch (...)
    {
        // The exception can be fetched only inside the catch block; aWhere tells the report which
        // control's handler failed.
        TQorApplication::HandleException(QString::fromLatin1(aWhere), std::current_exception());
    }
}
} // namespace

// Qt::Tool makes this a window of its own even with a parent. The query starts without a database
// and gets one in FormCreate.
TfrmEditNumber::TfrmEditNumber(TdmABSData* aData, QWidget* aParent)
    : QWidget(aParent, Qt::Tool), qryCountryFlag(nullptr, this), FData(aData)
{
    setObjectName(QStringLiteral("frmEditNumber"));
    setWindowTitle(QStringLiteral("Edit Number"));
    resize(513, 155);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    qryCountryFlag.setObjectName(QStringLiteral("qryCountryFlag"));
    qryCountryFlag.SetSQL(QStringList{QStringLiteral("SELECT flag_small "),
                                      QStringLiteral("FROM countries"),
                                      QStringLiteral("WHERE id = :CountryId")});
    // The order matters: FormCreate uses the widgets that BuildPanel creates.
    BuildPanel();
    FormCreate();
}

TfrmEditNumber::~TfrmEditNumber()
{
    // Runs before the members are destroyed, so the query is still whole when it is closed.
    FormDestroy();
}

void TfrmEditNumber::BuildPanel()
{
    pnlEditNumber = Panel(this, "pnlEditNumber", QRect(1, 2, 507, 89));
    pnlEditNumber->setFrameShape(QFrame::StyledPanel);
    // The filter belongs to the panel, not to its place, so its show event still arrives here
    // after the panel has moved into the grid's popup.
    pnlEditNumber->installEventFilter(this);
    // Its children are placed, not laid out: the drop-down shows it at this size.
    pnlEditNumber->setFixedSize(pnlEditNumber->size());

    Panel2 = Panel(pnlEditNumber, "Panel2", QRect(3, 3, 505, 33));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    cxImage2 = new QLabel(Panel2);
    cxImage2->setObjectName(QStringLiteral("cxImage2"));
    cxImage2->setFixedSize(33, 33);
    cxImage2->setPixmap(PhonePicture());
    row->addWidget(cxImage2);
    asLblNumber = new QLabel(Panel2);
    asLblNumber->setObjectName(QStringLiteral("asLblNumber"));
    // The preview contains typed text, which a label could otherwise take for markup.
    asLblNumber->setTextFormat(Qt::PlainText);
    QFont large(QStringLiteral("Tahoma"));
    large.setPixelSize(27);
    asLblNumber->setFont(large);
    asLblNumber->setMinimumSize(0, 33);
    row->addWidget(asLblNumber, 1);

    cxGroupBox2 = new QGroupBox(pnlEditNumber);
    cxGroupBox2->setObjectName(QStringLiteral("cxGroupBox2"));
    cxGroupBox2->setGeometry(1, 41, 504, 44);
    Panel4 = Panel(cxGroupBox2, "Panel4", QRect(5, 5, 495, 33));
    cxImage3 = new QLabel(Panel4);
    cxImage3->setObjectName(QStringLiteral("cxImage3"));
    // The strip starts 20 pixels left of the panel, so the 495-pixel panel shows its columns 20 to
    // 514. It is created before the boxes, which therefore lie on top of it.
    cxImage3->setGeometry(-20, 0, 665, 33);
    cxImage3->setPixmap(BackgroundStrip());

    // This box ends at 29 + 148 = 177, exactly where the flag picture begins.
    cxDBLookupComboBox1 = Place(new TDBLookupComboBox(Panel4), "cxDBLookupComboBox1", 29, 8, 148);
    cxDBImage1 = new TDBImage(Panel4);
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setGeometry(177, 8, 20, 19);
    cxDBLCCity = Place(new TDBLookupComboBox(Panel4), "cxDBLCCity", 210, 8, 111);
    cdTENumber = Place(new TDBTextEdit(Panel4), "cdTENumber", 334, 8, 155);
    // Below the strip's visible part, as in the window's design.
    cxDBLabel2 = new TDBLabel(Panel4);
    cxDBLabel2->setObjectName(QStringLiteral("cxDBLabel2"));
    cxDBLabel2->setGeometry(283, 55, 60, 17);

    connect(cdTENumber, &TDBTextEdit::PropertiesChange, this,
            &TfrmEditNumber::cdTENumberPropertiesChange);
    connect(cxDBLookupComboBox1, &TDBLookupComboBox::PropertiesChange, this,
            &TfrmEditNumber::cxDBLookupComboBox1PropertiesChange);
    connect(cxDBLCCity, &TDBLookupComboBox::PropertiesChange, this,
            &TfrmEditNumber::cxDBLookupComboBox2PropertiesChange);
}

void TfrmEditNumber::FormCreate()
{
    if (!FData)
        return;
    // The flag is read over the module's own connection to the database.
    qryCountryFlag.SetDatabase(&FData->dbZubAbsolute);
    cxDBImage1->SetDataBinding(&qryCountryFlag, QStringLiteral("flag_small"));
    // The list and the stored value belong to different tables: tblCountries supplies the choices,
    // and country_id of the number row is what the box edits. The city box works the same way with
    // tblCities and city_id.
    cxDBLookupComboBox1->SetListSource(
        &FData->tblCountries, QStringLiteral("id"),
        {QStringLiteral("name"), QStringLiteral("phone_code"), QStringLiteral("flag_small")}, {},
        {QStringLiteral("flag_small")});
    cxDBLookupComboBox1->SetDataBinding(&FData->tblNumbersByContact, QStringLiteral("country_id"));
    cxDBLCCity->SetListSource(&FData->tblCities, QStringLiteral("id"),
                              {QStringLiteral("name"), QStringLiteral("calc_phone_code")},
                              {QStringLiteral("Name"), QStringLiteral("Code")});
    cxDBLCCity->SetDataBinding(&FData->tblNumbersByContact, QStringLiteral("city_id"));
    cdTENumber->SetDataBinding(&FData->tblNumbersByContact, QStringLiteral("number"));
    cxDBLabel2->SetDataBinding(&FData->tblCities, QStringLiteral("phone_code"));
    // The panel is not visible yet, so this fills only the preview; the flag waits for the first
    // show event.
    cxTextChanged();
}

void TfrmEditNumber::FormDestroy()
{
    // Without a data module the query never got a database and was never opened.
    if (qryCountryFlag.Active())
        qryCountryFlag.Close();
}

// The borrower becomes the panel's parent and would delete it along with itself, so ReturnPanel
// must run before the popup is destroyed.
QWidget* TfrmEditNumber::DropDownPanel() const
{
    return pnlEditNumber;
}

// Puts the panel back where BuildPanel placed it. As this window stays hidden, show() only removes
// the panel's own hidden mark: PanelShowing stays false and no flag query runs.
void TfrmEditNumber::ReturnPanel()
{
    pnlEditNumber->hide();
    pnlEditNumber->setParent(this);
    pnlEditNumber->setGeometry(1, 2, 507, 89);
    pnlEditNumber->show();
}

bool TfrmEditNumber::PanelShowing() const
{
    // A widget is visible only when its ancestors are too, so this is false while the panel rests
    // in the hidden window.
    return pnlEditNumber->isVisible();
}

bool TfrmEditNumber::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Opening the drop-down shows the flag and preview of the row it opens on.
    if (aWatched == pnlEditNumber && aEvent->type() == QEvent::Show)
        Guarded("frmEditNumber", [this] { cxTextChanged(); });
    // The event is only observed, and the panel still receives it.
    return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmEditNumber::cdTENumberPropertiesChange()
{
    // The text is in the row already; the caret stays at its end.
    if (PanelShowing())
        cdTENumber->setCursorPosition(cdTENumber->text().size());
    Guarded("cdTENumber", [this] { cxTextChanged(); });
}

void TfrmEditNumber::cxDBLookupComboBox1PropertiesChange()
{
    Guarded("cxDBLookupComboBox1", [this] { cxTextChanged(); });
}

// Serves the city box cxDBLCCity, under whose name its errors are reported.
void TfrmEditNumber::cxDBLookupComboBox2PropertiesChange()
{
    Guarded("cxDBLCCity", [this] { cxTextChanged(); });
}

void TfrmEditNumber::cxTextChanged()
{
    if (PanelShowing())
        RefreshCountryFlag();
    asLblNumber->setText(BuildNumberPreview());
}

void TfrmEditNumber::RefreshCountryFlag()
{
    // Closing comes first, so that without a connection the query stays closed instead of keeping
    // the previous country's row.
    qryCountryFlag.Close();
    if (!qryCountryFlag.Database() || !qryCountryFlag.Database()->Connected())
        return;
    SetCountryFlagParam();
    qryCountryFlag.Open();
}

void TfrmEditNumber::SetCountryFlagParam()
{
    // Stays 0 when there is no data module, the table is closed or it has no current row.
    int countryId = 0;
    if (FData)
    {
        const TABSTable& numbers = FData->tblNumbersByContact;
        if (numbers.Active() && numbers.CurrentRow() >= 0)
            countryId = numbers.FieldByName(QStringLiteral("country_id")).AsInteger();
    }
    qryCountryFlag.SetParam(QStringLiteral("CountryId"), countryId);
}

// Joins the parts that are not empty. Country code 49, area 30 and number 12345 give "+49 ", then
// " (30) ", then the number, so two spaces stand before the bracket; without an area the result is
// "+49 12345".
QString TfrmEditNumber::BuildNumberPreview() const
{
    QString countryCode;
    QString area;
    if (FData)
    {
        const TABSTable& numbers = FData->tblNumbersByContact;
        if (numbers.Active() && numbers.CurrentRow() >= 0)
        {
            countryCode =
                numbers.FieldByName(QStringLiteral("number_country_phone_code")).AsString();
            area = numbers.FieldByName(QStringLiteral("calc_phone_code")).AsString();
        }
    }
    // The number comes from the edit and the codes from the row, so typed text shows even without
    // a row.
    const QString number = cdTENumber->text();
    QString result;
    if (!countryCode.isEmpty())
        result = '+' + countryCode + ' ' + result;
    if (!area.isEmpty())
        result = result + ' ' + '(' + area + ')' + ' ';
    if (!number.isEmpty())
        result = result + number;
    return result;
}
