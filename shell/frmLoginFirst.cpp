/*
 * Collects the five company details in a modal dialog and keeps them in section "soft" of sys.ini.
 * The constructor builds the controls and fills them from the file; nothing is written until the
 * confirm button's handler has checked all five texts. That handler saves the values and then sets
 * "logincount", the key the main window reads at load to decide whether to ask again. Open joins
 * these steps for callers and reduces the outcome to saved or not saved.
 */
#include "shell/frmLoginFirst.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/common/Settings.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The platform's numeric test: a number with an optional sign and decimal
// point, blanks around it allowed; never an empty text.
bool isNumeric(const QString &text)
{
    // Built once and reused by later calls. "12", "-3.5", "5." and " .5 " match; "", "." and "1e5"
    // do not, as a digit is required and exponents are not covered.
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"_s);
    return number.match(text).hasMatch();
}

} // namespace

// m_iniFile is set in the initializer list because Form_Load, called at the end of the body,
// already reads from it. The boxes start as children of the dialog and move into the group box
// when the form layout takes them.
frmLoginFirst::frmLoginFirst(QWidget *parent)
    : QDialog(parent)
    , Text1(new QLineEdit(this))
    , Text2(new QLineEdit(this))
    , Text3(new QLineEdit(this))
    , Text4(new QLineEdit(this))
    , Text5(new QLineEdit(this))
    , CurtButton2(new QPushButton(u"确定"_s, this))
    , CurtButton3(new QPushButton(u"退出"_s, this))
    , m_iniFile(AppFolder::sysIni())
{
    setObjectName(u"frmLoginFirst"_s);
    setWindowTitle(u"设置公司信息"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Text1, u"Text1"}, {Text2, u"Text2"}, {Text3, u"Text3"}, {Text4, u"Text4"},
        {Text5, u"Text5"}, {CurtButton2, u"CurtButton2"}, {CurtButton3, u"CurtButton3"}});
    for (QPushButton *b : {CurtButton2, CurtButton3}) {
        // In a QDialog a push button is auto-default unless told otherwise, and Return in a text
        // box would then press it and submit a half-filled form.
        b->setAutoDefault(false);
        b->setStyleSheet(
            u"QPushButton { font-family: '宋体'; font-size: 9pt; padding: 4px 18px; }"_s);
    }

    auto *top = new QLabel(this);
    top->setFixedHeight(48);
    top->setStyleSheet(u"background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1f4e8c, "
                       "stop:1 #7fa7d9); color: white; font-size: 14pt; font-weight: bold; "
                       "padding-left: 16px;"_s);
    top->setText(u"Zentaro合同管理系统"_s);

    auto *frame = new QGroupBox(u"单位信息(首次运行会出现此窗体,正确提交后不会显示.)"_s, this);
    auto *form = new QFormLayout(frame);
    auto *hint = new QLabel(u"请如实填写以下信息："_s, frame);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    form->addRow(hint);
    form->addRow(u"您的单位名称(*)："_s, Text1);
    form->addRow(u"联系电话(*)："_s, Text2);
    form->addRow(u"EMAIL(*)："_s, Text3);
    form->addRow(u"QQ(*)："_s, Text4);
    form->addRow(u"您的姓名(*)："_s, Text5);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CurtButton2);
    buttons->addWidget(CurtButton3);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    outer->addWidget(top);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    body->addWidget(frame);
    body->addLayout(buttons);
    outer->addLayout(body);
    // Only the width is fixed; the height still follows the layout.
    setFixedWidth(440);

    connect(CurtButton2, &QPushButton::clicked, this, &frmLoginFirst::CurtButton2_Click);
    connect(CurtButton3, &QPushButton::clicked, this, &frmLoginFirst::CurtButton3_Click);
    Form_Load();
}

// The dialog lives on the stack, so it must not be used after the modal loop ends. Only a
// completed save accepts it; leaving by the exit button or the close box gives false.
bool frmLoginFirst::Open(QWidget *parent, bool firstRun)
{
    frmLoginFirst dialog(parent);
    dialog.CurtButton3->setEnabled(!firstRun);
    return ShowModal(&dialog) == QDialog::Accepted;
}

QString frmLoginFirst::GetFromINI(
    const QString &section, const QString &key, const QString &file) const
{
    return Pub_Common::ReadIni(section, key, file);
}

// These are the keys that CurtButton2_Click writes, so a renamed key must change in both places.
// The login also reads "dwmc" for the status bar.
void frmLoginFirst::Form_Load()
{
    Text1->setText(GetFromINI(u"soft"_s, u"dwmc"_s, m_iniFile));
    Text2->setText(GetFromINI(u"soft"_s, u"lxdh"_s, m_iniFile));
    Text3->setText(GetFromINI(u"soft"_s, u"email"_s, m_iniFile));
    Text4->setText(GetFromINI(u"soft"_s, u"qq"_s, m_iniFile));
    Text5->setText(GetFromINI(u"soft"_s, u"name"_s, m_iniFile));
}

void frmLoginFirst::CurtButton2_Click()
{
    // Texts are measured as typed, without trimming, in UTF-16 units: a telephone of 11 characters
    // passes and one of 10 does not.
    const bool valid = Text1->text().size() >= 4 && Text2->text().size() >= 11
        && Text3->text().size() >= 5 && isNumeric(Text4->text()) && Text5->text().size() >= 2;
    if (!valid) {
        MsgBox(u"请认真填写单位信息\r\n"
               "1、*号为必填项。\r\n"
               "2、单位名称不能少于4个字符。\r\n"
               "3、联系电话不能少于11个字符且须加区号。\r\n"
               "4、Email不能少于5个字符。\r\n"
               "5、QQ号必须为数字。\r\n"
               "6、姓名不能少于2个字符。"_s,
            vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // "&=" does not short-circuit, so the later values are still written after one has failed. A
    // failed save can therefore leave some of the new values in the file.
    bool written = Pub_Common::WriteIni(u"soft"_s, u"dwmc"_s, Text1->text(), m_iniFile);
    written &= Pub_Common::WriteIni(u"soft"_s, u"lxdh"_s, Text2->text(), m_iniFile);
    written &= Pub_Common::WriteIni(u"soft"_s, u"email"_s, Text3->text(), m_iniFile);
    written &= Pub_Common::WriteIni(u"soft"_s, u"qq"_s, Text4->text(), m_iniFile);
    written &= Pub_Common::WriteIni(u"soft"_s, u"name"_s, Text5->text(), m_iniFile);
    // Until everything is saved the next start still asks for the information.
    if (!written) {
        MsgBox(u"单位信息没有保存：其中有设置文件无法保存的字符(如韩文、表情符号)，"
               "或设置文件不能写入。请修改后再保存。"_s,
            vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // Comes after the five values, as MDIForm_Load opens this dialog while the key is empty or
    // "0". Receivers of saved() find the new values in the file while the dialog is still open.
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, m_iniFile);
    emit saved();
    accept();
}

void frmLoginFirst::CurtButton3_Click()
{
    // Writes nothing, so whatever was typed is dropped and the file keeps its earlier values.
    reject();
}
