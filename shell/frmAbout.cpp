#include "shell/frmAbout.h"

#include "core/Globals.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString ProductAddress = u"http://www.zentaro.com.cn"_s;

// In pixels; used for both the painted band and the title's height, so the two change together.
constexpr int BannerHeight = 64;

// A square contact code of the publisher's: the three corner marks of a
// scannable code around a pattern made from the seed, so each code looks its own.
QPixmap contactCode(quint32 seed)
{
    // With a margin of 2 modules on each side, the picture measures (25 + 4) * 4 = 116 pixels
    // square.
    constexpr int modules = 25;
    constexpr int scale = 4;
    constexpr int quiet = 2;
    QImage image(
        (modules + 2 * quiet) * scale, (modules + 2 * quiet) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Takes module coordinates and adds the white margin itself: module (0, 0) is drawn at pixel
    // (8, 8).
    const auto module
        = [&](int x, int y) { p.drawRect((x + quiet) * scale, (y + quiet) * scale, scale, scale); };
    // Keeps 8 modules free at three corners: 7 for the mark and 1 that stays white to set it off
    // from the pattern.
    const auto inCorner = [](int x, int y) {
        return (x < 8 && y < 8) || (x >= modules - 8 && y < 8) || (x < 8 && y >= modules - 8);
    };
    // The shifts and exclusive-ors below turn 0 into 0 forever, which would leave the pattern
    // blank, so a zero seed is replaced by 1.
    quint32 state = seed ? seed : 1;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The state advances for every cell, including those in the corners, so a cell's
            // colour depends only on the seed and its position.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            if (!inCorner(x, y) && (state & 1))
                module(x, y);
        }
    }
    for (const QPoint &corner : {QPoint(0, 0), QPoint(modules - 7, 0), QPoint(0, modules - 7)}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // A mark is a 7 by 7 frame one module thick around a solid 3 by 3 centre; the
                // cells between them are left white.
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                if (ring || centre)
                    module(corner.x() + x, corner.y() + y);
            }
        }
    }
    return QPixmap::fromImage(image);
}
} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(this))
    , Label2(new QLabel(u"版本:1.0.0"_s, this))
    , CurtButton2(new QPushButton(ProductAddress, this))
    , Label6(new QLabel(u"微信扫一扫，关注公众号"_s, this))
    , Label3(new QLabel(u"微信扫一扫，咨询客服"_s, this))
    , Command1(new QPushButton(u"确定"_s, this))
    , Image3(new QLabel(this))
    , Image2(new QLabel(this))
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"关于"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(5010), twipsToPixels(5730));
    NameControls({{Label1, u"Label1"}, {Label2, u"Label2"}, {CurtButton2, u"CurtButton2"},
        {Label6, u"Label6"}, {Label3, u"Label3"}, {Command1, u"Command1"}, {Image3, u"Image3"},
        {Image2, u"Image2"}});

    auto *title = new QLabel(u"Zentaro合同管理系统(商业版)"_s, this);
    QFont big = title->font();
    big.setPointSize(13);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // With the layout's top margin of 6, the title spans 6 to 58 pixels and so stays inside the
    // 64-pixel band. Its white text would be hard to read on the light page below.
    title->setFixedHeight(BannerHeight - 12);
    title->setStyleSheet(u"color: white;"_s);
    Label1->setText(u"本软件受著作权法保护。未经许可，不得复制、传播或用于其他用途。\n"
                    "© Zentaro 软件。保留所有权利。"_s);
    Label1->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    CurtButton2->setFlat(true);
    CurtButton2->setCursor(Qt::PointingHandCursor);
    CurtButton2->setStyleSheet(
        u"QPushButton { color: blue; font-family: '宋体'; font-size: 9pt; border: none; }"_s);

    auto code = [this](QLabel *picture, QLabel *caption, quint32 seed) -> QWidget * {
        auto *box = new QWidget(this);
        auto *v = new QVBoxLayout(box);
        // The picture and its caption start out as children of the dialog; adding them to this
        // layout moves them into the box, which then places them as one column.
        picture->setPixmap(contactCode(seed));
        picture->setStyleSheet(u"border: 1px solid #999;"_s);
        v->addWidget(picture, 0, Qt::AlignHCenter);
        v->addWidget(caption, 0, Qt::AlignHCenter);
        return box;
    };
    auto *codes = new QHBoxLayout;
    codes->addWidget(code(Image3, Label6, 0x5A17u));
    codes->addWidget(code(Image2, Label3, 0xC0DEu));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 12);
    layout->addWidget(title);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    layout->addWidget(CurtButton2, 0, Qt::AlignHCenter);
    layout->addLayout(codes);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);

    // Enter closes the box through "确定", wherever the focus is; the web
    // link opens only when it is clicked or pressed with the space bar.
    CurtButton2->setAutoDefault(false);
    Command1->setDefault(true);
    Command1->setFocus();

    connect(CurtButton2, &QPushButton::clicked, this, &frmAbout::CurtButton2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    Form_Load();
}

// The background picture: the product's blue band behind the title over a
// light page, as on the login window.
void frmAbout::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QLinearGradient page(0, 0, 0, height());
    page.setColorAt(0, QColor(0xf4, 0xf7, 0xfc));
    page.setColorAt(1, QColor(0xdd, 0xe6, 0xf3));
    p.fillRect(rect(), page);
    // The gradient runs from the band's top left to its bottom right corner, so in this wide, low
    // band the shade changes mostly from left to right.
    QLinearGradient band(0, 0, width(), BannerHeight);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x3a, 0x78, 0xc2));
    p.fillRect(QRect(0, 0, width(), BannerHeight), band);
    QDialog::paintEvent(event);
}

void frmAbout::Form_Load()
{
    // Replaces the placeholder text from the constructor, so the number shown comes from
    // VersionText alone.
    Label2->setText(u"版本号:"_s + QString::fromUtf16(VersionText));
}

void frmAbout::CurtButton2_Click()
{
    // The caption doubles as the target, so changing the button's text also changes what is
    // opened.
    OpenWithAssociated(CurtButton2->text());
}
