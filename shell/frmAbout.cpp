#include "shell/frmAbout.h"

#include "core/Globals.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString ProductAddress = u"http://www.zentaro.com.cn"_s;
}

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(this))
    , Label2(new QLabel(u"版本:1.0.0"_s, this))
    , CurtButton2(new QPushButton(ProductAddress, this))
    , Label6(new QLabel(u"微信扫一扫，关注公众号"_s, this))
    , Label3(new QLabel(u"微信扫一扫，咨询客服"_s, this))
    , Command1(new QPushButton(u"确定"_s, this))
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"关于"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(5010), twipsToPixels(5730));
    NameControls({{Label1, u"Label1"}, {Label2, u"Label2"}, {CurtButton2, u"CurtButton2"},
        {Label6, u"Label6"}, {Label3, u"Label3"}, {Command1, u"Command1"}});

    auto *title = new QLabel(u"Zentaro合同管理系统(商业版)"_s, this);
    QFont big = title->font();
    big.setPointSize(13);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    Label1->setText(u"本软件受著作权法保护。未经许可，不得复制、传播或用于其他用途。\n"
                    "© Zentaro 软件。保留所有权利。"_s);
    Label1->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    CurtButton2->setFlat(true);
    CurtButton2->setCursor(Qt::PointingHandCursor);
    CurtButton2->setStyleSheet(
        u"QPushButton { color: blue; font-family: '宋体'; font-size: 9pt; border: none; }"_s);

    // The contact codes are placeholders of the publisher's own pictures.
    auto code = [this](QLabel *caption) -> QWidget * {
        auto *box = new QWidget(this);
        auto *v = new QVBoxLayout(box);
        auto *picture = new QLabel(box);
        picture->setFixedSize(96, 96);
        picture->setStyleSheet(u"background: white; border: 1px solid #999;"_s);
        v->addWidget(picture, 0, Qt::AlignHCenter);
        v->addWidget(caption, 0, Qt::AlignHCenter);
        return box;
    };
    auto *codes = new QHBoxLayout;
    codes->addWidget(code(Label6));
    codes->addWidget(code(Label3));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    layout->addWidget(CurtButton2, 0, Qt::AlignHCenter);
    layout->addLayout(codes);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);

    connect(CurtButton2, &QPushButton::clicked, this, &frmAbout::CurtButton2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    Form_Load();
}

void frmAbout::Form_Load()
{
    Label2->setText(u"版本号:"_s + QString::fromUtf16(VersionText));
}

void frmAbout::CurtButton2_Click()
{
    OpenWithAssociated(CurtButton2->text());
}
