/*
 * Lets the operator enter, test and save the database connection settings kept in an ini file. The
 * constructor builds the form and ends with Form_Load, which fixes the file path and fills the
 * boxes from it. From then on the boxes are the only state: the test builds its connection string
 * from them and the save writes them back to the same path. Testing and saving are independent, so
 * settings can be saved without a successful test.
 */
#include "setup/frmSysStep.h"

#include "core/AppFolder.h"
#include "core/common/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Loading and saving both use this section name, so what is saved is what the next start reads
// back.
const QString Section = u"database"_s;

QString msgTitle()
{
    return QString::fromUtf16(SetupMsgTitle);
}

} // namespace

frmSysStep::frmSysStep(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"frmSysStep"_s);
    setWindowTitle(u"与数据库服务器连接配置"_s);

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [this](const char *name) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setMinimumWidth(twipsToPixels(2535));
        return t;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(twipsToPixels(1335), twipsToPixels(375));
        return b;
    };

    // Qt's default tab order is the order of creation, so the boxes are created from the top row
    // down and the buttons after them.
    Label2 = label("Label2", u"数据库服务器参数设置（仅用于网络版）"_s);
    Label3 = label("Label3", u"服务器地址："_s);
    Text2 = box("Text2");
    Label4 = label("Label4", u"登陆名："_s);
    Text3 = box("Text3");
    Label5 = label("Label5", u"密码："_s);
    Text4 = box("Text4");
    Text4->setEchoMode(QLineEdit::Password);
    Text4->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
    Label1 = label("Label1", u"数据库名："_s);
    Text1 = box("Text1");
    Command1 = button("Command1", u"测试连接(&T)"_s);
    Command2 = button("Command2", u"保存配置(&S)"_s);
    Command3 = button("Command3", u"取消(&C)"_s);

    // The twips layout of the boxes, but with room for the captions in whatever
    // font the desktop gives: the labels are not cut or laid over the boxes.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(twipsToPixels(360), 0, twipsToPixels(360), 0);
    grid->setHorizontalSpacing(twipsToPixels(90));
    grid->setVerticalSpacing(twipsToPixels(60));
    // Rows follow the order on screen, not the numbers in the names: server, login, password, then
    // the database name in Text1.
    const QList<QPair<QLabel *, QLineEdit *>> rows {
        {Label3, Text2}, {Label4, Text3}, {Label5, Text4}, {Label1, Text1}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(twipsToPixels(105));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(
        twipsToPixels(120), twipsToPixels(240), twipsToPixels(240), twipsToPixels(225));
    root->setSpacing(twipsToPixels(120));
    root->addWidget(Label2);
    root->addLayout(grid);
    root->addSpacing(twipsToPixels(60));
    root->addLayout(buttons);

    // Taken after the layouts are filled, so that the size hint counts every caption. A larger
    // font makes the window grow beyond the minimum instead of cutting text.
    setFixedSize(sizeHint().expandedTo(QSize(twipsToPixels(4995), twipsToPixels(2760))));
    // Subtracting the window's own centre turns the screen's centre into a top-left corner: with a
    // 1920 by 1040 area and a 400 by 200 window, (959, 519) less (199, 99) gives (760, 420).
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // Has to come last, because it writes into boxes that must already exist.
    Form_Load();
}

frmSysStep::~frmSysStep() = default;

void frmSysStep::Form_Load()
{
    // Set before the first read, and reused by the save, so that both work on one file.
    m_iniPath = AppFolder::sysIni();
    Text2->setText(GetFromINI(Section, u"server"_s, m_iniPath));
    Text3->setText(GetFromINI(Section, u"login"_s, m_iniPath));
    // A clear-text value comes back as it is; one this machine cannot unprotect as "".
    Text4->setText(Pub_Common::ReadProtectedIni(Section, u"pwd"_s, m_iniPath));
    Text1->setText(GetFromINI(Section, u"DatabaseName"_s, m_iniPath));
}

QString frmSysStep::GetFromINI(
    const QString &AppName, const QString &KeyName, const QString &FileName) const
{
    return Pub_Common::ReadIni(AppName, KeyName, FileName);
}

QString frmSysStep::ConnectionText() const
{
    using ConnectionString::quoteValue;
    // The four box values go through quoteValue, while the key names and the provider are fixed
    // text. The result carries the password from the box, not the one on file.
    return u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID="_s + quoteValue(Text3->text())
        + u";Initial Catalog=" + quoteValue(Text1->text()) + u";PWD=" + quoteValue(Text4->text())
        + u";Data Source=" + quoteValue(Text2->text());
}

void frmSysStep::Command1_Click()
{
    Command1->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // Runs on every way out, so the button and pointer come back after a failed test too.
    const auto restore = qScopeGuard([this] {
        unsetCursor();
        Command1->setEnabled(true);
    });
    // The connect blocks the window; let the disabled button and the pointer show first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // A connection of its own, opened by the same layer as the main program's.
    Database db;
    QString error;
    bool opened = false;
    try {
        // Success needs both a true result and a connection that reports itself open. A plain
        // refusal leaves its text in error through the pointer; an exception supplies the text in
        // the handler below.
        opened = db.open(ConnectionText(), AppFolder::path(), &error) && db.isOpen();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (opened) {
        MsgBox(u"测试连接成功。请单击保存配置。"_s, vbQuestion | vbOKOnly, msgTitle());
        db.close();
    } else {
        MsgBox(error, vbCritical | vbOKOnly, msgTitle());
    }
}

void frmSysStep::Command2_Click()
{
    // Turned false by any failed write and never back to true. If only the login fails, the other
    // three keys are still written, one error box appears and the success notice is left out.
    bool allWritten = true;
    // A failed write is reported and the writes after it still happen.
    auto check = [&allWritten](bool written, const QString &failure) {
        if (written)
            return;
        allWritten = false;
        MsgBox(failure, vbOKOnly, QString::fromUtf16(SetupAppTitle));
    };
    check(Pub_Common::WriteIni(Section, u"server"_s, Text2->text(), m_iniPath),
        u"服务器信息写入出错！"_s);
    check(Pub_Common::WriteIni(Section, u"login"_s, Text3->text(), m_iniPath),
        u"登陆名信息写入出错！"_s);
    // Written through the protected counterpart of the call Form_Load reads it with; the two have
    // to be changed together.
    check(Pub_Common::WriteProtectedIni(Section, u"pwd"_s, Text4->text(), m_iniPath),
        u"密码信息写入出错！"_s);
    check(Pub_Common::WriteIni(Section, u"DatabaseName"_s, Text1->text(), m_iniPath),
        u"版本信息写入出错！"_s);
    if (allWritten)
        MsgBox(u"保存成功。"_s, vbQuestion | vbOKOnly, msgTitle());
}

void frmSysStep::Command3_Click()
{
    close();
}
