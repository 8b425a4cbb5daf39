/*
 * Maintains the operators of T_User: their accounts, passwords, permission items and data scope.
 * Form_Load fills the operator tree and readies the form for a new account, and a click on a node
 * loads that operator instead. Between the handlers the form itself holds the state: SaveID is "0"
 * for a new account or the id of the loaded row, labBmID is the scope to store, and the ticks of
 * TVW are the items. Saving tests the input first, then writeRow tests the rights again and writes
 * within one transaction. m_ticking tells ticks set by code from those of the operator.
 */
#include "admin/frmUser.h"

#include "admin/OperatorRules.h"
#include "admin/PurviewTree.h"
#include "categories/PickerTreeImages.h"
#include "categories/frmClassSelected.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"
#include "core/common/TextRoutines.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A node's key is this prefix followed by the row's id: row 7 has the key "U_Child7". Taking the
// prefix off gives the id back.
constexpr auto OperatorKeyPrefix = u"U_Child";
constexpr int RootImage = 1;
constexpr int OperatorImage = 2;

// The settings item, which opens this window; every save and delete tests it again.
constexpr qint32 SettingsPurview = 40;

// The built-in accounts: Admin is always a manager and never deleted; system is never shown.
const QString AdminAccount = u"Admin"_s;
const QString SystemAccount = u"system"_s;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDepartment(const QString &scope)
{
    bool ok = false;
    // Text that is no number counts as 0 and fails like "0" and "-1", the two scopes that name no
    // department.
    return scope.toInt(&ok) > 0 && ok;
}

} // namespace

frmUser::frmUser(QWidget *parent)
    : AdminDialog(parent)
    , Toolbar1(new ToolBar(this))
    , Frame1(new QGroupBox(u"操作员列表"_s))
    , TreeView1(new TreeView)
    , Frame2(new QGroupBox(u"新增用户"_s))
    , Label1(new QLabel(u"帐号"_s))
    , Text6(new QLineEdit)
    , Label2(new QLabel(u"密码"_s))
    , Text4(new QLineEdit)
    , Label3(new QLabel(u"密码确认"_s))
    , Text1(new QLineEdit)
    , Label4(new QLabel(u"备注"_s))
    , Text7(new QLineEdit)
    , Check1(new QCheckBox(u"用户禁用"_s))
    , TVW(new TreeView)
    , Text2(new QLineEdit)
    , Command1(new QPushButton(u"..."_s))
    , SaveID(new QLabel(u"0"_s, this))
    , labBmID(new QLabel(u"-1"_s, this))
{
    setObjectName(u"frmUser"_s);
    setWindowTitle(u"用户权限"_s);
    const char16_t *options[] = {u"所有合同、客商和项目", u"只管理自己的合同、客商和项目",
        u"仅看指定部门的合同、客商和项目"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf16(options[i]));
        Option1[i]->setObjectName(u"Option1_"_s + QString::number(i));
        // The signal is clicked and not toggled, because setChecked does not send it. showScope
        // can thus select an option without Option1_Click writing over the scope just loaded.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    NameControls({{Toolbar1, u"Toolbar1"}, {Frame1, u"Frame1"}, {TreeView1, u"TreeView1"},
        {Frame2, u"Frame2"}, {Label1, u"Label1"}, {Text6, u"Text6"}, {Label2, u"Label2"},
        {Text4, u"Text4"}, {Label3, u"Label3"}, {Text1, u"Text1"}, {Label4, u"Label4"},
        {Text7, u"Text7"}, {Check1, u"Check1"}, {TVW, u"TVW"}, {Text2, u"Text2"},
        {Command1, u"Command1"}, {SaveID, u"SaveID"}, {labBmID, u"labBmID"}});
    SaveID->hide();
    labBmID->hide();

    UseIconTheme();
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->addButton(u"adduser"_s, u"新增"_s, QIcon::fromTheme(u"document-new"_s));
    Toolbar1->addButton(u"save"_s, u"保存"_s, QIcon::fromTheme(u"document-save"_s));
    Toolbar1->addButton(u"del"_s, u"删除"_s, QIcon::fromTheme(u"edit-delete"_s));
    Toolbar1->addButton(u"exit"_s, u"退出"_s, QIcon::fromTheme(u"application-exit"_s));

    const QStyle *style = QApplication::style();
    TreeView1->setImageList(
        {{RootImage,
             QIcon::fromTheme(u"system-users"_s, style->standardIcon(QStyle::SP_DirHomeIcon))},
            {OperatorImage,
                QIcon::fromTheme(u"avatar-default"_s, style->standardIcon(QStyle::SP_FileIcon))}});
    TVW->setImageList(PickerTreeImages());

    for (QLineEdit *box : {Text6, Text4, Text1, Text7})
        box->setMaxLength(20);
    // The password boxes show "*" for each character, whatever the style's own mark.
    for (QLineEdit *box : {Text4, Text1}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    }
    // Only the account and password boxes are filtered; the note in Text7 takes any text.
    for (QLineEdit *box : {Text6, Text4, Text1})
        box->installEventFilter(this);
    Check1->setStyleSheet(u"QCheckBox { color: blue; }"_s);
    Text2->setReadOnly(true);
    Text2->hide();
    Command1->hide();
    Command1->setAutoDefault(false);
    // Matches the "-1" that labBmID starts with. The option and the label have to agree, since
    // saving stores the label.
    Option1[0]->setChecked(true);

    auto *left = new QVBoxLayout(Frame1);
    left->addWidget(TreeView1);
    Frame1->setFixedWidth(200);

    auto *form = new QGridLayout(Frame2);
    form->addWidget(Label1, 0, 0);
    form->addWidget(Text6, 0, 1);
    form->addWidget(Label4, 0, 2);
    form->addWidget(Text7, 0, 3);
    form->addWidget(Label2, 1, 0);
    form->addWidget(Text4, 1, 1);
    form->addWidget(Label3, 1, 2);
    form->addWidget(Text1, 1, 3);
    form->addWidget(Check1, 2, 1);
    form->addWidget(TVW, 3, 0, 1, 4);
    for (int i = 0; i < 3; ++i)
        form->addWidget(Option1[i], 4 + i, 0, 1, 4);
    auto *department = new QHBoxLayout;
    department->addWidget(Text2);
    department->addWidget(Command1);
    form->addLayout(department, 7, 0, 1, 4);
    form->setRowStretch(3, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    // The department row keeps its place while it is hidden.
    form->setRowMinimumHeight(7, Text2->sizeHint().height());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(Frame1);
    body->addWidget(Frame2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addLayout(body);
    setFixedSize(720, 540);

    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmUser::Toolbar1_ButtonClick);
    connect(TreeView1, &TreeView::NodeClick, this, &frmUser::TreeView1_NodeClick);
    connect(Command1, &QPushButton::clicked, this, &frmUser::Command1_Click);
    // A tick the operator turned over; not a new picture of the current node,
    // and not the ticks that reading a list or the tick rules set.
    connect(TVW->model(), &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &index, const QModelIndex &, const QList<int> &roles) {
            if (!m_ticking && roles.contains(Qt::CheckStateRole))
                TVW_NodeCheck(TVW->itemFromIndex(index));
        });
}

frmUser::~frmUser() = default;

void frmUser::Open(QWidget *parent)
{
    frmUser window(parent);
    ShowLoaded(window, [&] { window.Form_Load(); });
}

void frmUser::Form_Load()
{
    // An operator who is no manager hands out only what he holds himself.
    m_limited = !gIsManager;
    // Must be read before GetQXClass at the end of this method, which locks the items missing from
    // this list. A manager's tree is never locked, so his list is not read.
    if (m_limited)
        m_heldList = OperatorRules::CurrentActor().list;
    TreeView_ListData();
    TreeView1->selectNode(u"Root"_s);
    for (QTreeWidgetItem *node : TreeView1->allNodes())
        node->setExpanded(true);
    Text6->clear();
    Text4->clear();
    Text1->clear();
    Frame2->setTitle(u"新增用户"_s);
    // From here on the form stands for a new account; both save and writeRow tell adding from
    // changing by this text.
    SaveID->setText(u"0"_s);
    // A new account must be typed, also after a delete left the box disabled.
    Text6->setEnabled(true);
    GetQXClass(TVW, QString());
}

void frmUser::TreeView_ListData()
{
    TreeView1->clearNodes();
    TreeView1->addNode(QString(), u"Root"_s, u"操作员"_s, RootImage, RootImage);
    // The NULL test is needed because in SQL a comparison with NULL is not true; without it, rows
    // that have no account would be missing from the tree.
    QSqlQuery q
        = gConn.query(u"SELECT ID, Zh FROM T_User WHERE Zh<>? OR Zh IS NULL"_s, {SystemAccount});
    while (q.next())
        TreeView1->addNode(u"Root"_s,
            QString::fromUtf16(OperatorKeyPrefix) + QString::number(q.value(0).toLongLong()),
            q.value(1).toString(), OperatorImage, OperatorImage);
}

void frmUser::GetQXClass(TreeView *tree, const QString &list)
{
    // Build blocks the signals of the tree widget, but the tick handler listens to the tree's
    // model, which goes on sending them. This flag is what keeps the handler still, and the
    // rollback restores it even when building throws.
    const QScopedValueRollback quiet(m_ticking, true);
    PurviewTree::Build(tree, list);
    if (m_limited)
        PurviewTree::LockItemsNotHeld(tree, m_heldList);
}

void frmUser::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    const QString key = TreeView::keyOf(node);
    // The root's key has no such part, so a click on the root leaves the form as it is.
    if (!key.contains(u"U_"_s))
        return;
    const QString id = QString(key).remove(QString::fromUtf16(OperatorKeyPrefix));
    RunCommand([&] {
        QSqlQuery q = gConn.query(
            u"SELECT ID, Zh, Bz, IsUse, BmID, UserQX FROM T_User WHERE ID=?"_s, {id.toLongLong()});
        if (!q.next())
            return;
        // A row without a scope sees everything and is therefore shown as "-1".
        const QString scope = q.value(4).isNull() ? u"-1"_s : q.value(4).toString();
        const QString list = q.value(5).toString();
        SaveID->setText(q.value(0).toString());
        Text6->setText(q.value(1).toString());
        // writeRow finds the row by its account, so the account of a stored operator must not be
        // edited.
        Text6->setEnabled(false);
        // A stored password is never shown. Boxes left empty mean on saving that it stays
        // unchanged.
        Text4->clear();
        Text1->clear();
        Text7->setText(q.value(2).toString());
        Check1->setChecked(q.value(3).toInt() != 0);
        // The values were copied out above, so the query can be closed before the calls below run
        // queries of their own.
        q.finish();
        GetQXClass(TVW, list);
        showScope(scope);
        Frame2->setTitle(u"修改用户信息"_s);
    });
}

void frmUser::showScope(const QString &scope)
{
    labBmID->setText(scope);
    // Any scope other than "-1" and "0" is taken for a department: "12" selects the third option
    // and shows the path of department 12.
    const int option = scope == u"-1"_s ? 0 : scope == u"0"_s ? 1 : 2;
    Option1[option]->setChecked(true);
    Text2->setVisible(option == 2);
    Command1->setVisible(option == 2);
    // A path left from another operator would claim a department this one does not have.
    Text2->setText(
        option == 2 ? Pub_Common::GetClassPath(scope.toInt(), u"T_PactDeptKind"_s) : QString());
}

void frmUser::Option1_Click(int index)
{
    // The third option leaves the label alone, because the department is still to be picked. Going
    // from "12" to the first option and then to the third leaves "-1", which save refuses until a
    // department is chosen.
    if (index == 0)
        labBmID->setText(u"-1"_s);
    else if (index == 1)
        labBmID->setText(u"0"_s);
    const bool department = index == 2;
    Text2->setVisible(department);
    Command1->setVisible(department);
    if (!department)
        Text2->clear();
}

void frmUser::Command1_Click()
{
    frmClassSelected::PickInto(this, 1);
}

void frmUser::TVW_NodeCheck(QTreeWidgetItem *node)
{
    // The handler passes on whatever item belongs to the changed index, and that can be none.
    if (!node)
        return;
    // The tick rules set further ticks, and each of them would come back through the model's
    // signal and start the rules again from another node.
    const QScopedValueRollback quiet(m_ticking, true);
    PurviewTree::SetChildrenChecked(node);
    PurviewTree::UpdateParentChecked(node);
}

void frmUser::Toolbar1_ButtonClick(const QString &key)
{
    if (key == u"adduser"_s)
        addUser();
    else if (key == u"save"_s)
        save();
    else if (key == u"del"_s)
        deleteSelected();
    else if (key == u"exit"_s)
        reject();
}

void frmUser::addUser()
{
    Text6->clear();
    Text4->clear();
    Text1->clear();
    Text7->clear();
    Frame2->setTitle(u"新增用户"_s);
    SaveID->setText(u"0"_s);
    // Building the tree reads the database, so it runs under the command guard; the empty list
    // leaves every item unticked.
    RunCommand([this] { GetQXClass(TVW, QString()); });
    Text6->setEnabled(true);
}

void frmUser::refuse(const QString &message)
{
    MsgBox(message, vbCritical | vbOKOnly, gSysTitle);
}

void frmUser::save()
{
    const QString typed = Text4->text().trimmed();
    // Compared before anything is filtered out, so two entries that differ only in a dropped
    // character are still reported as different.
    if (typed != Text1->text().trimmed()) {
        refuse(u"两次密码输入不相同,请重新输入密码。"_s);
        return;
    }
    // The key filter sees key presses but not pasted text, so both values are reduced once more
    // here.
    const QString account = Pub_Common::KeepAlphaNum(Text6->text().trimmed());
    const QString password = Pub_Common::KeepAlphaNum(typed);
    const bool adding = SaveID->text() == u"0"_s;
    // A typed password without a letter or digit would be kept as the hash of nothing.
    if (account.isEmpty() || ((adding || !typed.isEmpty()) && password.isEmpty())) {
        refuse(u"帐号和密码均不能为空，请重新输入。"_s);
        return;
    }
    const QString scope = labBmID->text();
    // Only the third option can lack a value, because the other two write their scope into the
    // label when clicked.
    if (Option1[2]->isChecked() && !isDepartment(scope)) {
        refuse(u"请选择指定部门。"_s);
        return;
    }

    // When the write is refused or fails, the form keeps what was typed.
    if (!RunCommand([&] { writeRow(account, password, scope); }))
        return;
    // After adding, the tree is read again to show the new account, and the form is emptied for
    // the next one. After a change the operator stays on display.
    if (adding && !RunCommand([this] { Form_Load(); }))
        return;
    MsgBox(u"执行成功。"_s, vbOKOnly, gSysTitle);
}

// Tests the rights and stores the form as one row. It refuses by throwing, so an exception
// anywhere leaves before the commit; it has to run inside RunCommand, which reports the message.
void frmUser::writeRow(const QString &account, const QString &password, const QString &scope)
{
    using Pub_Common::Refusal;
    const bool adding = SaveID->text() == u"0"_s;
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(SettingsPurview);
    // The row is looked up by account for both cases: a new account must not be found, a changed
    // one must. SaveID only tells which case it is; the id used for the update comes from this
    // row.
    QSqlQuery q = gConn.query(
        u"SELECT ID, IsManager, BmID, UserQX, IsUse FROM T_User WHERE Zh=?"_s, {account});
    const bool exists = q.next();
    if (adding && exists)
        throw Refusal(u"此帐号已存在，违反帐号唯一原则！"_s);
    if (!adding && !exists)
        throw Refusal(u"此帐号已不存在！"_s);
    const qint64 id = exists ? q.value(0).toLongLong() : 0;
    const bool storedManager = exists && q.value(1).toInt() != 0;
    const QString storedScope = exists ? q.value(2).toString().trimmed() : QString();
    const QString storedList = exists ? q.value(3).toString() : QString();
    const bool storedFrozen = exists && q.value(4).toInt() != 0;
    q.finish();

    const bool admin = account == AdminAccount;
    // Admin cannot be frozen, whatever the box shows, and is written as a manager below.
    const bool frozen = !admin && Check1->isChecked();
    QString list = PurviewTree::WriteList(TVW);
    if (!gIsManager) {
        // Read afresh, as the permission test does: what he holds now is what he may hand out.
        const OperatorRules::Actor actor = OperatorRules::CurrentActor();
        // Admin and any stored manager are closed to an operator who is no manager, even for a
        // change of the note alone.
        if (admin || storedManager || !OperatorRules::ScopeAllowed(actor, scope, storedScope))
            throw Refusal(QString::fromUtf16(Pub_Common::NoPurviewText));
        // A new password or a thaw would let him log in as someone stronger.
        if (exists && (!password.isEmpty() || frozen != storedFrozen)
            && !OperatorRules::MayTakeOver(actor, account, storedList, storedScope))
            throw Refusal(QString::fromUtf16(OperatorRules::StrongerOperatorText));
        // Replaces the list of plain ticks. If the row holds items 3 and 8 and the actor holds
        // only 3, he can take 3 away, but 8 stays.
        list = PurviewTree::LimitedList(TVW, storedList, actor.list);
    }

    QString hash;
    if (!password.isEmpty()) {
        hash = PasswordHash::hash(password);
        // An empty hash means "no new password" further down. Without this stop, a failed hash
        // would keep the old password and still be reported as a success.
        if (hash.isEmpty())
            throw std::runtime_error("密码散列失败。");
    }
    // These six values stand first in all three statements, in the order of their columns; what a
    // statement needs besides is appended. A new column must therefore be added to each of them at
    // the same position. AddTime becomes the start of the current day at every save, not only for
    // a new row.
    const QVariantList values {Database::verbatim(Text7->text().trimmed()), scope.toInt(),
        int(frozen), admin ? 1 : 0, Now().date().startOfDay(), list};
    if (adding) {
        gConn.insert(u"T_User"_s,
            {u"Bz"_s, u"BmID"_s, u"IsUse"_s, u"IsManager"_s, u"AddTime"_s, u"UserQX"_s, u"Zh"_s,
                u"Pwd"_s},
            values + QVariantList {account, hash});
    } else if (hash.isEmpty()) {
        gConn.execute(u"UPDATE T_User SET Bz=?, BmID=?, IsUse=?, IsManager=?, AddTime=?, "
                      u"UserQX=? WHERE ID=?"_s,
            values + QVariantList {id});
    } else {
        gConn.execute(u"UPDATE T_User SET Bz=?, BmID=?, IsUse=?, IsManager=?, AddTime=?, "
                      u"UserQX=?, Pwd=? WHERE ID=?"_s,
            values + QVariantList {hash, id});
    }
    transaction.commit();
}

void frmUser::deleteSelected()
{
    // The current node of the tree decides what is deleted, not SaveID: after addUser the form is
    // empty, but the node may still be an operator.
    QTreeWidgetItem *node = TreeView1->currentItem();
    const QString key = TreeView::keyOf(node);
    if (!node || node->text(0) == AdminAccount || !key.startsWith(OperatorKeyPrefix))
        return;
    // Asked before the transaction begins, so none is held open while the question waits for an
    // answer.
    if (MsgBox(u"确定删除吗？"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    const qint64 id = QString(key).remove(QString::fromUtf16(OperatorKeyPrefix)).toLongLong();
    const bool ran = RunCommand([&] {
        {
            // The inner block ends the transaction before Form_Load runs its queries.
            Transaction transaction(gConn);
            Pub_Common::RequirePurview(SettingsPurview);
            QSqlQuery q = gConn.query(
                u"SELECT Zh, IsManager, UserQX, BmID FROM T_User WHERE ID=?"_s, {id});
            // If the row is already gone, no right is tested; the delete then matches nothing and
            // the reload brings the tree up to date.
            if (!gIsManager && q.next()) {
                if (q.value(1).toInt() != 0)
                    throw Pub_Common::Refusal(QString::fromUtf16(Pub_Common::NoPurviewText));
                if (!OperatorRules::MayTakeOver(OperatorRules::CurrentActor(),
                        q.value(0).toString(), q.value(2).toString(), q.value(3).toString()))
                    throw Pub_Common::Refusal(
                        QString::fromUtf16(OperatorRules::StrongerOperatorText));
            }
            q.finish();
            // The two built-in accounts are excluded by the statement itself, also when the text
            // of the node in the tree was out of date.
            gConn.execute(u"DELETE FROM T_User WHERE ID=? AND Zh<>? AND Zh<>?"_s,
                {id, AdminAccount, SystemAccount});
            transaction.commit();
        }
        // Empties the form too, since it may still show the deleted operator.
        Form_Load();
    });
    if (ran)
        MsgBox(u"执行成功。"_s, vbOKOnly | vbQuestion, gSysTitle);
}

// Lets only ASCII letters and digits be typed into the account and password boxes. "a" passes,
// while a space or "é" gives a beep and is swallowed. Backspace and Ctrl+V pass, because their
// text is no printable character. Enter is named separately, as its text is not printable either,
// and it is swallowed as well.
bool frmUser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == Text6 || watched == Text4 || watched == Text1)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type nothing (moves, shortcuts, Delete) are not the filter's business.
        const bool character = !text.isEmpty()
            && (text.at(0).isPrint() || key->key() == Qt::Key_Return
                || key->key() == Qt::Key_Enter);
        if (character && !(text.size() == 1 && isAsciiLetterOrDigit(text.at(0)))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
