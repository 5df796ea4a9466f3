/*
 * Shows a small window for a running database operation, with a picture, a title, a message, a bar
 * and an optional Cancel button. The constructor draws the pictures and stacks them in one place;
 * each showing runs FormShow, which reveals the one that fits and starts the panel. Messages,
 * limits and steps then go through TProgressPanel. Limits must be set after the window is shown,
 * since showing resets the bar. Cancel only records the wish, which the operation has to ask for.
 */
#include "TfrmDBOperationProgress.h"

#include "TProgressPanel.h"

#include "uZubUtilGui.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace
{
// The labels take this size as well, so pictures appear unscaled. The coordinates in
// OperationPicture are worked out for it and do not follow a change.
const QSize kImageSize(140, 131);

// Both strokes of the head start at the tip aTo, are 12 long and lean 30 degrees to either side of
// the line back to aFrom. For an arrow pointing down that line has angle 90, so the strokes lie at
// 120 and 60 degrees.
void DrawArrow(QPainter& aPainter, QPointF aFrom, QPointF aTo)
{
    aPainter.drawLine(aFrom, aTo);
    const QLineF shaft(aTo, aFrom);
    for (const qreal turn : {30.0, -30.0})
    {
        QLineF head(aTo, aFrom);
        head.setLength(12);
        head.setAngle(shaft.angle() + turn);
        aPainter.drawLine(head);
    }
}

// A database drum with the sign of the operation beside it.
QPixmap OperationPicture(TDBOperation aOperation)
{
    QPixmap picture(kImageSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF drum(14, 22, 70, 88);
    const QColor body(70, 120, 180);
    painter.setPen(QPen(body.darker(140), 2));
    painter.setBrush(body);
    // The body is inset by 10 at top and bottom, half the height of the ellipses, so its edges run
    // through their middles: it spans 32 to 100, with the ellipses centred on those two heights.
    // The lighter lid is drawn last to cover the upper edge.
    painter.drawRect(QRectF(drum.left(), drum.top() + 10, drum.width(), drum.height() - 20));
    painter.drawEllipse(QRectF(drum.left(), drum.bottom() - 20, drum.width(), 20));
    painter.setBrush(body.lighter(140));
    painter.drawEllipse(QRectF(drum.left(), drum.top(), drum.width(), 20));
    painter.setPen(QPen(body.lighter(160), 2));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
    // Starting at 180 and spanning 180 gives the lower half, the front of the drum. The bands'
    // rectangles start at 48 and 74.
    for (int band = 1; band < 3; ++band)
        painter.drawArc(QRectF(drum.left(), drum.top() + band * 26, drum.width(), 20), 180 * 16,
                        180 * 16);

    QColor sign;
    // Neither switch on the operation has a default, so compilers that warn about unhandled
    // enumerators point here when an operation is added.
    switch (aOperation)
    {
    case dboRepair:
        sign = QColor(200, 120, 30);
        break;
    case dboCompact:
        sign = QColor(60, 150, 80);
        break;
    case dboBackup:
    case dboQuickBackup:
        sign = QColor(40, 110, 200);
        break;
    case dboRestore:
        sign = QColor(120, 70, 170);
        break;
    case dboRestoreEmpty:
        sign = QColor(190, 50, 50);
        break;
    case dboCopyTable:
        sign = QColor(90, 90, 90);
        break;
    }
    painter.setPen(QPen(sign, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // To the right of the drum, which ends at x 84, and level with its middle: 22 + 88 / 2 = 66.
    const QPointF centre(108, 66);
    switch (aOperation)
    {
    case dboRepair: // a wrench
    {
        painter.drawLine(centre + QPointF(-14, 18), centre + QPointF(10, -6));
        // The jaw runs from -60 to 240 degrees and leaves a gap of 60 degrees at the bottom, where
        // the handle ends.
        painter.drawArc(QRectF(centre.x() + 2, centre.y() - 24, 20, 20), -60 * 16, 300 * 16);
        break;
    }
    case dboCompact: // arrows pressing together
        // The tips stop 6 above and 6 below the centre, leaving a gap of 12 between the arrows.
        DrawArrow(painter, centre + QPointF(0, -30), centre + QPointF(0, -6));
        DrawArrow(painter, centre + QPointF(0, 30), centre + QPointF(0, 6));
        break;
    case dboBackup:
    case dboQuickBackup: // into the store
        DrawArrow(painter, centre + QPointF(0, -28), centre + QPointF(0, 22));
        break;
    case dboRestore: // back out of it
        DrawArrow(painter, centre + QPointF(0, 22), centre + QPointF(0, -28));
        break;
    case dboRestoreEmpty: // a cross
        painter.drawLine(centre + QPointF(-16, -16), centre + QPointF(16, 16));
        painter.drawLine(centre + QPointF(16, -16), centre + QPointF(-16, 16));
        break;
    case dboCopyTable: // two sheets
        painter.setPen(QPen(sign, 3));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(centre.x() - 16, centre.y() - 22, 24, 30));
        painter.drawRect(QRectF(centre.x() - 6, centre.y() - 10, 24, 30));
        break;
    }
    return picture;
}

// A quick backup has no title of its own and falls through to the empty string.
QString OperationTitle(TDBOperation aOperation)
{
    switch (aOperation)
    {
    case dboRepair:
        return QStringLiteral("Reparing");
    case dboCompact:
        return QStringLiteral("Compacting");
    case dboBackup:
        return QStringLiteral("Backingup");
    case dboRestore:
        return QStringLiteral("Restoring");
    case dboRestoreEmpty:
        return QStringLiteral("Empty DB");
    case dboCopyTable:
        return QStringLiteral("Copying...");
    case dboQuickBackup:
        break;
    }
    return QString();
}
} // namespace

// Without a parent the window belongs to whoever created it. The customised hints ask for a title
// bar only, so no close button is requested.
TfrmDBOperationProgress::TfrmDBOperationProgress(const QString& aMessageText,
                                                 TDBOperation aDBOperation, bool aShowCancel)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FMessageText(aMessageText), FShowCancel(aShowCancel), FDBOperation(aDBOperation)
{
    setObjectName(QStringLiteral("frmDBOperationProgress"));
    setWindowTitle(QStringLiteral("Database Operation in Progress"));
    resize(325, 197);

    cxImgRepair = AddImage("cxImgRepair", dboRepair);
    cxImgCompact = AddImage("cxImgCompact", dboCompact);
    cxImgBackup = AddImage("cxImgBackup", dboBackup);
    cxImgRestore = AddImage("cxImgRestore", dboRestore);
    cxImgCopyTable = AddImage("cxImgCopyTable", dboCopyTable);
    cxImgRestoreEmpty = AddImage("cxImgRestoreEmpty", dboRestoreEmpty);

    // Above the pictures, which reach under the title.
    TProgressPanel::TPlaces places;
    places.Busy = QRect(279, 2, 40, 40);
    // The pictures cover x 0 to 139 and the title starts at 125, an overlap of 15 pixels. Qt
    // stacks later siblings on top, so the panel must be built after the AddImage calls.
    places.Title = QRect(125, 1, 150, 36);
    places.TitlePixelSize = 24;
    places.Message = QRect(146, 64, 173, 66);
    places.Bar = QRect(8, 136, 311, 17);
    places.Cancel = QRect(244, 158, 75, 25);
    FPanel =
        std::make_unique<TProgressPanel>(this, places, "AdvWiiProgressBar2", "aclTitle", QString());
    connect(FPanel->Cancel, &QPushButton::clicked, this,
            &TfrmDBOperationProgress::cxBtnCancelClick);
}

// Defaulted here, where TProgressPanel is a complete type, as deleting it through the unique_ptr
// requires.
TfrmDBOperationProgress::~TfrmDBOperationProgress() = default;

// The label is a child of the window and is deleted with it. It is not hidden here; FormShow sorts
// out which picture is seen.
QLabel* TfrmDBOperationProgress::AddImage(const char* aName, TDBOperation aOperation)
{
    auto* image = new QLabel(this);
    image->setObjectName(QString::fromLatin1(aName));
    image->setGeometry(QRect(QPoint(0, 0), kImageSize));
    image->setPixmap(OperationPicture(aOperation));
    return image;
}

// Runs at each show event, not just the first, so FormShow has to bear being repeated.
void TfrmDBOperationProgress::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    FormShow();
}

void TfrmDBOperationProgress::HideAllImages()
{
    for (QLabel* image :
         {cxImgRepair, cxImgCompact, cxImgBackup, cxImgRestore, cxImgCopyTable, cxImgRestoreEmpty})
        image->hide();
}

// Starts from no picture at all, so at most one is visible even when the window is shown again.
void TfrmDBOperationProgress::FormShow()
{
    HideAllImages();
    QLabel* image = nullptr;
    switch (FDBOperation)
    {
    case dboRepair:
        image = cxImgRepair;
        break;
    case dboCompact:
        image = cxImgCompact;
        break;
    case dboBackup:
        image = cxImgBackup;
        break;
    case dboRestore:
        image = cxImgRestore;
        break;
    case dboRestoreEmpty:
        image = cxImgRestoreEmpty;
        break;
    case dboCopyTable:
        image = cxImgCopyTable;
        break;
    case dboQuickBackup:
        break;
    }
    // A quick backup leaves image null and so shows neither picture nor title, just the message
    // and the bar.
    if (image)
        image->show();
    FPanel->Title->setText(OperationTitle(FDBOperation));
    // Uses the message given to the constructor. UpdateMessage changes only the label, so a
    // repeated showing goes back to the first text.
    FPanel->Start(FMessageText, FShowCancel);
    // Replaces the height set in the constructor; without Cancel the window is 25 pixels lower,
    // the height of the button. Sizing comes before centring, so the position fits the final size.
    resize(width(), FShowCancel ? 212 : 187);
    CenterOnScreen(this);
}

// Neither closes the window nor stops the work. The click arrives only when the event loop is
// turned, and the operation ends early only if its code reads the flag.
void TfrmDBOperationProgress::cxBtnCancelClick()
{
    FCanceled = true;
}

void TfrmDBOperationProgress::SetLimits(int Min, int Max)
{
    FPanel->SetLimits(Min, Max);
}

void TfrmDBOperationProgress::StepTo(int Current)
{
    FPanel->StepTo(Current);
}

void TfrmDBOperationProgress::UpdateMessage(const QString& aMessage)
{
    FPanel->UpdateMessage(aMessage);
}

// Posts the close rather than closing at once, so the caller can still use the window until
// control returns to the event loop. FCanceled is left as it is.
void TfrmDBOperationProgress::DoCancel()
{
    TProgressPanel::PostClose(this);
}

// The window is not modal, so this returns at once and the caller owns the result; letting go of
// the pointer removes the window. show() runs FormShow before returning, so SetLimits may follow
// directly.
std::unique_ptr<TfrmDBOperationProgress>
ShowDBOperationProgress(const QString& aMessageText, TDBOperation aDBOperation, bool aShowCancel)
{
    auto window =
        std::make_unique<TfrmDBOperationProgress>(aMessageText, aDBOperation, aShowCancel);
    window->show();
    return window;
}
