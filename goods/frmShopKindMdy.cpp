/*
 * Adds, copies or edits one row of T_ShopList in a fixed-size dialog. The Prepare methods fill it
 * before it is shown and set Tag, which decides whether the confirm button inserts or updates.
 * Hidden labels carry the state that is not typed: the category in ClassID, the row in SaveID and
 * the way the dialog was opened in labfrom. Saving checks the fields, then the number, then the
 * operator's right inside the transaction, and tells the list or the picker only after the commit.
 */
#include "goods/frmShopKindMdy.h"

#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/common/CategoryTree.h"
#include "core/common/UniCaption.h"
#include "platform/db/Database.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "projects/RecordListCommon.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using RecordList::PlaceTwips;

namespace {

constexpr char16_t RuleName[] = u"货品编号";
// Shared by the number button and the insert, so that both number goods under the same kind.
constexpr int NumberingKind = 4;

} // namespace

frmShopKindMdy::frmShopKindMdy(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , Text1(new QLineEdit(this))
    , Command1(new QPushButton(u"..."_s, this))
    , Text2(new QLineEdit(this))
    , Command4(new QPushButton(u"..."_s, this))
    , Text3(new QLineEdit(this))
    , Text4(new QLineEdit(this))
    , Text5(new QLineEdit(this))
    , Text6(new QLineEdit(this))
    , Check2(new QCheckBox(u"停止使用"_s, this))
    , Text7(new QPlainTextEdit(this))
    , Check1(new QCheckBox(u"连续新增"_s, this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , ClassID(new QLabel(u"0"_s, this))
    , SaveID(new QLabel(u"0"_s, this))
    , labfrom(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmShopKindMdy"_s);
    setWindowTitle(u"新增货品"_s);
    setFixedSize(twipsToPixels(6300), twipsToPixels(4920));

    struct Caption {
        const char16_t *text;
        int top;
    };
    const Caption labels[] = {{u"类 别", 240}, {u"编 号", 720}, {u"名 称", 1200}, {u"规 格", 1680},
        {u"单 位", 2160}, {u"单 价", 2640}, {u"备 注", 3120}};
    for (const Caption &c : labels) {
        auto *label = new QLabel(QString::fromUtf16(c.text), this);
        // Each caption sits 30 twips below the top of its row's box, as 270 against 240 in the
        // first row, to line up with the text inside the box.
        PlaceTwips(label, 240, c.top + 30, 800, 300);
    }
    struct Placed {
        QWidget *w;
        const char16_t *name;
        int left, top, width, height;
    };
    // Left, top, width and height are in twips. Text1 ends at 1080 + 4335 = 5415 and Command1
    // starts at 5400, so box and button meet without a gap; moving one means moving the other.
    const Placed controls[] = {{Text1, u"Text1", 1080, 240, 4335, 310},
        {Command1, u"Command1", 5400, 240, 495, 312}, {Text2, u"Text2", 1080, 720, 4335, 310},
        {Command4, u"Command4", 5400, 720, 495, 312}, {Text3, u"Text3", 1080, 1200, 4815, 310},
        {Text4, u"Text4", 1080, 1680, 4815, 310}, {Text5, u"Text5", 1080, 2160, 2295, 310},
        {Text6, u"Text6", 1080, 2640, 2295, 310}, {Check2, u"Check2", 3600, 2640, 1455, 310},
        {Text7, u"Text7", 1080, 3120, 4815, 975}, {Check1, u"Check1", 240, 4320, 1455, 375},
        {Command2, u"Command2", 3360, 4320, 1215, 375},
        {Command3, u"Command3", 4680, 4320, 1215, 375}};
    for (const Placed &p : controls) {
        p.w->setObjectName(QString::fromUtf16(p.name));
        PlaceTwips(p.w, p.left, p.top, p.width, p.height);
    }
    for (QLabel *hidden : {ClassID, SaveID, labfrom})
        hidden->hide();
    ClassID->setObjectName(u"ClassID"_s);
    SaveID->setObjectName(u"SaveID"_s);
    labfrom->setObjectName(u"labfrom"_s);

    // The path only displays the category. Saving uses ClassID, so typing here would let the two
    // drift apart.
    Text1->setReadOnly(true);
    // The tinted boxes are those that checkFields insists on, with Text1 standing for ClassID.
    for (QLineEdit *required : {Text1, Text2, Text3, Text6})
        required->setStyleSheet(u"background: rgb(255, 192, 192);"_s);
    Command4->setToolTip(u"自动生成编号"_s);
    Check1->setChecked(true);
    Text7->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Digits and dots can still make up text such as "1.2.3", so checkFields tests the price
    // again.
    RecordList::AcceptDigitsAndDots(Text6);
    // PrepareFrom leaves this mark empty and PrepareNew sets it to "0"; emptyForNext keeps the
    // number box's text only when it is "1".
    Text2->setProperty("Tag", QString());

    connect(Command1, &QPushButton::clicked, this, &frmShopKindMdy::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmShopKindMdy::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frmShopKindMdy::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmShopKindMdy::Command3_Click);
}

frmShopKindMdy::~frmShopKindMdy() = default;

void frmShopKindMdy::PrepareNew(const QString &categoryKey)
{
    // A key that yields category 0 leaves ClassID at "0" and the path blank, and checkFields then
    // asks for a category.
    if (const qint32 category = RecordList::CategoryOfKey(categoryKey)) {
        ClassID->setText(QString::number(category));
        Text1->setText(Pub_Common::GetClassPath(category, u"T_ShopKind"_s));
    }
    Text2->setProperty("Tag", u"0"_s);
    Tag = u"Add"_s;
}

void frmShopKindMdy::PrepareFromPicker(const QString &categoryKey)
{
    // Has to run before the number box is preset, because it sets the mark on Text2 to "0" and
    // would overwrite one left by the preset.
    PrepareNew(categoryKey);
    RecordList::PresetNumberBox(Text2, QString::fromUtf16(RuleName));
    setWindowTitle(u"新增货品信息"_s);
    // Makes insertGoods call the picker's own handler instead of emitting listRefresh and showing
    // the success message.
    labfrom->setText(u"1"_s);
}

// Returns false with the dialog untouched when the row is gone. A copy differs from an edit by its
// Tag and a SaveID of "0"; it takes over the source's number too, which the duplicate check in
// insertGoods then tests.
bool frmShopKindMdy::PrepareFrom(qint64 id, bool copy)
{
    // The values are read by position below, so a change to this column order must be made in the
    // row.value() calls as well.
    QSqlQuery row = gConn.query(
        u"SELECT ID, ClassID, Bh, MC, Gg, Dw, Dj, Bz, IsUse FROM T_ShopList WHERE ID=?"_s, {id});
    if (!row.next())
        return false;
    Tag = copy ? u"Add"_s : u"Mdy"_s;
    SaveID->setText(copy ? u"0"_s : QString::number(row.value(0).toLongLong()));
    setWindowTitle(copy ? u"新增货品信息"_s : u"修改货品信息"_s);
    const qint32 category = row.value(1).toInt();
    ClassID->setText(QString::number(category));
    Text1->setText(Pub_Common::GetClassPath(category, u"T_ShopKind"_s));
    Text2->setText(row.value(2).toString());
    Text3->setText(row.value(3).toString());
    Text4->setText(row.value(4).toString());
    Text5->setText(row.value(5).toString());
    Text6->setText(row.value(6).toString());
    Text7->setPlainText(row.value(7).toString());
    // Any non-zero IsUse ticks the "stopped" box, so despite the column's name 1 means no longer
    // in use. Saving writes back just 1 or 0.
    Check2->setChecked(row.value(8).toInt() != 0);
    Check1->hide();
    return true;
}

void frmShopKindMdy::OpenFromPicker()
{
    // May be null; the dialog then has no parent and is prepared with an empty key.
    frmDataIndex *picker = frmDataIndex::Current();
    frmShopKindMdy dialog(picker);
    if (!RunCommand([&] {
            dialog.PrepareFromPicker(picker ? picker->TreeView1->selectedKey() : QString());
        }))
        return;
    ShowModal(&dialog);
}

void frmShopKindMdy::Command1_Click()
{
    frmClassSelected::PickInto(this, 2);
}

void frmShopKindMdy::Command4_Click()
{
    RecordList::AutoNumber(
        Text2, NumberingKind, QString::fromUtf16(RuleName), ClassID->text().toInt());
}

bool frmShopKindMdy::checkFields()
{
    // All five conditions are worked out before PassChecks is called, so each has to cope with
    // empty input: toInt() gives 0 for text that is no number, and IsNumeric also receives an
    // empty price.
    return RecordList::PassChecks({{ClassID->text().toInt() == 0, u"请选择类别。", Command1},
        {Text2->text().trimmed().isEmpty(), u"请输入编号。", Text2},
        {Text3->text().trimmed().isEmpty(), u"请输入名称。", Text3},
        {Text6->text().trimmed().isEmpty(), u"请输入单价。", Text6},
        {!RecordList::IsNumeric(Text6->text()), u"单价必须为数值型。", Text6}});
}

void frmShopKindMdy::Command2_Click()
{
    if (!checkFields())
        return;
    // The right test and the database calls can throw, so both kinds of save run inside
    // RunCommand.
    if (Tag == u"Add"_s)
        RunCommand([this] { insertGoods(); });
    else if (Tag == u"Mdy"_s)
        RunCommand([this] { modifyGoods(); });
}

void frmShopKindMdy::insertGoods()
{
    const qint32 category = ClassID->text().toInt();
    // A preset template is numbered as the automatic-number button numbers:
    // the largest stored sequence of its prefix plus the step, so a number
    // never comes back after rows were deleted.
    const std::optional<QString> number = RecordList::NumberToSave(Text2, NumberingKind, category);
    // Without a number nothing is written, and the dialog stays open with its entries.
    if (!number)
        return;
    // A new row has no ID yet, hence the 0 where modifyGoods passes the row being edited.
    if (RecordList::NumberTaken(u"T_ShopList"_s, *number, 0, u"货品编号不能重复。"_s))
        return;
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(53);
    // The values follow this column list, not the order on screen: Text5 goes to Dw before Text3
    // goes to MC.
    gConn.insert(u"T_ShopList"_s,
        {u"Bh"_s, u"Dw"_s, u"MC"_s, u"Dj"_s, u"Gg"_s, u"Bz"_s, u"IsUse"_s, u"ClassID"_s, u"GUID"_s},
        {*number, Text5->text().trimmed(), Text3->text().trimmed(),
            RecordList::NumericValue(Text6->text()), Text4->text().trimmed(),
            Text7->toPlainText().trimmed(), Check2->isChecked() ? 1 : 0, category,
            modUniCaption::NewGuidString()});
    transaction.commit();
    // Comes after the commit so that a reloading list finds the new row and the transaction is not
    // held open while the message waits for an answer.
    if (labfrom->text() == u"0"_s) {
        emit listRefresh();
        MsgBox(u"新增成功。"_s, vbOKOnly, gSysTitle);
    } else if (frmDataIndex *picker = frmDataIndex::Current()) {
        picker->Command4_Click();
    }
    if (Check1->isChecked())
        emptyForNext();
    else
        accept();
}

// The category and the "stopped" tick are kept, so a series of goods of one category can be
// entered in a row.
void frmShopKindMdy::emptyForNext()
{
    for (QLineEdit *box : {Text5, Text3, Text6, Text4})
        box->clear();
    Text7->clear();
    // A number box that holds the rule's template keeps it for the next goods.
    if (Text2->property("Tag").toString() != u"1"_s)
        Text2->clear();
    Text3->setFocus();
}

void frmShopKindMdy::modifyGoods()
{
    const QString number = Text2->text().trimmed();
    const qint64 id = SaveID->text().toLongLong();
    if (RecordList::NumberTaken(u"T_ShopList"_s, number, id, u"货品编号不能重复。"_s))
        return;
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(55);
    // The GUID given at insertion is left out, so the row keeps it through every edit. The ID is
    // bound last, for the WHERE clause.
    const int changed = gConn.execute(
        u"UPDATE T_ShopList SET Bh=?, Dw=?, MC=?, Dj=?, Gg=?, Bz=?, IsUse=?, ClassID=? "
        "WHERE ID=?"_s,
        {number, Text5->text().trimmed(), Text3->text().trimmed(),
            RecordList::NumericValue(Text6->text()), Text4->text().trimmed(),
            Text7->toPlainText().trimmed(), Check2->isChecked() ? 1 : 0, ClassID->text().toInt(),
            id});
    transaction.commit();
    if (changed == 0)
        return; // deleted meanwhile
    emit listRefresh();
    MsgBox(u"修改成功。"_s, vbOKOnly, gSysTitle);
    accept();
}

void frmShopKindMdy::Command3_Click()
{
    // Cancelling takes nothing back: goods added earlier while Check1 was ticked were each
    // committed on their own.
    reject();
}
