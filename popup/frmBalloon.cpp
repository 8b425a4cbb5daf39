/*
 * Builds a frameless message window, fits it to its text, shapes it with a mask and reports the
 * user's answer to a host object. Sizes are held in twips as doubles and become pixels only when a
 * widget is placed. The layout steps read what earlier ones left behind: label texts come first,
 * then FitToText, then InputLayout or ButtonLayout, and Place last, since it needs the final size.
 * Buttons, close box, Escape and timer all lead to a click method, which tells the host where the
 * style asks for it and then calls Finish.
 */
#include "popup/frmBalloon.h"

#include "popup/Globals.h"
#include "popup/Module.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int Tw = Globals::TwipsPerPixel;
const QColor Pale(255, 255, 225);

int Px(double twips)
{
    return static_cast<int>(std::lround(twips / Tw));
}

// kind indexes the three colour tables and must be 0 to 2: 0 is the resting box, 1 the one under
// the pointer, 2 the pressed one.
QPixmap CloseBoxPicture(int kind)
{
    QPixmap pic(18, 18);
    pic.fill(Pale);
    QPainter p(&pic);
    QColor fill[] = {QColor(250, 248, 235), QColor(255, 150, 40), QColor(215, 110, 20)};
    QColor frame[] = {QColor(200, 195, 180), QColor(230, 120, 20), QColor(180, 90, 10)};
    QColor cross[] = {QColor(120, 100, 80), QColor(255, 255, 255), QColor(255, 235, 210)};
    p.fillRect(1, 1, 16, 16, fill[kind]);
    p.setPen(frame[kind]);
    p.drawRect(1, 1, 15, 15);
    p.setPen(QPen(cross[kind], 2));
    p.drawLine(5, 5, 12, 12);
    p.drawLine(12, 5, 5, 12);
    return pic;
}

QPushButton *MakeButton(QWidget *parent, const char16_t *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setStyleSheet(
        u"QPushButton { background: #FFFFE1; border: 1px solid #8a8a70; border-radius: 2px; }"
        "QPushButton:hover { background: #FFF5C0; }"
        "QPushButton:pressed { background: #EFE6B0; }"
        "QPushButton:focus { border: 1px solid #303020; }"_s);
    button->hide();
    return button;
}

} // namespace

frmBalloon::frmBalloon()
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Module::Lock();
    setObjectName(u"frmBalloon"_s);
    setWindowTitle(u"Form1"_s);
    setMouseTracking(true);
    for (int i = 0; i < 3; ++i)
        m_close[i] = CloseBoxPicture(i);
    Globals::SetTopMost(this);

    cmdOK = MakeButton(this, u"cmdOK", u"Ok"_s);
    cmdYes = MakeButton(this, u"cmdYes", u"Yes"_s);
    cmdNo = MakeButton(this, u"cmdNo", u"No"_s);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(u"txtInput"_s);
    txtInput->hide();
    txtInput2 = new QLineEdit(this);
    txtInput2->setObjectName(u"txtInput2"_s);
    txtInput2->hide();
    setTabOrder(cmdOK, cmdYes);
    setTabOrder(cmdYes, cmdNo);
    setTabOrder(cmdNo, txtInput);
    setTabOrder(txtInput, txtInput2);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(u"lblMsg"_s);
    lblMsg->setTextFormat(Qt::PlainText);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont(u"MS Sans Serif"_s);
    titleFont.setPointSizeF(8.25);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    titleFont.setBold(false);
    lblMsg->setFont(titleFont);
    for (QLabel *label : {lblTitle, lblMsg}) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(u"imgIcon"_s);
    imgX = new QLabel(this);
    imgX->setObjectName(u"imgX"_s);
    imgX->setPixmap(m_close[0]);
    imgX->setMouseTracking(true);
    imgX->installEventFilter(this);
    imgX->hide();

    SetTwips(lblTitle, 420, 450, 585, 195);
    SetTwips(lblMsg, 360, 720, 480, 195);
    SetTwips(imgIcon, 120, 420, 240, 240);
    SetTwips(imgX, 2520, 360, 270, 270);
    SetTwips(cmdOK, 2400, 1320, 855, 285);
    SetTwips(cmdYes, 2400, 960, 855, 285);
    SetTwips(cmdNo, 2400, 1680, 855, 285);
    SetTwips(txtInput, 240, 1080, 1815, 285);
    SetTwips(txtInput2, 240, 1440, 1815, 285);
    lblTitle->setText(u"Label1"_s);
    lblMsg->setText(u"Label1"_s);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    connect(Timer1, &QTimer::timeout, this, &frmBalloon::Timer1_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &frmBalloon::cmdOK_Click);
    connect(cmdYes, &QPushButton::clicked, this, &frmBalloon::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmBalloon::cmdNo_Click);

    // Comes after the close box has its twips, which Resize reads: 3600 - 1.5 * 270 - 1 puts its
    // left edge at 3194.
    Resize(3600, 1980);
}

frmBalloon::~frmBalloon()
{
    Module::Unlock();
}

// The window's place is read live from pos(), as the user may drag it, while its size is the exact
// stored one. A control never given to SetTwips yields an empty rectangle.
QRectF frmBalloon::Twips(const QWidget *control) const
{
    if (control == this)
        return {pos().x() * double(Tw), pos().y() * double(Tw), m_width, m_height};
    return m_twips.value(control);
}

void frmBalloon::SetTwips(QWidget *control, double left, double top, double width, double height)
{
    // The unrounded values are kept, so repeated layout steps do not add up pixel rounding.
    m_twips[control] = QRectF(left, top, width, height);
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void frmBalloon::SetLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    // Line breaks in the text count towards the height. The label's font must be set before this;
    // its left and top stay as they are.
    const QSize size = label->fontMetrics().size(0, text);
    const QRectF r = Twips(label);
    SetTwips(label, r.left(), r.top(), double(size.width()) * Tw, double(size.height()) * Tw);
}

QPixmap frmBalloon::StockIcon(int index)
{
    QStyle::StandardPixmap kind = index == 1 ? QStyle::SP_MessageBoxCritical
        : index == 3                         ? QStyle::SP_MessageBoxWarning
                                             : QStyle::SP_MessageBoxInformation;
    return QApplication::style()->standardIcon(kind).pixmap(16, 16);
}

void frmBalloon::Resize(double width, double height)
{
    if (width < 3000)
        width = 3000;
    m_width = width;
    m_height = height;
    resize(Px(width), Px(height));
    const QRectF x = Twips(imgX);
    SetTwips(imgX, width - 1.5 * x.width() - 1, x.top(), x.width(), x.height());
    MakeBalloonRegion();
    Globals::SetTopMost(this);
    update();
}

void frmBalloon::Move(double left, double top)
{
    move(Px(left), Px(top));
}

void frmBalloon::FitToText()
{
    const QRectF t = Twips(lblTitle);
    const QRectF m = Twips(lblMsg);
    // The further right edge wins, and the title's height plays no part. With the constructor's
    // label sizes 420 + 585 beats 360 + 480, so 1005 + 240 gives 1245, which Resize raises to
    // 3000; the height is 720 + 195 + 180 = 1095.
    const double width = std::max(t.left() + t.width(), m.left() + m.width()) + 240;
    Resize(width, m.top() + m.height() + 180);
}

void frmBalloon::InputLayout(int intBoxes)
{
    // Adds a column for the buttons at the right, so a second call would widen the window again.
    // From 3000 by 1095 the width becomes 3855, and the first box starts at 720 + 195 + 100 =
    // 1015.
    Resize(m_width + Twips(cmdOK).width(), m_height);
    // This caption is also the text that cmdNo_Click sends to the host.
    cmdNo->setText(u"Cancel"_s);
    txtInput2->setVisible(intBoxes != 1);
    txtInput->setVisible(true);
    const QRectF m = Twips(lblMsg);
    const double top = m.top() + m.height() + 100;
    SetTwips(txtInput, 240, top, m_width - 430, Twips(txtInput).height());
    const QRectF second = Twips(txtInput2);
    SetTwips(txtInput2, 240, second.top(), m_width - 430, second.height());
    Resize(m_width, top + 450);
    const QRectF ok = Twips(cmdOK);
    cmdOK->setVisible(true);
    SetTwips(cmdOK, m_width - 1050, 480, ok.width(), ok.height());
    const QRectF no = Twips(cmdNo);
    cmdNo->setVisible(true);
    SetTwips(cmdNo, m_width - 1050, 840, no.width(), no.height());
    // Below a short message the first box would run under Cancel, hiding
    // the end of what is typed: there it ends short of the buttons.
    const QRectF box = Twips(txtInput);
    const QRectF cancel = Twips(cmdNo);
    // In the same example the box spans 1015 to 1300 and Cancel 840 to 1125, so they overlap: the
    // box shrinks to 2805 - 120 - 240 = 2445 and ends 120 twips before Cancel.
    if (box.top() < cancel.bottom() && cancel.top() < box.bottom())
        SetTwips(txtInput, 240, box.top(), cancel.left() - 120 - 240, box.height());
    if (intBoxes == 2) {
        SetTwips(txtInput2, 240, top + 430, m_width - 430, second.height());
        Resize(m_width, top + 430 + 420);
    }
}

void frmBalloon::ButtonLayout(bool anyButton)
{
    if (anyButton)
        Resize(m_width, m_height + 600);
    // OK is centred at half the width, Yes at a quarter and No at three quarters, in whole twips.
    // At width 3000 with buttons of 855 the left edges are 1500 - 427 = 1073, then 323 and 1823.
    // Showing the buttons is left to the caller.
    const auto R = [](double v) { return static_cast<long>(std::nearbyint(v)); };
    const long width = R(m_width);
    const double top = m_height - 570;
    const QRectF ok = Twips(cmdOK), yes = Twips(cmdYes), no = Twips(cmdNo);
    SetTwips(cmdOK, double(width / 2 - R(ok.width()) / 2), top, ok.width(), ok.height());
    SetTwips(cmdYes, double(width / 4 - R(yes.width()) / 2), top, yes.width(), yes.height());
    SetTwips(cmdNo, double((width / 4) * 3 - R(no.width()) / 2), top, no.width(), no.height());
}

void frmBalloon::Place(int x, int y)
{
    // Held in 32 bits, so an anchor on a large or second screen still places.
    const qint64 leftCandidate = qint64(x) * Tw - 240;
    const qint64 topCandidate = qint64(y) * Tw;
    const QRect screen = Globals::ScreenAt(QPoint(x, y));
    const double right = double(screen.x() + screen.width()) * Tw;
    const double bottom = double(screen.y() + screen.height()) * Tw;
    // Only the right and bottom edges are guarded. With the screen's right edge at 28800 twips, a
    // width of 3000 and a candidate of 27000, 28750 is less than 30000, so the window moves to
    // 25750.
    const double left
        = right - 50 < leftCandidate + m_width ? right - m_width - 50 : double(leftCandidate);
    const double top
        = bottom - 420 < topCandidate + m_height ? bottom - m_height - 420 : double(topCandidate);
    Move(left, top);
}

// Both ends of a span are included. Rows 0 to 18 form the tail, a triangle from column 16 that
// widens by one pixel a row; row 19 opens the body with its rounded corners. For W = 200 row 18 is
// 16 to 34, row 19 is 5 to 194 and a middle row 0 to 199. The top rows are tested first, so they
// win when H is small.
std::vector<std::pair<int, int>> frmBalloon::RegionRows(int W, int H)
{
    std::vector<std::pair<int, int>> rows(static_cast<std::size_t>(std::max(H, 0)));
    for (int y = 0; y < H; ++y) {
        std::pair<int, int> span {0, W - 1};
        if (y <= 18)
            span = {16, 16 + y};
        else if (y == 19 || y == H - 1)
            span = {5, W - 6};
        else if (y == 20 || y == H - 2)
            span = {3, W - 4};
        else if (y == 21 || y == H - 3)
            span = {2, W - 3};
        else if (y <= 23 || y >= H - 5)
            span = {1, W - 2};
        rows[static_cast<std::size_t>(y)] = span;
    }
    return rows;
}

void frmBalloon::MakeBalloonRegion()
{
    // Rounded just as Px rounds for resize(), so the mask and the outline in paintEvent work from
    // the same rows.
    const int W = static_cast<int>(std::lround(m_width / Tw));
    const int H = static_cast<int>(std::lround(m_height / Tw));
    QRegion region;
    const auto rows = RegionRows(W, H);
    for (int y = 0; y < H; ++y) {
        const auto [a, b] = rows[static_cast<std::size_t>(y)];
        region += QRect(a, y, b - a + 1, 1);
    }
    setMask(region);
}

void frmBalloon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Pale);
    // The black outline follows the edge of the region row by row: both ends
    // of every row, and whatever part of a row its neighbour does not cover.
    const int W = width(), H = height();
    const auto rows = RegionRows(W, H);
    p.setPen(Qt::black);
    for (int y = 0; y < H; ++y) {
        const auto [a, b] = rows[static_cast<std::size_t>(y)];
        p.drawPoint(a, y);
        p.drawPoint(b, y);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= H) {
                p.drawLine(a, y, b, y);
                continue;
            }
            const auto [na, nb] = rows[static_cast<std::size_t>(ny)];
            // For W = 200, row 19 (5 to 194) beside row 18 (16 to 34) gets lines from 5 to 15 and
            // from 35 to 194, which leaves the joint between tail and body open. min and max keep
            // a line inside its own row.
            if (a < na)
                p.drawLine(a, y, std::min(b, na - 1), y);
            if (b > nb)
                p.drawLine(std::max(a, nb + 1), y, b, y);
        }
    }
}

void frmBalloon::CallHost(const char *method, const QString &text)
{
    QObject *host = objHost.data();
    if (!host)
        return;
    // The host must expose a slot or invokable method that takes exactly one QString; a host
    // without it is passed over.
    const QByteArray signature = QByteArray(method) + "(QString)";
    if (host->metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    // A direct call runs the host's method before this returns, so the host has its answer before
    // the balloon closes.
    try {
        QMetaObject::invokeMethod(host, method, Qt::DirectConnection, Q_ARG(QString, text));
    } catch (...) {
        // An error raised by the host is its own affair; the balloon closes all the same.
    }
}

void frmBalloon::Finish()
{
    // Set before close(), so code run by the closing already sees the balloon as answered.
    // Stopping the timer keeps it from sending a second answer.
    m_answered = true;
    Timer1->stop();
    close();
}

void frmBalloon::cmdOK_Click()
{
    if (stStyle == u"Balloon"_s) {
        CallHost("MsgBack", cmdOK->text());
    } else if (stStyle == u"Input"_s) {
        // An empty box that is in use keeps the balloon open without telling the host.
        if (txtInput->text().isEmpty())
            return;
        if (!txtInput2->isHidden() && txtInput2->text().isEmpty())
            return;
        const QString second = txtInput2->isHidden() ? QString() : txtInput2->text();
        // With one box the text goes out with a trailing comma: "Ann" is sent as "Ann,", and with
        // "42" in the second box as "Ann,42".
        CallHost("InputBack", txtInput->text() + u","_s + second);
    }
    Finish();
}

void frmBalloon::cmdYes_Click()
{
    CallHost("MsgBack", cmdYes->text());
    Finish();
}

void frmBalloon::cmdNo_Click()
{
    if (stStyle == u"Balloon"_s)
        CallHost("MsgBack", cmdNo->text());
    else if (stStyle == u"Input"_s)
        CallHost("InputBack", cmdNo->text());
    Finish();
}

void frmBalloon::imgX_Click()
{
    // Sent through MsgBack whatever the style, so a host that shows input boxes needs that method
    // too to learn of a dismissal.
    CallHost("MsgBack", u"MiscEv"_s);
    Finish();
}

void frmBalloon::Timer1_Timer()
{
    imgX_Click();
}

void frmBalloon::keyPressEvent(QKeyEvent *event)
{
    // Escape closes every balloon as its close box does, so a modal one can
    // never keep its host waiting; Enter has no meaning of its own.
    if (event->key() == Qt::Key_Escape) {
        imgX_Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void frmBalloon::mouseMoveEvent(QMouseEvent *event)
{
    imgX->setPixmap(m_close[0]);
    QDialog::mouseMoveEvent(event);
}

void frmBalloon::mousePressEvent(QMouseEvent *event)
{
    // There is no title bar, so the bare parts of the window serve for dragging. windowHandle() is
    // null until the native window exists.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())
        && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}

bool frmBalloon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgX) {
        const auto *me = dynamic_cast<QMouseEvent *>(event);
        if (!me)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton)
                imgX->setPixmap(m_close[2]);
            return true;
        case QEvent::MouseMove:
            imgX->setPixmap(m_close[(me->buttons() & Qt::LeftButton) ? 2 : 1]);
            return true;
        case QEvent::MouseButtonRelease:
            imgX->setPixmap(m_close[1]);
            // A release counts as a click only inside the box, so moving off it before letting go
            // cancels.
            if (me->button() == Qt::LeftButton && imgX->rect().contains(me->position().toPoint()))
                imgX_Click();
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        imgX->setPixmap(m_close[0]);
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Pressing on a label does nothing, and in particular starts no drag.
        return true;
    }
    return false;
}
