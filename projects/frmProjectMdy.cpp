/*
 * Fills, checks and saves the form for one project. After construction, PrepareNew or PrepareFrom
 * must run, since they set Tag and a save does nothing unless it is "Add" or "Mdy". State between
 * filling and saving sits in hidden widgets: ClassID holds the category, SaveID the row, the "Tag"
 * property of Text6 the department, and labShowList and labfrom tell whom to notify after an
 * insert. A save runs the field checks, then the duplicate test, then a transaction that includes
 * the permission test, and notifies the opener after the commit.
 */
#include "projects/frmProjectMdy.h"

#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/Seam.h"
#include "core/common/CategoryTree.h"
#include "core/common/TextRoutines.h"
#include "core/common/UniCaption.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/db/Database.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "projects/RecordListCommon.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using RecordList::PlaceTwips;

namespace {

constexpr char16_t RuleName[] = u"项目编号";
// Command4_Click and insertProject both pass this kind, so the number offered by the button and
// the one settled at save follow the same setting.
constexpr int NumberingKind = 2;
constexpr qint32 NatureRoot = 76;
const QString RequiredSheet = u"background: rgb(255, 192, 192);"_s;

// Takes the value as a timestamp first, then as text such as "2024-3-5". A null or unreadable
// value comes out as an invalid QDate.
QDate dateOf(const QVariant &value)
{
    const QDateTime stamp = Database::toDateTime(value);
    return stamp.isValid() ? stamp.date() : QDate::fromString(value.toString(), u"yyyy-M-d"_s);
}

} // namespace

// Qt's default tab order is the order in which the children are created, and members are
// initialised in the order of their declaration. Moving a field in the header therefore moves it
// in the tab order.
frmProjectMdy::frmProjectMdy(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , Text3(new QLineEdit(this))
    , Command1(new QPushButton(u"..."_s, this))
    , Text6(new QLineEdit(this))
    , Command5(new QPushButton(u"..."_s, this))
    , Text1(new QLineEdit(this))
    , Command4(new QPushButton(u"..."_s, this))
    , Text2(new QLineEdit(this))
    , Text4(new QLineEdit(this))
    , Text5(new QLineEdit(this))
    , Combo1(new ComboBox(this))
    , Text8(new QLineEdit(this))
    , Text7(new QLineEdit(u"0.00"_s, this))
    , Text9(new QLineEdit(this))
    , DTPicker1(new DatePicker(this))
    , DTPicker2(new DatePicker(this))
    , Text10(new QPlainTextEdit(this))
    , Check1(new QCheckBox(u"项目停用"_s, this))
    , Frame1(new QFrame(this))
    , Check2(new QCheckBox(u"连续新增"_s, this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , labShowList(new QLabel(u"0"_s, this))
    , labfrom(new QLabel(u"0"_s, this))
    , SaveID(new QLabel(u"0"_s, this))
    , ClassID(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmProjectMdy"_s);
    setWindowTitle(u"项目信息"_s);
    setFixedSize(twipsToPixels(8250), twipsToPixels(6630));

    // captions, labels and Label1 run in parallel, and the position is also the field_objid by
    // which Form_Load replaces a caption. Entry 3 is 项目名称 in all of them, so no entry can be moved
    // alone.
    const char16_t *captions[]
        = {u"项目类型", u"所属部门", u"项目编号", u"项目名称", u"负 责 人", u"工程名称",
            u"工程性质", u"工程位置", u"工程投资", u"联系电话", u"起始日期", u"结束日期", u"备 注"};
    struct Box {
        int left, top, width, height;
    };
    const Box labels[] = {{240, 320, 975, 255}, {4080, 285, 720, 180}, {240, 800, 855, 255},
        {4080, 795, 855, 255}, {240, 1275, 855, 255}, {4080, 1275, 855, 255}, {240, 1755, 855, 255},
        {4080, 1755, 855, 255}, {240, 2235, 855, 255}, {4080, 2235, 855, 255},
        {240, 2700, 855, 255}, {4080, 2700, 855, 255}, {240, 3120, 1215, 255}};
    // The first label, designed at top 320 and 255 high, is placed at 290 and 300 high.
    for (int i = 0; i < 13; ++i) {
        Label1[i] = new QLabel(QString::fromUtf16(captions[i]), this);
        Label1[i]->setObjectName(u"Label1_%1"_s.arg(i));
        // A label's text may be taller than its design height on this desktop.
        PlaceTwips(Label1[i], labels[i].left, labels[i].top - 30, labels[i].width, 300);
    }

    struct Placed {
        QWidget *w;
        const char16_t *name;
        Box box;
    };
    const Placed controls[] = {{Text3, u"Text3", {1080, 240, 2295, 310}},
        {Command1, u"Command1", {3360, 240, 480, 310}}, {Text6, u"Text6", {4920, 240, 2655, 300}},
        {Command5, u"Command5", {7575, 240, 495, 312}}, {Text1, u"Text1", {1080, 720, 2295, 310}},
        {Command4, u"Command4", {3360, 720, 495, 312}}, {Text2, u"Text2", {4920, 720, 3135, 310}},
        {Text4, u"Text4", {1080, 1200, 2775, 310}}, {Text5, u"Text5", {4920, 1200, 3135, 310}},
        {Combo1, u"Combo1", {1080, 1700, 2775, 300}}, {Text8, u"Text8", {4920, 1680, 3135, 310}},
        {Text7, u"Text7", {1080, 2160, 2775, 310}}, {Text9, u"Text9", {4920, 2160, 3135, 310}},
        {DTPicker1, u"DTPicker1", {1080, 2640, 1815, 315}},
        {DTPicker2, u"DTPicker2", {4920, 2640, 1815, 315}},
        {Text10, u"Text10", {240, 3360, 7815, 1815}}, {Check1, u"Check1", {6840, 5280, 1215, 255}},
        {Frame1, u"Frame1", {120, 5640, 8055, 120}}, {Check2, u"Check2", {240, 5880, 1215, 375}},
        {Command2, u"Command2", {5400, 6000, 1215, 375}},
        {Command3, u"Command3", {6840, 6000, 1215, 375}}};
    for (const Placed &p : controls) {
        p.w->setObjectName(QString::fromUtf16(p.name));
        PlaceTwips(p.w, p.box.left, p.box.top, p.box.width, p.box.height);
    }
    // These labels are storage, not display. Their starting "0" stands for no category, no saved
    // row and no opener to notify.
    for (QLabel *hidden : {labShowList, labfrom, SaveID, ClassID})
        hidden->hide();
    labShowList->setObjectName(u"labShowList"_s);
    labfrom->setObjectName(u"labfrom"_s);
    SaveID->setObjectName(u"SaveID"_s);
    ClassID->setObjectName(u"ClassID"_s);

    // Both boxes show a path while the id that is saved lives elsewhere, in ClassID and in the Tag
    // of Text6. Typed text would part the two.
    Text3->setReadOnly(true);
    Text6->setReadOnly(true);
    // The coloured boxes are those that checkFields tests; keep the two lists in step.
    for (QLineEdit *required : {Text3, Text6, Text1, Text2, Text7})
        required->setStyleSheet(RequiredSheet);
    Command4->setToolTip(u"自动生成编号"_s);
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Check2->setChecked(true);
    Text10->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text10->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text10->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (DatePicker *picker : {DTPicker1, DTPicker2})
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    // Digits and dots can still form "1.2.3", so checkFields tests the whole text again.
    RecordList::AcceptDigitsAndDots(Text7);
    // On Text1 the property tells whether the box holds the numbering template, "1" meaning that
    // it does. On Text6 it is the department id, and an empty one converts to 0.
    Text1->setProperty("Tag", QString());
    Text6->setProperty("Tag", QString());

    connect(Command1, &QPushButton::clicked, this, &frmProjectMdy::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &frmProjectMdy::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &frmProjectMdy::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frmProjectMdy::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmProjectMdy::Command3_Click);
    // The result is not used: if the settings cannot be read, the captions set above stay and the
    // dialog still opens.
    RunCommand([this] { Form_Load(); });
}

frmProjectMdy::~frmProjectMdy() = default;

void frmProjectMdy::Form_Load()
{
    // Each project column names the dialog's label it captions.
    QSqlQuery q = gConn.query(u"SELECT field_name, field_objid FROM T_DataFiled "
                              "WHERE field_table=? AND field_objid<>-1 ORDER BY field_objid, ID"_s,
        {u"T_Project"_s});
    // Indexes come from settings rows, so the range is tested: 0 to 12 are used and 13 is skipped.
    // When two rows name the same label, the later ID wins through the sort order.
    while (q.next()) {
        const int index = q.value(1).toInt();
        if (index >= 0 && index < int(Label1.size()))
            Label1[index]->setText(q.value(0).toString());
    }
}

void frmProjectMdy::PrepareNew(Origin origin, const QString &categoryKey)
{
    Tag = u"Add"_s;
    setWindowTitle(u"新增项目信息"_s);
    // Set before PresetNumberBox, so that it cannot overwrite a mark which that call leaves on the
    // box.
    Text1->setProperty("Tag", u"0"_s);
    // A result of 0 leaves ClassID at "0" and Text3 empty, and checkFields then asks for a
    // category.
    if (const qint32 category = RecordList::CategoryOfKey(categoryKey)) {
        ClassID->setText(QString::number(category));
        Text3->setText(Pub_Common::GetClassPath(category, u"T_ProjectKind"_s));
    }
    Mod_DataManager::FillDictCombo(NatureRoot, 0, Combo1);
    if (origin != Origin::ProjectList)
        RecordList::PresetNumberBox(Text1, QString::fromUtf16(RuleName));
    // Every new project starts on today, whichever window opened it.
    const QDate today = Now().date();
    DTPicker1->setValue(today);
    DTPicker2->setValue(today);
    // The project list gets a listRefresh signal after an insert, and the picker is reloaded. The
    // main window sets neither mark, so its inserts notify nobody.
    if (origin == Origin::ProjectList)
        labShowList->setText(u"1"_s);
    else if (origin == Origin::RecordPicker)
        labfrom->setText(u"1"_s);
}

bool frmProjectMdy::PrepareFrom(qint64 id, bool copy)
{
    // The numbers in row.value() are positions in this SELECT, 0 to 14. A column put in the middle
    // would shift all those after it.
    QSqlQuery row = gConn.query(
        u"SELECT ID, ClassID, Bh, XMMC, FZR, GCMC, GCXZ, GCWZ, GCTZ, LXDH, HTQSRQ, HTJZRQ, "
        "XMBZ, SSBM, ISUSE FROM T_Project WHERE ID=?"_s,
        {id});
    if (!row.next())
        return false;
    // A copy is saved as an insert, hence "Add" and SaveID 0. labShowList stays "0", so
    // insertProject sends no listRefresh for it. The original's number is still loaded into Text1
    // below and faces the duplicate test at save.
    if (copy) {
        Tag = u"Add"_s;
        SaveID->setText(u"0"_s);
        setWindowTitle(u"新增项目信息"_s);
        Text1->setProperty("Tag", u"0"_s);
    } else {
        Tag = u"Mdy"_s;
        SaveID->setText(QString::number(row.value(0).toLongLong()));
        setWindowTitle(u"修改项目信息"_s);
    }
    const qint32 category = row.value(1).toInt();
    ClassID->setText(QString::number(category));
    Text1->setText(row.value(2).toString());
    Text2->setText(row.value(3).toString());
    Text4->setText(row.value(4).toString());
    Text5->setText(row.value(5).toString());
    // The stored nature id is the one to be selected, where PrepareNew passes 0 for none.
    Mod_DataManager::FillDictCombo(NatureRoot, row.value(6).toInt(), Combo1);
    Text3->setText(Pub_Common::GetClassPath(category, u"T_ProjectKind"_s));
    Text8->setText(row.value(7).toString());
    Text7->setText(row.value(8).toString());
    Text9->setText(row.value(9).toString());
    DTPicker1->setValue(dateOf(row.value(10)));
    DTPicker2->setValue(dateOf(row.value(11)));
    Text10->setPlainText(row.value(12).toString());
    const qint32 department = row.value(13).toInt();
    Text6->setText(Pub_Common::GetClassPath(department, u"T_PactDeptKind"_s));
    // departmentId() reads the id back from here at save; the path in Text6 is for display.
    Text6->setProperty("Tag", QString::number(department));
    Check1->setChecked(row.value(14).toInt() != 0);
    return true;
}

void frmProjectMdy::OpenNew(QWidget *parent, Origin origin)
{
    QString key;
    // With the picker open, its own tree gives the category and it becomes the parent, so the
    // modal dialog belongs to it. Without one, the key stays empty and the caller's parent is
    // used.
    if (origin == Origin::RecordPicker) {
        frmDataIndex *picker = frmDataIndex::Current();
        if (picker)
            key = picker->TreeView1->selectedKey();
        parent = picker ? picker : parent;
    } else {
        key = Seam::current().selectedNodeKey(3);
    }
    frmProjectMdy dialog(parent);
    if (!RunCommand([&] { dialog.PrepareNew(origin, key); }))
        return;
    ShowModal(&dialog);
}

void frmProjectMdy::Command1_Click()
{
    // The choice has to reach ClassID as well as Text3, because checkFields and both saves read
    // the id.
    frmClassSelected::PickInto(this, 4);
}

void frmProjectMdy::Command5_Click()
{
    // The choice has to reach the Tag of Text6 as well as its text: the text is checked, the Tag
    // is saved.
    frmClassSelected::PickInto(this, 6);
}

void frmProjectMdy::Command4_Click()
{
    // With no category chosen yet, the id passed is 0.
    RecordList::AutoNumber(
        Text1, NumberingKind, QString::fromUtf16(RuleName), ClassID->text().toInt());
}

bool frmProjectMdy::checkFields()
{
    // Each entry holds a condition that is true on failure, the message, and the control
    // concerned. For the category that is the button Command1, since Text3 cannot be typed in.
    return RecordList::PassChecks({{ClassID->text().toInt() == 0, u"请选择项目类型。", Command1},
        {Text1->text().trimmed().isEmpty(), u"请输入项目编号。", Text1},
        {Text2->text().trimmed().isEmpty(), u"请输入项目名称。", Text2},
        {Text6->text().trimmed().isEmpty(), u"请选择所属部门。", Text6},
        {!RecordList::IsNumeric(Text7->text()), u"工程投资额必须为数值型。", Text7}});
}

QString frmProjectMdy::departmentId() const
{
    return Text6->property("Tag").toString();
}

// Each save runs inside RunCommand and reaches accept() at its very end, so after a failure the
// dialog is still open with what was typed.
void frmProjectMdy::Command2_Click()
{
    if (!checkFields())
        return;
    if (Tag == u"Add"_s)
        RunCommand([this] { insertProject(); });
    else if (Tag == u"Mdy"_s)
        RunCommand([this] { modifyProject(); });
}

void frmProjectMdy::insertProject()
{
    const qint32 category = ClassID->text().toInt();
    // No number means that the save ends here, before anything is written, and the form stays as
    // it is.
    const std::optional<QString> number = RecordList::NumberToSave(Text1, NumberingKind, category);
    if (!number)
        return;
    // Id 0 exempts no project from the test; modifyProject passes its own id so that an unchanged
    // number is not taken for a duplicate.
    if (RecordList::NumberTaken(u"T_Project"_s, *number, 0, u"项目编号不能重复。"_s))
        return;
    const QDate today = Now().date();
    Transaction transaction(gConn);
    // Stands before the insert in the same transaction, so a row is written after the permission
    // test has let control pass.
    Pub_Common::RequirePurview(41);
    // Columns and values pair up by position, 17 of each. No chosen nature is stored as 0. The new
    // GUID is what the documents pane looks up, so a copied project does not share the original's
    // documents. ADDTIME gets today at midnight, without the time of day.
    gConn.insert(u"T_Project"_s,
        {u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"SSBM"_s, u"FZR"_s, u"LXDH"_s, u"GCMC"_s, u"GCWZ"_s,
            u"GCXZ"_s, u"GCTZ"_s, u"HTQSRQ"_s, u"HTJZRQ"_s, u"XMBZ"_s, u"ISUSE"_s, u"GUID"_s,
            u"ADDREN"_s, u"ADDTIME"_s},
        {*number, Text2->text().trimmed(), category, departmentId().toInt(),
            Text4->text().trimmed(), Text9->text().trimmed(), Text5->text().trimmed(),
            Text8->text().trimmed(), Combo1->currentIndex() >= 0 ? Combo1->selectedItemData() : 0,
            RecordList::NumericValue(Text7->text()), Pub_Common::DateText(DTPicker1->value()),
            Pub_Common::DateText(DTPicker2->value()), Text10->toPlainText().trimmed(),
            Check1->isChecked() ? 1 : 0, modUniCaption::NewGuidString(), gUserAccount,
            QDateTime(today, QTime(0, 0))});
    transaction.commit();
    // Notified after the commit, so a reload can find the new row. The picker is looked up afresh
    // because it may no longer be open.
    if (labfrom->text() != u"0"_s) {
        if (frmDataIndex *picker = frmDataIndex::Current())
            picker->Command4_Click();
    } else if (labShowList->text() == u"1"_s) {
        emit listRefresh();
    }
    MsgBox(u"新增成功。"_s, vbOKOnly, gSysTitle);
    // When the box is ticked the dialog stays open and Tag remains "Add", so the next 确定 inserts
    // another project.
    if (Check2->isChecked())
        emptyForNext();
    else
        accept();
}

// Category, department, nature, dates and the 项目停用 box are kept on purpose of the run: several
// projects of one kind can be entered in a row.
void frmProjectMdy::emptyForNext()
{
    for (QLineEdit *box : {Text2, Text4, Text5, Text8, Text9, Text7})
        box->clear();
    Text10->clear();
    // A number box that holds the rule's template keeps it, so the next
    // project is numbered at save as this one was.
    if (Text1->property("Tag").toString() != u"1"_s)
        Text1->clear();
    Text2->setFocus();
}

void frmProjectMdy::modifyProject()
{
    const QString number = Text1->text().trimmed();
    const qint64 id = SaveID->text().toLongLong();
    if (RecordList::NumberTaken(u"T_Project"_s, number, id, u"项目编号不能重复。"_s))
        return;
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(43);
    // The 15 assignments and the final ID take their values in order. GUID and ADDTIME are left
    // out and so keep the values of the insert, which keeps the project's documents attached;
    // ADDREN becomes the current account.
    const int changed = gConn.execute(
        u"UPDATE T_Project SET Bh=?, XMMC=?, ClassID=?, SSBM=?, FZR=?, LXDH=?, GCMC=?, GCWZ=?, "
        "GCXZ=?, GCTZ=?, HTQSRQ=?, HTJZRQ=?, XMBZ=?, ISUSE=?, ADDREN=? WHERE ID=?"_s,
        {number, Text2->text().trimmed(), ClassID->text().toInt(), departmentId().toInt(),
            Text4->text().trimmed(), Text9->text().trimmed(), Text5->text().trimmed(),
            Text8->text().trimmed(), Combo1->currentIndex() >= 0 ? Combo1->selectedItemData() : 0,
            RecordList::NumericValue(Text7->text()), Pub_Common::DateText(DTPicker1->value()),
            Pub_Common::DateText(DTPicker2->value()), Text10->toPlainText().trimmed(),
            Check1->isChecked() ? 1 : 0, gUserAccount, id});
    transaction.commit();
    // No row matched the id, so neither the signal nor the success message is given and the dialog
    // stays open.
    if (changed == 0)
        return; // deleted meanwhile
    // Sent whatever labShowList holds, unlike after an insert.
    emit listRefresh();
    MsgBox(u"修改成功。"_s, vbOKOnly, gSysTitle);
    accept();
}

void frmProjectMdy::Command3_Click()
{
    reject();
}
