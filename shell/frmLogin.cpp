#include "shell/frmLogin.h"

#include "core/AppFolder.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/common/Settings.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/Aside.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FieldKeys.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/StatusBar.h"
#include "shell/AppTitle.h"
#include "shell/frmMDIForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

SingleInstance *&runningCopy()
{
    static SingleInstance *instance = nullptr;
    return instance;
}

// A refused login takes as long for an unknown account as for a wrong
// password, so the time of the answer does not tell which accounts exist.
void spendTheTimeOfAHash(const QString &password)
{
    static const QString dummy = PasswordHash::hash(PasswordHash::generate(16));
    PasswordHash::verify(dummy, password);
}

// Password boxes show "*" for each character, whatever the style's own mark.
constexpr auto PasswordMark = u"QLineEdit { lineedit-password-character: 42; }";

// Brings a window forward from behind others or from the task bar.
void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// The workstation folder the running copy listens for.
QString &runningCopyName()
{
    static QString name;
    return name;
}

} // namespace

bool frmLogin::checkBeside(const std::function<void()> &work)
{
    const QPointer<frmLogin> self(this);
    m_checking = true;
    Mod_DataManager::InterfaceWait wait;
    const std::unique_ptr<QThread> thread(QThread::create([&work, wake = wait.waker()] {
        work();
        wake();
    }));
    thread->start();
    // The main window's frame is made meanwhile, a part at each turn from
    // the next one on, once the window has painted the click.
    QMetaObject::invokeMethod(
        this, [] { frmMDIForm::prepareFrame(); }, Qt::QueuedConnection);
    wait.wait();
    thread->wait();
    if (!self)
        return false;
    m_checking = false;
    return true;
}

SingleInstance *RunningCopy()
{
    return runningCopy();
}

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(u"帐号"_s, this))
    , User(new QLineEdit(this))
    , Label2(new QLabel(u"密码"_s, this))
    , Pwd(new QLineEdit(this))
    , Check1(new QCheckBox(u"记住我的密码"_s, this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"退出(&C)"_s, this))
    , Label3(new QLabel(this))
    , Label4(new QLabel(this))
    , m_iniFile(AppFolder::sysIni())
{
    setObjectName(u"frmLogin"_s);
    setWindowTitle(u"用户登录"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    NameControls({{Label1, u"Label1"}, {User, u"User"}, {Label2, u"Label2"}, {Pwd, u"Pwd"},
        {Check1, u"Check1"}, {Command1, u"Command1"}, {Command2, u"Command2"}, {Label3, u"Label3"},
        {Label4, u"Label4"}});
    Pwd->setEchoMode(QLineEdit::Password);
    Pwd->setStyleSheet(QString::fromUtf16(PasswordMark));

    // The banner: the edition in white over its grey shadow.
    auto *banner = new QWidget(this);
    banner->setObjectName(u"banner"_s);
    banner->setFixedHeight(70);
    banner->setStyleSheet(u"#banner { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                          "stop:0 #1f4e8c, stop:1 #3a78c2); }"_s);
    auto *title = new QLabel(u"Zentaro合同管理系统"_s, banner);
    title->setStyleSheet(u"color: white; font-size: 16pt; font-weight: bold;"_s);
    title->move(18, 12);
    Label4->setParent(banner);
    Label3->setParent(banner);
    Label4->setStyleSheet(u"color: #404040;"_s);
    Label3->setStyleSheet(u"color: white;"_s);
    Label4->move(200, 46);
    Label3->move(201, 45); // the shadow sits 8 twips to the left

    auto *form = new QGridLayout;
    form->addWidget(Label1, 0, 0);
    form->addWidget(User, 0, 1);
    form->addWidget(Label2, 1, 0);
    form->addWidget(Pwd, 1, 1);
    form->addWidget(Check1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    form->addLayout(buttons, 3, 0, 1, 2);
    form->setContentsMargins(30, 16, 30, 16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(banner);
    outer->addLayout(form);
    setFixedSize(360, 230);

    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    for (QWidget *w :
        {static_cast<QWidget *>(User), static_cast<QWidget *>(Pwd), static_cast<QWidget *>(Check1),
            static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)})
        w->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmLogin::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLogin::Command2_Click);
}

frmLogin::~frmLogin() = default;

QString frmLogin::GetFromINI(const QString &section, const QString &key, const QString &file) const
{
    return Pub_Common::ReadIni(section, key, file);
}

void frmLogin::Form_Load()
{
    User->setText(GetFromINI(u"login"_s, u"user"_s, m_iniFile));
    Pwd->setText(Pub_Common::ReadProtectedIni(u"login"_s, u"pwd"_s, m_iniFile));
    Check1->setChecked(!User->text().isEmpty() && !Pwd->text().isEmpty());
    const QString edition = u"商业版V"_s + QString::fromUtf16(VersionText);
    Label3->setText(edition);
    Label4->setText(edition);
    Label3->adjustSize();
    Label4->adjustSize();
    CheckExist();
}

void frmLogin::CheckExist()
{
    const QString name = SingleInstance::nameFor(AppTitle(), AppFolder::path());
    if (runningCopy() && runningCopyName() == name)
        return; // this process is the running copy
    auto guard = std::make_unique<SingleInstance>(name);
    if (guard->activateRunningCopy()) {
        // The running copy comes forward; this one is never seen.
        setWindowTitle(QString());
        EndProgram(0);
    }
    if (guard->listen()) {
        QObject::connect(guard.get(), &SingleInstance::activationRequested, [] {
            if (frmMDIForm::isLoaded()) {
                frmMDIForm &main = frmMDIForm::instance();
                main.showNormal();
                main.showMaximized();
                main.raise();
                main.activateWindow();
                return;
            }
            // Not logged in yet: the login window is what this copy shows.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *login = qobject_cast<frmLogin *>(w); login && login->isVisible()) {
                    bringForward(login);
                    return;
                }
            }
        });
        delete runningCopy(); // it listened for a workstation folder no longer in use
        runningCopy() = guard.release();
        runningCopyName() = name;
    }
}

void frmLogin::Command2_Click()
{
    EndProgram(0);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == User || watched == Pwd)) {
        // After the click has placed the cursor, so the selection stays.
        auto *box = static_cast<QLineEdit *>(watched);
        QMetaObject::invokeMethod(
            box, [box] { Pub_Common::SelectAllText(box); }, Qt::QueuedConnection);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (IsRefusedFieldKey(key))
        return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_checking)
            return true;
        if (watched == Command1) {
            Command1_Click();
            return true;
        }
        focusNextChild();
        if (watched == Pwd)
            Command1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::Command1_Click()
{
    if (m_checking)
        return; // a second Return or click while the password is being checked
    const QString account = User->text().trimmed();
    const QString password = Pub_Common::KeepAlphaNum(Pwd->text());
    if (account.isEmpty() || password.isEmpty()) {
        MsgBox(u"帐号与密码不能为空！"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }

    try {
        QSqlQuery q = gConn.query(
            u"SELECT ID, Zh, Pwd, IsUse, IsManager, BmID FROM T_User WHERE Zh=?"_s, {account});
        const bool found = q.next();
        const qint64 id = found ? q.value(0).toLongLong() : 0;
        const QString storedAccount = found ? q.value(1).toString() : QString();
        QString storedPwd = found ? q.value(2).toString() : QString();
        const bool frozen = found && q.value(3).toInt() != 0;
        const bool manager = found && q.value(4).toInt() != 0;
        const QString bmId = !found || q.value(5).isNull() ? QString() : q.value(5).toString();
        q.finish();

        // The hash's work (the check of a hashed password, the hash of one
        // still kept in clear text, or the same time spent for a refusal)
        // takes a few hundred milliseconds by design; the window keeps
        // painting meanwhile and the main window's frame is made beside it.
        const bool hashed = found && PasswordHash::isHash(storedPwd);
        const bool clearMatch = found && !hashed && storedPwd == password;
        bool matches = false;
        QString newHash;
        const bool stayed = checkBeside([&] {
            if (hashed)
                matches = PasswordHash::verify(storedPwd, password);
            else if (clearMatch)
                newHash = PasswordHash::hash(password);
            else
                spendTheTimeOfAHash(password);
        });
        if (!stayed)
            return; // the window went while the password was checked
        if (hashed ? !matches : !clearMatch) {
            MsgBox(u"密码错误！"_s, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        // A password still kept in clear text is accepted once and then kept hashed.
        if (clearMatch && !newHash.isEmpty()) {
            gConn.execute(u"UPDATE T_User SET Pwd=? WHERE ID=?"_s, {newHash, id});
            storedPwd = newHash;
        }

        const bool remember = Check1->isChecked();
        if (!Pub_Common::WriteIni(u"login"_s, u"user"_s, remember ? account : QString(), m_iniFile))
            MsgBox(u"写帐号信息出错！"_s, vbOKOnly, AppTitle());
        if (!Pub_Common::WriteProtectedIni(
                u"login"_s, u"pwd"_s, remember ? password : QString(), m_iniFile))
            MsgBox(u"写密码出错！"_s, vbOKOnly, AppTitle());

        if (frozen) {
            MsgBox(u"对不起，此帐户已被冻结！请与系统管理员联系。"_s, vbCritical | vbOKOnly,
                gSysTitle);
            return;
        }

        gUserAccount = storedAccount;
        gIsManager = manager;
        gUserPwd = storedPwd;
        gUserDeptID = bmId;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(gIsManager, bmId, gUserAccount));

        const QString style = GetFromINI(u"soft"_s, u"style"_s, m_iniFile);

        // The first touch creates and loads the main window.
        frmMDIForm &main = frmMDIForm::instance();
        main.ApplyStyle(style == u"1"_s ? 1 : style == u"2"_s ? 2 : 0);
        // Read once the main window has loaded: at the first run its company
        // dialog has just saved the name.
        const QString company = GetFromINI(u"soft"_s, u"dwmc"_s, m_iniFile);
        main.StatusBar1->setPanelText(2, u"当前用户:"_s + gUserAccount);
        main.StatusBar1->setPanelText(3, u"单位名称:"_s + company);
        main.StatusBar1->setPanelText(4, u"版本号:"_s + QString::fromUtf16(VersionText));
        main.showMaximized();
        close();
    } catch (const std::exception &e) {
        CommandGuard::ShowFailure(e);
    }
}
