/*
 * Shows a notice that grows upward, stays for its display time and shrinks away again. Display
 * takes the next slot from a counter shared by the notices, fills the labels, paints the gradient
 * and runs SlideOpen, which starts the timer once the window is fully open. The timer, or a click
 * on the title or on Label2, leads to SlideClose and then Unload, which schedules the object's
 * deletion, so a notice must live on the heap. Both slides give way to events between steps and
 * check after each turn whether they may go on.
 */
#include "popup/frmSlideNotice.h"

#include "popup/Globals.h"
#include "popup/Module.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int Tw = Globals::TwipsPerPixel;
// The window's own frame, as wide as a fixed dialog frame.
constexpr int FramePixels = 3;
// The picture box's sunken border.
constexpr int PicBorder = 2;
constexpr int PicWidth = 225;
constexpr int PicHeight = 145;

int Px(double twips)
{
    return static_cast<int>(std::lround(twips / Tw));
}

// Labels take "&" as the marker of an access key: it is not shown and the
// next character is underlined; "&&" shows one ampersand.
QString AccessKeyText(const QString &text)
{
    // Each character is escaped, as the labels show rich text. "R&&D &Now" appears as R&D Now with
    // the N underlined; a single "&" at the very end has no partner and is shown itself.
    QString html;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch = text.at(i);
        bool underline = false;
        if (ch == u"&"_s && i + 1 < text.size()) {
            ++i;
            ch = text.at(i);
            underline = ch != u"&"_s;
        }
        ch = ch == u"\n"_s ? u"<br>"_s : ch.toHtmlEscaped();
        html += underline ? u"<u>"_s + ch + u"</u>"_s : ch;
    }
    return html;
}

QPixmap ClosePicture(int w, int h, bool hover)
{
    QPixmap pic(w, h);
    pic.fill(hover ? QColor(255, 255, 255) : QColor(220, 232, 245));
    QPainter p(&pic);
    p.setPen(hover ? QColor(150, 190, 230) : QColor(120, 140, 170));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(QPen(hover ? QColor(0, 100, 180) : QColor(40, 60, 90), 1));
    p.drawLine(3, 3, w - 4, h - 4);
    p.drawLine(w - 4, 3, 3, h - 4);
    return pic;
}

QLabel *MakeLabel(QWidget *parent, const char16_t *name, int left, int top, int width, int height)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromUtf16(name));
    label->setGeometry(PicBorder + left / Tw, PicBorder + top / Tw, width / Tw, height / Tw);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(u"color: white; background: transparent;"_s);
    label->setMouseTracking(true);
    return label;
}

// Draws the notice's background from a pixmap it only refers to, so what Display later paints into
// that pixmap appears at the next repaint. The pixmap must therefore stay alive as long as the box
// can paint.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget *parent, const QPixmap &picture)
        : QWidget(parent)
        , m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 73, 133));
        p.drawPixmap(PicBorder, PicBorder, m_picture);
        // A sunken single border, as the picture box draws it.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(1, 1, width() - 2, 1);
        p.drawLine(1, 1, 1, height() - 2);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(1, height() - 2, width() - 2, height() - 2);
        p.drawLine(width() - 2, 1, width() - 2, height() - 2);
        // The separator under the title.
        p.setPen(QColor(192, 192, 192));
        p.drawLine(PicBorder + 120 / Tw, PicBorder + 600 / Tw, PicBorder + 3240 / Tw,
            PicBorder + 600 / Tw);
    }

private:
    const QPixmap &m_picture;
};

} // namespace

frmSlideNotice::frmSlideNotice()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus)
{
    Module::Lock();
    setObjectName(u"frmSlideNotice"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font(u"MS Sans Serif"_s);
    font.setPointSizeF(9.75);
    setFont(font);
    Globals::SetTopMost(this);

    // Smaller than the box by the border on both sides, 221 by 141. The plain fill gives early
    // paints defined pixels, since the gradient is drawn only after show().
    m_picture = QPixmap(PicWidth - 2 * PicBorder, PicHeight - 2 * PicBorder);
    m_picture.fill(QColor(0, 73, 133));
    m_closeNormal = ClosePicture(13, 12, false);
    m_closeHover = ClosePicture(12, 12, true);

    picBackground = new PictureBox(this, m_picture);
    picBackground->setObjectName(u"picBackground"_s);
    // The box keeps its full size at the top of the window, so a lower window just cuts off its
    // bottom and the slide needs no new layout.
    picBackground->setGeometry(FramePixels, FramePixels, PicWidth, PicHeight);
    picBackground->setMouseTracking(true);
    QFont picFont(u"MS Sans Serif"_s);
    picFont.setPointSizeF(8.25);
    picBackground->setFont(picFont);
    picBackground->installEventFilter(this);

    QFont song(u"宋体"_s);
    song.setBold(true);
    song.setPointSizeF(10.5);
    lblAlert = MakeLabel(picBackground, u"lblAlert", 120, 300, 3135, 255);
    lblAlert->setFont(song);
    lblAlert->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAlert->setWordWrap(true);
    lblAlert->setTextFormat(Qt::RichText);

    Label1 = MakeLabel(picBackground, u"Label1", 120, 720, 3015, 975);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::RichText);

    song.setPointSizeF(9);
    Label4 = MakeLabel(picBackground, u"Label4", 120, 1800, 1455, 255);
    Label4->setFont(song);
    Label4->setText(u"Zentaro资讯"_s);
    // Kept hidden: it only holds the address that the title and Label2 open.
    Label3 = MakeLabel(picBackground, u"Label3", 120, 1800, 735, 255);
    Label3->hide();
    Label2 = MakeLabel(picBackground, u"Label2", 2040, 1800, 1095, 255);
    Label2->setFont(song);
    Label2->setText(u"点击查看>>"_s);

    Image1 = new QLabel(picBackground);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(PicBorder + 3045 / Tw, PicBorder + 45 / Tw, 13, 12);
    Image1->setPixmap(m_closeNormal);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);

    for (QLabel *label : {lblAlert, Label2, Label4, Image1}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

    tmrAlert = new QTimer(this);
    tmrAlert->setObjectName(u"tmrAlert"_s);
    connect(tmrAlert, &QTimer::timeout, this, &frmSlideNotice::tmrAlert_Timer);
}

frmSlideNotice::~frmSlideNotice()
{
    Module::Unlock();
}

QString frmSlideNotice::SupplierAddress()
{
    // The publisher's address, the same the main program's about box shows.
    return u"http://www.zentaro.com.cn"_s;
}

void frmSlideNotice::Display(const QString &MessageText, const QString &MessageContent,
    const QString &MessageUrl, std::int32_t Duration, std::int32_t Sound)
{
    // The reference writes back to the shared counter, which runs from 1 to 4: 0 gives 1, 3 gives
    // 4, and 4 goes back to 1.
    std::int16_t &last = Globals::LastSlot();
    last = static_cast<std::int16_t>(last + 1 >= 5 ? 1 : last + 1);
    Slot = last;

    lblAlert->setText(AccessKeyText(MessageText));
    Label1->setText(AccessKeyText(MessageContent));
    Label3->setText(MessageUrl);

    // The display timer takes 0 to 65,535 ms; a notice that cannot keep its
    // time is not shown at all rather than left loaded and invisible.
    if (Duration < 0 || Duration > 65535) {
        Unload();
        return;
    }
    // Only set here; SlideOpen starts the timer, so the display time counts from the fully open
    // state.
    tmrAlert->setInterval(Duration);
    tmrAlert->setSingleShot(true);

    const QSize screen = Globals::FullScreenExtent();
    const double borderWidth = 2 * FramePixels * Tw;
    m_borderHeight = 2 * FramePixels * Tw;
    Height = 90;
    Width = PicWidth * Tw + borderWidth;
    Left = double(Tw) * screen.width() - Width - 200;
    // Each slot starts one full notice height above the one before, so slot 3 lies two heights
    // above slot 1.
    Top = double(Tw) * screen.height() - (PicHeight * Tw + m_borderHeight) * (Slot - 1) + 200;
    ApplyGeometry();
    show();

    // A number that names no clip plays nothing; the notice goes on opening.
    Globals::PlayResSound(Sound);

    if (!m_gradient)
        m_gradient = std::make_unique<CGradient>();
    m_gradient->setAngle(-100);
    // Red sits in the lowest byte, then green, then blue: 73 * 256 + 133 * 65536 is 8734976, the
    // same dark blue as the plain fill.
    m_gradient->setColor1(0 + 73 * 256 + 133 * 65536);
    m_gradient->setColor2(0 + 155 * 256 + 206 * 65536);
    m_gradient->Draw(m_picture);
    picBackground->update();

    // Stays last: events run during the slide and the notice may be gone when this returns, so no
    // member may be touched after it.
    SlideOpen();
}

void frmSlideNotice::ApplyGeometry()
{
    // Top and bottom are rounded on their own, so the bottom edge stays put
    // while the height steps by fractions of a pixel.
    const int top = Px(Top);
    // Both slides change Top and Height by opposite amounts, so their sum, and with it the bottom
    // pixel, does not move.
    const int bottom = Px(Top + Height);
    setGeometry(Px(Left), top, Px(Width), std::max(1, bottom - top));
}

void frmSlideNotice::SlideOpen()
{
    // Turns null if the notice is deleted during an event turn, so it is tested before m_closing,
    // which could no longer be read then.
    QPointer<frmSlideNotice> self(this);
    const double target = PicHeight * Tw + m_borderHeight;
    while (std::lround(target) > std::lround(Height)) {
        Globals::EventTurn();
        if (!self || m_closing)
            return;
        // The last step is cut to fit: 4 twips short of the target it adds 4, not 10.
        const double newHeight = std::min(Height + 10, target);
        Top -= newHeight - Height;
        Height = newHeight;
        ApplyGeometry();
    }
    // A display time of 0 never runs out; the notice stays until a link closes it.
    if (tmrAlert->interval() > 0)
        tmrAlert->start();
}

void frmSlideNotice::SlideClose()
{
    // A click or the timer can arrive while the slide is running; only the first call goes on.
    if (m_closing)
        return;
    m_closing = true;
    tmrAlert->stop();
    QPointer<frmSlideNotice> self(this);
    // Shrinks by 5 twips a turn, half the opening step, until at most 120 are left. The loop tests
    // m_unloaded and not m_closing, which this method has set itself.
    while (std::lround(Height) > 120) {
        Globals::EventTurn();
        if (!self || m_unloaded)
            return;
        Height -= 5;
        Top += 5;
        ApplyGeometry();
    }
    // Only the holder of the latest slot resets the counter, which makes the next notice start at
    // slot 1; an older one leaves the sequence alone.
    if (Globals::LastSlot() == Slot)
        Globals::LastSlot() = 0;
    Unload();
}

void frmSlideNotice::Unload()
{
    // May be called more than once. The flags go up first, so a slide still on the stack stops
    // after its event turn, and deleteLater() puts the deletion off until the event loop handles
    // it.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_closing = true;
    tmrAlert->stop();
    hide();
    m_gradient.reset();
    objHost = nullptr;
    deleteLater();
}

void frmSlideNotice::tmrAlert_Timer()
{
    tmrAlert->stop();
    SlideClose();
}

void frmSlideNotice::lblAlert_Click()
{
    Globals::OpenAddress(Label3->text());
    SlideClose();
}

void frmSlideNotice::Label2_Click()
{
    Globals::OpenAddress(Label3->text());
    SlideClose();
}

void frmSlideNotice::Label4_Click()
{
    // Unlike the title and Label2, this link leaves the notice open.
    Globals::OpenAddress(SupplierAddress());
}

void frmSlideNotice::Image1_Click()
{
    if (Globals::LastSlot() == Slot)
        Globals::LastSlot() = 0;
    // Hiding leaves the timer running, or lets an unfinished slide go on to start it; its timeout
    // then unloads the hidden notice.
    hide();
    // Without a display time nothing would ever unload the hidden notice.
    if (tmrAlert->interval() == 0)
        Unload();
}

void frmSlideNotice::SetUnderline(QLabel *label, bool on)
{
    QFont f = label->font();
    if (f.underline() != on) {
        f.setUnderline(on);
        label->setFont(f);
    }
}

bool frmSlideNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() != Qt::LeftButton || !w || !w->rect().contains(me->position().toPoint()))
            return false;
        if (watched == lblAlert)
            lblAlert_Click();
        else if (watched == Label2)
            Label2_Click();
        else if (watched == Label4)
            Label4_Click();
        else if (watched == Image1)
            Image1_Click();
        return watched != picBackground;
    }
    if (event->type() == QEvent::MouseMove) {
        // The pointer meets the background after leaving a link, so a move there clears the hover
        // looks.
        if (watched == picBackground) {
            for (QLabel *label : {lblAlert, Label2, Label4})
                SetUnderline(label, false);
            Image1->setPixmap(m_closeNormal);
        } else if (watched == Image1) {
            Image1->setPixmap(m_closeHover);
        } else if (auto *label = qobject_cast<QLabel *>(watched)) {
            SetUnderline(label, true);
        }
    }
    return false;
}

void frmSlideNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Once the notice is fully open, three pixels of this stay visible around picBackground as its
    // frame.
    p.fillRect(rect(), QColor(212, 208, 200));
    p.setPen(QColor(255, 255, 255));
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
    p.setPen(QColor(64, 64, 64));
    p.drawRect(0, 0, width() - 1, height() - 1);
}
