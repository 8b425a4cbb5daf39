/*
 * Lets the logged-in user change the password in a modal dialog. One key filter serves all three
 * boxes, and the OK button runs a chain of checks that stops at the first failure, leaving the
 * dialog open for another try. The database row is updated first; only then does the new hash
 * replace the one held in gUserPwd and the dialog close as accepted.
 */
#include "shell/frmMdyPwd.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/TextRoutines.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Compares ASCII ranges on purpose: QChar's own letter test would also accept Chinese characters,
// and its number test full-width digits such as "５".
bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace

frmMdyPwd::frmMdyPwd(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(u"原密码"_s, this))
    , Text1(new QLineEdit(this))
    , Label2(new QLabel(u"新密码"_s, this))
    , Text2(new QLineEdit(this))
    , Label3(new QLabel(u"再输入一遍"_s, this))
    , Text3(new QLineEdit(this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmMdyPwd"_s);
    setWindowTitle(u"修改密码"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Label1, u"Label1"}, {Text1, u"Text1"}, {Label2, u"Label2"}, {Text2, u"Text2"},
        {Label3, u"Label3"}, {Text3, u"Text3"}, {Command1, u"Command1"}, {Command2, u"Command2"}});
    for (QLineEdit *box : {Text1, Text2, Text3}) {
        box->setEchoMode(QLineEdit::Password);
        // "*" for each character, whatever the style's own mark.
        box->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
        box->setMaxLength(25);
        // The filter sits on the boxes because a key press reaches the focused box before the
        // dialog.
        box->installEventFilter(this);
    }
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Text3, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedWidth(300);
    connect(Command1, &QPushButton::clicked, this, &frmMdyPwd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMdyPwd::Command2_Click);
}

bool frmMdyPwd::Open(QWidget *parent)
{
    frmMdyPwd dialog(parent);
    return ShowModal(&dialog) == QDialog::Accepted;
}

// Returning true swallows the key, so the box never sees it. A space or "#" is printable and is
// refused with a beep; Enter and Ctrl+V carry control characters and pass. Pasted text is
// therefore not filtered here, and Command1_Click checks the characters again.
bool frmMdyPwd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Letters, digits and backspace; editing keys without text pass as well.
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace && text.at(0).isPrint()
            && !(text.size() == 1 && isLetterOrDigit(text.at(0)))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMdyPwd::Command1_Click()
{
    // The old password is trimmed only for the empty test and verified exactly as typed; the new
    // one is trimmed before it is compared and hashed. Spaces alone count as empty.
    const QString oldTyped = Text1->text();
    const QString newPwd = Text2->text().trimmed();
    const QString again = Text3->text().trimmed();
    if (oldTyped.trimmed().isEmpty() || newPwd.isEmpty() || again.isEmpty()) {
        MsgBox(u"密码不能为空。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (!PasswordHash::verify(gUserPwd, oldTyped)) {
        MsgBox(u"原始密码错误，请重新输入。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (newPwd != again) {
        MsgBox(u"两次密码输入不匹配。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // The login keeps only letters and digits of what is typed; a password
    // holding anything else could never be entered again.
    if (Pub_Common::KeepAlphaNum(newPwd) != newPwd) {
        MsgBox(u"新密码只能由字母和数字组成。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    const QString hashed = PasswordHash::hash(newPwd);
    // An empty hash means hashing failed; stopping here keeps an empty value out of the Pwd
    // column.
    if (hashed.isEmpty()) {
        MsgBox(u"无法保存新密码。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    int changed = 0;
    if (!RunCommand([&] {
            changed
                = gConn.execute(u"UPDATE T_User SET Pwd=? WHERE Zh=?"_s, {hashed, gUserAccount});
        }))
        return;
    // The statement ran but matched no row for this account, which is distinct from the failed
    // command handled above. Both leave gUserPwd as it was.
    if (changed < 1) {
        MsgBox(u"没有找到当前用户，密码没有修改。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // Later changes in this session verify against this copy. After a change from abc1 to xyz2,
    // the next one must be given xyz2 as the old password.
    gUserPwd = hashed;
    MsgBox(u"密码修改成功。"_s, vbQuestion | vbOKOnly, gSysTitle);
    emit saved();
    accept();
}

void frmMdyPwd::Command2_Click()
{
    reject();
}
