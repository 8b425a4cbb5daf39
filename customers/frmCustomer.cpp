/*
 * Builds the dialog for one customer record, fills it and writes it back. A static opener creates
 * the dialog on the stack, lets a Prepare method load the fields, and shows it when that succeeds.
 * The mode lives in Tag, SaveID and two hidden labels, which Command2_Click reads after
 * checkEntries has passed; it then writes through CustomerCommands and tells the opener. Database
 * work runs inside RunCommand, and loading or saving stops when that returns false.
 */
#include "customers/frmCustomer.h"

#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Pinyin.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/DictAndFieldSet.h"
#include "customers/CustomerCommands.h"
#include "customers/FormKeys.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr const char16_t *DefaultCaptions[16] = {u"客商分类", u"所属部门", u"客商名称", u"客商地址",
    u"简 称", u"客商类型", u"联系电话", u"传 真", u"联系人", u"邮编", u"邮 箱", u"网站地址",
    u"开户行", u"银行帐号", u"税务登记号", u"备 注"};

const QString RequiredSheet = u"background: rgb(255, 192, 192);"_s;

// The limit also cuts text set by code, not just typing: a 30-character value put into Text3,
// whose limit is 25, keeps its first 25 characters.
QLineEdit *box(QWidget *parent, const char16_t *name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf16(name));
    edit->setMaxLength(limit);
    return edit;
}

QLabel *hidden(QWidget *parent, const char16_t *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf16(name));
    label->hide();
    return label;
}

// The category a tree node key stands for: "Child12" gives 12; the top node none.
std::optional<qint32> categoryOfKey(const QString &key)
{
    if (!key.startsWith(u"Child"_s))
        return std::nullopt;
    bool ok = false;
    // The prefix has five characters, so the number starts at position 5. "Child" alone or
    // "Child1x" fails the conversion and gives no category.
    const qint32 id = key.mid(5).toInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

} // namespace

frmCustomer::frmCustomer(QWidget *parent)
    : QDialog(parent)
    , Text14(box(this, u"Text14", 32767))
    , Command1(new QPushButton(u"..."_s, this))
    , Text15(box(this, u"Text15", 32767))
    , Command5(new QPushButton(u"..."_s, this))
    , Text1(box(this, u"Text1", 100))
    , Text2(box(this, u"Text2", 100))
    , Text3(box(this, u"Text3", 25))
    , Combo1(new ComboBox(this))
    , Text4(box(this, u"Text4", 100))
    , Text5(box(this, u"Text5", 100))
    , Text6(box(this, u"Text6", 100))
    , Text7(box(this, u"Text7", 100))
    , Text8(box(this, u"Text8", 100))
    , Text9(box(this, u"Text9", 100))
    , Text10(box(this, u"Text10", 100))
    , Text11(box(this, u"Text11", 25))
    , Text12(box(this, u"Text12", 100))
    , Text13(new QPlainTextEdit(this))
    , Check1(new QCheckBox(u"连续新增"_s, this))
    , Check2(new QCheckBox(u"停止使用"_s, this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , Tag(u"Add"_s)
    , SaveID(hidden(this, u"SaveID", u"0"_s))
    , ClassID(hidden(this, u"ClassID", u"0"_s))
    , labfrom(hidden(this, u"labfrom", u"0"_s))
    , labShowList(hidden(this, u"labShowList", u"0"_s))
{
    setObjectName(u"frmCustomer"_s);
    setWindowTitle(u"客户"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(9255), twipsToPixels(6705));

    for (int i = 0; i < 16; ++i) {
        Label1[i] = new QLabel(QString::fromUtf16(DefaultCaptions[i]), this);
        Label1[i]->setObjectName(u"Label1_%1"_s.arg(i));
    }
    Command1->setObjectName(u"Command1"_s);
    Command5->setObjectName(u"Command5"_s);
    Combo1->setObjectName(u"Combo1"_s);
    Text13->setObjectName(u"Text13"_s);
    Check1->setObjectName(u"Check1"_s);
    Check2->setObjectName(u"Check2"_s);
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    Text15->setProperty("Tag", QString());
    // Both fields show a path that cannot be typed. The id stored on save is kept elsewhere, in
    // ClassID for Text14 and in the Tag property for Text15, so code that changes a path must
    // change its id with it.
    for (QLineEdit *locked : {Text14, Text15}) {
        locked->setReadOnly(true);
        locked->setStyleSheet(RequiredSheet);
    }
    Text1->setStyleSheet(RequiredSheet);
    Combo1->setStyleSheet(RequiredSheet);
    Text9->setToolTip(u"双击可以浏览此网站"_s);
    Text13->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Needed for Enter as well: FormKeys follows it with a Tab, which would otherwise be inserted
    // into the note instead of moving the focus.
    Text13->setTabChangesFocus(true);
    for (QPushButton *pick : {Command1, Command5})
        pick->setFixedWidth(twipsToPixels(375));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    auto withButton = [](QLineEdit *edit, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    fields->addWidget(Label1[0], 0, 0);
    fields->addLayout(withButton(Text14, Command1), 0, 1, 1, 3);
    fields->addWidget(Label1[1], 0, 4);
    fields->addLayout(withButton(Text15, Command5), 0, 5);
    fields->addWidget(Label1[2], 1, 0);
    fields->addWidget(Text1, 1, 1, 1, 5);
    const QWidget *grid3[3][3]
        = {{Text2, Text3, Combo1}, {Text4, Text5, Text6}, {Text7, Text8, Text9}};
    // Captions 3 to 11 fill this block, each label left of its field. For r = 1 and c = 2 that is
    // caption 3 + 3 + 2 = 8 in row 3, column 4, with Text6 in column 5.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            fields->addWidget(Label1[3 + r * 3 + c], 2 + r, c * 2);
            fields->addWidget(const_cast<QWidget *>(grid3[r][c]), 2 + r, c * 2 + 1);
        }
    }
    QLineEdit *wide[3] = {Text10, Text11, Text12};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(Label1[12 + i], 5 + i, 0);
        fields->addWidget(wide[i], 5 + i, 1, 1, 5);
    }
    fields->addWidget(Label1[15], 8, 0, Qt::AlignTop);
    fields->addWidget(Text13, 8, 1, 1, 5);
    fields->setRowStretch(8, 1);
    for (int c : {1, 3, 5})
        fields->setColumnStretch(c, 1);

    auto *checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addStretch(1);
    checks->addWidget(Check2);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(checks);
    layout->addWidget(line);
    layout->addLayout(buttons);

    {
        QWidget *const order[] = {Text14, Command1, Text15, Command5, Text1, Text2, Text3, Combo1,
            Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13, Check1,
            Check2, Command2, Command3};
        // Each call links a control to the one before it, so the loop starts at 1. Enter follows
        // the same chain, because FormKeys turns it into a Tab.
        for (size_t i = 1; i < std::size(order); ++i)
            setTabOrder(order[i - 1], order[i]);
    }

    connect(Text1, &QLineEdit::textChanged, this, &frmCustomer::Text1_Change);
    connect(Command1, &QPushButton::clicked, this, &frmCustomer::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &frmCustomer::Command5_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCustomer::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmCustomer::Command3_Click);
    Text9->installEventFilter(this);
    // Runs once the controls exist, since it covers the children found at that moment. Qt asks the
    // filter installed last first, so for Text9 this one sees events before the dialog's own
    // filter; it lets mouse events through.
    FormKeys::install(this);
    Form_Load();
}

frmCustomer::~frmCustomer() = default;

void frmCustomer::Form_Load()
{
    // Label n takes the caption of the row numbered n, whatever order the rows come in.
    RunCommand([this] {
        QSqlQuery q = gConn.query(u"select field_objid, field_name from T_DataFiled where "
                                  "field_table=? and field_objid<>-1"_s,
            {u"T_Customer"_s});
        while (q.next()) {
            const int index = q.value(0).toInt();
            // A number outside 0 to 15 or an empty name is passed over, and the label keeps its
            // default caption.
            if (index >= 0 && index < int(Label1.size()) && !q.value(1).toString().isEmpty())
                Label1[index]->setText(q.value(1).toString());
        }
    });
}

// Runs on each change of the name, including those made by setText and clear, and overwrites a
// short name typed by hand.
void frmCustomer::Text1_Change()
{
    Text3->setText(Pub_Common::PinyinInitials(Text1->text()));
}

// Sets up a new record and returns whether the lookups ran. The hidden labels record the origin:
// the list sets labShowList to 1, the picker sets labfrom to 1, and the main window leaves both at
// 0 and keeps the constructor's title. A key without a category leaves ClassID at "0" and Text14
// empty, so checkEntries refuses the save until a category is chosen.
bool frmCustomer::PrepareNew(Origin origin, const QString &categoryKey)
{
    Tag = u"Add"_s;
    SaveID->setText(u"0"_s);
    if (origin != Origin::MainWindow)
        setWindowTitle(u"新增客商信息"_s);
    labShowList->setText(origin == Origin::CustomerList ? u"1"_s : u"0"_s);
    labfrom->setText(origin == Origin::RecordPicker ? u"1"_s : u"0"_s);
    return RunCommand([&] {
        if (const std::optional<qint32> category = categoryOfKey(categoryKey)) {
            ClassID->setText(QString::number(*category));
            Text14->setText(Pub_Common::GetClassPath(*category, u"T_CustomerKind"_s));
        }
        Combo1->clear();
        Mod_DataManager::FillDictCombo(2, 0, Combo1);
    });
}

// Loads the row inside RunCommand and sets the mode afterwards, once the row is known to exist. A
// copy gets Tag "Add" and SaveID "0", so saving it goes to AddCustomer without the id of the
// source row; otherwise SaveID carries the id to update.
bool frmCustomer::PrepareRow(qint64 id, bool copy)
{
    std::optional<CustomerCommands::CustomerRecord> row;
    const bool ran = RunCommand([&] {
        row = CustomerCommands::ReadCustomer(id);
        // Leaves just the lambda, which is no failure for RunCommand by itself, so row is tested
        // below as well as ran.
        if (!row)
            return;
        ClassID->setText(QString::number(row->classId));
        Text14->setText(Pub_Common::GetClassPath(row->classId, u"T_CustomerKind"_s));
        // The name first: its change writes the initials, which the stored short name replaces.
        Text1->setText(row->name);
        Combo1->clear();
        Mod_DataManager::FillDictCombo(2, row->customerXZ, Combo1);
        const std::pair<QLineEdit *, const QString *> texts[] = {{Text2, &row->address},
            {Text3, &row->shortName}, {Text4, &row->tel}, {Text5, &row->fax}, {Text6, &row->person},
            {Text7, &row->zip}, {Text8, &row->email}, {Text9, &row->webUrl}, {Text10, &row->bank},
            {Text11, &row->account}, {Text12, &row->taxNumber}};
        for (const auto &[edit, value] : texts)
            edit->setText(value->trimmed());
        Text13->setPlainText(row->memo.trimmed());
        Text15->setText(Pub_Common::GetClassPath(row->ssbm, u"T_PactDeptKind"_s));
        Text15->setProperty("Tag", QString::number(row->ssbm));
        Check2->setChecked(row->outOfUse);
    });
    if (!ran || !row)
        return false;
    Tag = copy ? u"Add"_s : u"Mdy"_s;
    SaveID->setText(copy ? u"0"_s : QString::number(id));
    setWindowTitle(copy ? u"新增客商信息"_s : u"修改客商信息"_s);
    Check1->hide();
    return true;
}

// The dialog is a local object and is destroyed when this returns; onSaved therefore runs while
// the dialog still exists, once for each save when several records are added in a row. refreshList
// is emitted for Origin::CustomerList, so with the other origins onSaved is not called.
void frmCustomer::OpenNew(QWidget *parent, Origin origin, const QString &categoryKey,
    const std::function<void()> &onSaved)
{
    frmCustomer dialog(parent);
    if (onSaved)
        connect(&dialog, &frmCustomer::refreshList, &dialog, onSaved);
    if (dialog.PrepareNew(origin, categoryKey))
        ShowModal(&dialog);
}

void frmCustomer::OpenRow(QWidget *parent, qint64 id, bool copy)
{
    frmCustomer dialog(parent);
    if (dialog.PrepareRow(id, copy))
        ShowModal(&dialog);
}

void frmCustomer::Command1_Click()
{
    frmClassSelected::PickInto(this, 3);
}

void frmCustomer::Command5_Click()
{
    frmClassSelected::PickInto(this, 7);
}

void frmCustomer::Command3_Click()
{
    reject();
}

// Works out all the results first, then reports the first failure in table order and puts the
// focus on its control, so several empty fields give one message at a time. ClassID starts as "0",
// so when no category has been picked it is the Text14 entry that stops the save. The mail address
// is optional, but a single space counts as an entry and goes to the pattern.
bool frmCustomer::checkEntries()
{
    struct Check {
        bool failed;
        const char16_t *message;
        QWidget *focus;
    };
    const QString email = Text8->text();
    const Check checks[] = {
        {Text1->text().trimmed().isEmpty(), u"客商名称不能为空。", Text1},
        {ClassID->text().isEmpty(), u"客商分类不能为空。", Command1},
        {Text14->text().trimmed().isEmpty(), u"客商分类不能为空。", Text14},
        {Text15->text().trimmed().isEmpty(), u"所属部门不能为空。", Text15},
        {Combo1->currentText().trimmed().isEmpty(), u"客商类型不能为空。", Combo1},
        {!email.isEmpty() && !Pub_Common::RegexTest(QString::fromUtf16(EmailPattern), email),
            u"邮箱不正确。正确邮箱格式如:service@example.com", Text8},
    };
    for (const Check &check : checks) {
        if (check.failed) {
            MsgBox(QString::fromUtf16(check.message), vbCritical | vbOKOnly, gSysTitle);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

// A refused check, a failed command or a missing row returns with the dialog still open and the
// entries kept. After a save the opener is refreshed before the message appears.
void frmCustomer::Command2_Click()
{
    if (!checkEntries())
        return;
    CustomerCommands::CustomerRecord r;
    r.classId = ClassID->text().toInt();
    r.ssbm = Text15->property("Tag").toString().toInt();
    r.customerXZ = static_cast<qint32>(Combo1->selectedItemData());
    r.name = Text1->text();
    r.address = Text2->text();
    r.shortName = Text3->text();
    r.tel = Text4->text();
    r.fax = Text5->text();
    r.person = Text6->text();
    r.zip = Text7->text();
    r.email = Text8->text();
    r.webUrl = Text9->text();
    r.bank = Text10->text();
    r.account = Text11->text();
    r.taxNumber = Text12->text();
    r.memo = Text13->toPlainText();
    r.outOfUse = Check2->isChecked();

    const bool modify = Tag == u"Mdy"_s;
    qint64 id = 0;
    // Starts as true because an insert has no row to miss; an update may clear it.
    bool found = true;
    if (!RunCommand([&] {
            if (modify) {
                id = SaveID->text().toLongLong();
                found = CustomerCommands::UpdateCustomer(id, r);
            } else {
                id = CustomerCommands::AddCustomer(r);
            }
        }))
        return;
    if (!found) {
        MsgBox(u"未找到待修改的记录。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    emit saved(id);
    // The picker comes first: with labfrom at 1, labShowList is not looked at, and nothing is
    // refreshed when there is no current picker.
    if (labfrom->text().toInt() != 0) {
        if (frmDataIndex *picker = frmDataIndex::Current())
            picker->Command4_Click();
    } else if (labShowList->text().toInt() == 1) {
        emit refreshList();
    }
    if (modify) {
        MsgBox(u"修改成功。"_s, vbOKOnly, gSysTitle);
        accept();
        return;
    }
    MsgBox(u"新增成功。"_s, vbOKOnly, gSysTitle);
    // An unticked box ends the adding. The hidden test covers copies, for which PrepareRow hides
    // the box.
    if (!Check1->isChecked() || Check1->isHidden()) {
        accept();
        return;
    }
    clearForNext();
}

// Readies the dialog for the next new record; Tag and SaveID still describe an insert. Combo1 and
// Check2 keep their values as well. Clearing Text1 runs Text1_Change, which writes Text3, so Text1
// stands before Text3 in the list.
void frmCustomer::clearForNext()
{
    // The category stays with its path, as the department does: what is
    // shown is what the next record stores.
    for (QLineEdit *edit :
        {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12})
        edit->clear();
    Text13->clear();
    Text1->setFocus();
}

// QUrl::fromUserInput completes an entry without a scheme, usually with http. A local path becomes
// a file address and a name starting with "ftp." gets the ftp scheme; both are refused, as is an
// entry without a host. What gets opened is the completed address, not the typed text.
void frmCustomer::Text9_DblClick()
{
    const QString text = Text9->text().trimmed();
    if (text.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return;
    OpenWithAssociated(url.toString());
}

// Acts on the double-click without consuming it: the base class result goes back, so the field
// still handles the click and selects text as usual.
bool frmCustomer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text9 && event->type() == QEvent::MouseButtonDblClick)
        Text9_DblClick();
    return QDialog::eventFilter(watched, event);
}
