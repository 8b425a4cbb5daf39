/*
 * Builds the contract dialog and fills it for a new contract, a copy or a modification. Each
 * opener creates the dialog on the stack, runs the matching Prepare function and shows it only
 * when that succeeded; copy and modification share fillFrom. Every preparation runs inside
 * RunCommand and starts with Form_Load for the captions. Boxes that show a looked-up name keep the
 * id behind it in a "Tag" property, while the dialog's own Tag member and SaveID tell adding from
 * modifying.
 */
#include "contracts/records/frmPactMdy.h"

#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Numbering.h"
#include "core/common/Purview.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The design captions of the 28 field labels; the list-column settings replace them at load.
constexpr const char16_t *DesignCaptions[28]
    = {u"合同编号", u"合同分类", u"合同名称", u"所属项目", u"业务员", u"总金额", u"币种",
        u"签定日期", u"签订地址", u"开始日期", u"结束日期", u"所属部门", u"甲方单位", u"甲方负责人",
        u"乙方单位", u"乙方负责人", u"收付类型", u"字段一", u"字段一", u"字段一", u"字段一",
        u"字段一", u"字段一", u"字段一", u"字段一", u"字段一", u"字段一", u"字段一"};

// The constructor gives this pale red background to ten boxes. It is only a visual mark and checks
// nothing.
const QString RequiredStyle = u"background-color: rgb(255, 192, 192);"_s;

// Stores the text as a dynamic Qt property, which needs no declaration in the widget class.
// Readers must spell "Tag" exactly alike, because a misspelt name yields an invalid value instead
// of an error.
void setTag(QWidget *box, const QString &tag)
{
    box->setProperty("Tag", tag);
}

// A NULL gives an empty text, and so does a column name the record lacks, so a misspelt name shows
// up only as an empty box.
QString textOf(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

// NULL, a column the record lacks and text that is no number all become 0, which fillFrom treats
// as "no project" for XmID.
qint32 idOf(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toInt();
}

} // namespace

// Makes the widgets without reading the database, so one of the Prepare functions has to run
// before the dialog is shown. Label1, Toolbar1, panes, Picture2 and the widgets on the panes are
// not in the initialiser list: they hold no valid pointer until the body assigns them, and code
// using them must come after that.
frmPactMdy::frmPactMdy(QWidget *parent)
    : QDialog(parent)
    , SaveID(new QLabel(u"0"_s, this))
    , labShowList(new QLabel(u"0"_s, this))
    , Label15(new QLabel(u"wb"_s, this))
    , Text1(new QLineEdit(this))
    , Command8(new QPushButton(u"..."_s, this))
    , Text4(new QLineEdit(this))
    , Text2(new QLineEdit(this))
    , Command1(new QPushButton(u"..."_s, this))
    , Text8(new QLineEdit(this))
    , Command4(new QPushButton(u"..."_s, this))
    , Combo1(new ComboBox(this))
    , Text13(new QLineEdit(u"0"_s, this))
    , Combo4(new ComboBox(this))
    , DTPicker3(new DatePicker(this))
    , Text22(new QLineEdit(this))
    , DTPicker4(new DatePicker(this))
    , DTPicker5(new DatePicker(this))
    , Text10(new QLineEdit(this))
    , Command5(new QPushButton(u"..."_s, this))
    , Text16(new QLineEdit(this))
    , Command6(new QPushButton(u"..."_s, this))
    , Text7(new QLineEdit(this))
    , Text12(new QLineEdit(this))
    , Command7(new QPushButton(u"..."_s, this))
    , Text9(new QLineEdit(this))
    , Combo2(new ComboBox(this))
    , Picture1(new QWidget(this))
    , Frame1(new QFrame(this))
    , Check1(new QCheckBox(u"记录合同变更"_s, this))
    , Check2(new QCheckBox(u"连续新增"_s, this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmPactMdy"_s);
    setWindowTitle(u"合同管理"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // The index ties three things together: the design caption, the label, and the caption row
    // that Form_Load puts there. Changing the order of one means changing the others.
    for (int i = 0; i < 28; ++i) {
        Label1[i] = new QLabel(QString::fromUtf16(DesignCaptions[i]), this);
        Label1[i]->setObjectName(u"Label1_"_s + QString::number(i));
    }
    NameControls({{SaveID, u"SaveID"}, {labShowList, u"labShowList"}, {Label15, u"Label15"},
        {Text1, u"Text1"}, {Command8, u"Command8"}, {Text4, u"Text4"}, {Text2, u"Text2"},
        {Command1, u"Command1"}, {Text8, u"Text8"}, {Command4, u"Command4"}, {Combo1, u"Combo1"},
        {Text13, u"Text13"}, {Combo4, u"Combo4"}, {DTPicker3, u"DTPicker3"}, {Text22, u"Text22"},
        {DTPicker4, u"DTPicker4"}, {DTPicker5, u"DTPicker5"}, {Text10, u"Text10"},
        {Command5, u"Command5"}, {Text16, u"Text16"}, {Command6, u"Command6"}, {Text7, u"Text7"},
        {Text12, u"Text12"}, {Command7, u"Command7"}, {Text9, u"Text9"}, {Combo2, u"Combo2"},
        {Picture1, u"Picture1"}, {Frame1, u"Frame1"}, {Check1, u"Check1"}, {Check2, u"Check2"},
        {Command2, u"Command2"}, {Command3, u"Command3"}});
    // These labels are never meant to be seen here; they carry state as text, such as the contract
    // id in SaveID, where "0" stands for no stored contract.
    SaveID->hide();
    labShowList->hide();
    Label15->hide();

    Command8->setToolTip(u"自动生成编号"_s);
    Text1->setMaxLength(100);
    Text13->setMaxLength(25);
    Text7->setMaxLength(25);
    Text9->setMaxLength(25);
    Text13->installEventFilter(this);
    // Their text belongs to an id kept in "Tag". Typing into them would change the text and leave
    // the old id behind, so they are filled by code only.
    for (QLineEdit *locked : {Text2, Text8, Text10, Text16, Text12})
        locked->setReadOnly(true);
    for (QWidget *required : std::initializer_list<QWidget *> {
             Text1, Text2, Text4, Combo1, Text13, Combo4, Text10, Text16, Text12, Combo2})
        required->setStyleSheet(RequiredStyle);
    for (QPushButton *dots : {Command8, Command1, Command4, Command5, Command6, Command7})
        dots->setFixedWidth(twipsToPixels(375));
    for (ComboBox *list : {Combo1, Combo4, Combo2})
        list->setCurrentIndex(-1);

    // The tab area: four panes behind a tab-like toolbar.
    Toolbar1 = new ToolBar(Picture1);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->addButton(u"zynr"_s, u"合同主要内容"_s);
    Toolbar1->addButton(u"ycms"_s, u"合同异常描述"_s);
    Toolbar1->addButton(u"mzxx"_s, u"合同备注信息"_s);
    Toolbar1->addButton(u"xxdz"_s, u"定制字段信息"_s);
    panes = new QStackedWidget(Picture1);
    for (int i = 0; i < 4; ++i) {
        Picture2[i] = new QWidget(panes);
        Picture2[i]->setObjectName(u"Picture2_"_s + QString::number(i));
        panes->addWidget(Picture2[i]);
    }
    Text3 = new QPlainTextEdit(Picture2[0]);
    Text5 = new QPlainTextEdit(Picture2[1]);
    Text6 = new QPlainTextEdit(Picture2[2]);
    // Text3, Text5 and Text6 fill panes 0, 1 and 2, in step with the first three toolbar buttons.
    // Pane 3 gets the grid of custom fields instead.
    int paneIndex = 0;
    for (QPlainTextEdit *box : {Text3, Text5, Text6}) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *fill = new QVBoxLayout(Picture2[paneIndex++]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(box);
    }
    Text11 = new QLineEdit(Picture2[3]);
    Text14 = new QLineEdit(Picture2[3]);
    Text15 = new QLineEdit(Picture2[3]);
    Text17 = new QLineEdit(Picture2[3]);
    Text18 = new QLineEdit(Picture2[3]);
    Text19 = new QLineEdit(u"0"_s, Picture2[3]);
    Text20 = new QLineEdit(u"0"_s, Picture2[3]);
    Text21 = new QLineEdit(u"0"_s, Picture2[3]);
    DTPicker1 = new DatePicker(Picture2[3]);
    DTPicker2 = new DatePicker(Picture2[3]);
    DTPicker6 = new DatePicker(Picture2[3]);
    NameControls({{Text3, u"Text3"}, {Text5, u"Text5"}, {Text6, u"Text6"}, {Text11, u"Text11"},
        {Text14, u"Text14"}, {Text15, u"Text15"}, {Text17, u"Text17"}, {Text18, u"Text18"},
        {Text19, u"Text19"}, {Text20, u"Text20"}, {Text21, u"Text21"}, {DTPicker1, u"DTPicker1"},
        {DTPicker2, u"DTPicker2"}, {DTPicker6, u"DTPicker6"}});
    {
        QWidget *custom[11] = {Text11, Text14, Text15, Text17, Text18, Text19, Text20, Text21,
            DTPicker1, DTPicker2, DTPicker6};
        // Rows of the custom pane: F1 F2 F3; F4 F5; S1 S2 S3; D1 D2 D3.
        const int rowOf[11] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3};
        const int colOf[11] = {0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 2};
        auto *grid = new QGridLayout(Picture2[3]);
        // Labels 17 to 27 belong to the eleven custom fields, so the order of the array must match
        // the caption order. Each pair takes two grid columns: for i = 5, Label1[22] goes to row
        // 2, column 0 and Text19 to column 1; for i = 10, Label1[27] goes to row 3, column 4 and
        // DTPicker6 to column 5.
        for (int i = 0; i < 11; ++i) {
            Label1[17 + i]->setParent(Picture2[3]);
            grid->addWidget(Label1[17 + i], rowOf[i], colOf[i] * 2);
            grid->addWidget(custom[i], rowOf[i], colOf[i] * 2 + 1);
        }
        // Row 4 is empty and takes the spare height, which holds the four field rows together at
        // the top.
        grid->setRowStretch(4, 1);
    }
    auto *tabArea = new QVBoxLayout(Picture1);
    tabArea->setContentsMargins(0, 0, 0, 0);
    tabArea->setSpacing(0);
    tabArea->addWidget(Toolbar1);
    tabArea->addWidget(panes);
    Picture1->setMinimumHeight(twipsToPixels(2900));
    // Called directly to show the first pane and press its button, since the signal is not
    // connected yet. The buttons and panes must already exist at this point.
    Toolbar1_ButtonClick(u"zynr"_s);

    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);

    // Eight columns: four label and field pairs per row.
    auto *grid = new QGridLayout;
    // The returned row has no parent yet; grid->addLayout takes ownership of it. The box gets all
    // the spare width and the button keeps its fixed one.
    auto withButton = [](QWidget *box, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    grid->addWidget(Label1[0], 0, 0);
    grid->addLayout(withButton(Text1, Command8), 0, 1, 1, 3);
    grid->addWidget(Label1[2], 0, 4);
    grid->addWidget(Text4, 0, 5, 1, 3);
    grid->addWidget(Label1[1], 1, 0);
    grid->addLayout(withButton(Text2, Command1), 1, 1, 1, 3);
    grid->addWidget(Label1[3], 1, 4);
    grid->addLayout(withButton(Text8, Command4), 1, 5, 1, 3);
    grid->addWidget(Label1[4], 2, 0);
    grid->addWidget(Combo1, 2, 1);
    grid->addWidget(Label1[5], 2, 2);
    grid->addWidget(Text13, 2, 3);
    grid->addWidget(Label1[6], 2, 4);
    grid->addWidget(Combo4, 2, 5);
    grid->addWidget(Label1[7], 2, 6);
    grid->addWidget(DTPicker3, 2, 7);
    grid->addWidget(Label1[8], 3, 0);
    grid->addWidget(Text22, 3, 1, 1, 7);
    grid->addWidget(Label1[9], 4, 0);
    grid->addWidget(DTPicker4, 4, 1);
    grid->addWidget(Label1[10], 4, 2);
    grid->addWidget(DTPicker5, 4, 3);
    grid->addWidget(Label1[11], 4, 4);
    grid->addLayout(withButton(Text10, Command5), 4, 5, 1, 3);
    grid->addWidget(Label1[12], 5, 0);
    grid->addLayout(withButton(Text16, Command6), 5, 1, 1, 3);
    // Labels keep their caption index although the grid departs from that order: row 5 pairs
    // labels 12 and 14, row 6 pairs 13 and 15, so the two parties stand side by side.
    grid->addWidget(Label1[14], 5, 4);
    grid->addLayout(withButton(Text12, Command7), 5, 5, 1, 3);
    grid->addWidget(Label1[13], 6, 0);
    grid->addWidget(Text7, 6, 1, 1, 3);
    grid->addWidget(Label1[15], 6, 4);
    grid->addWidget(Text9, 6, 5, 1, 3);
    grid->addWidget(Label1[16], 7, 0);
    grid->addWidget(Combo2, 7, 1);
    // Only the field columns grow; the label columns between them stay as wide as their captions
    // need.
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Check2);
    bottom->addWidget(Check1);
    bottom->addStretch();
    bottom->addWidget(Command2);
    bottom->addWidget(Command3);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    layout->addLayout(grid);
    layout->addWidget(Picture1);
    layout->addWidget(Frame1);
    layout->addLayout(bottom);
    setMinimumWidth(twipsToPixels(8535) - 8);

    // The focus moves in reading order, row by row.
    QWidget *order[] = {Text1, Command8, Text4, Text2, Command1, Text8, Command4, Combo1, Text13,
        Combo4, DTPicker3, Text22, DTPicker4, DTPicker5, Text10, Command5, Text16, Command6, Text12,
        Command7, Text7, Text9, Combo2, Text3, Text5, Text6, Text11, Text14, Text15, Text17, Text18,
        Text19, Text20, Text21, DTPicker1, DTPicker2, DTPicker6, Check2, Check1, Command2,
        Command3};
    // Each call places one widget directly after its predecessor, so the chain has to be built
    // from front to back. A new input box must be added to the array to get its place in the
    // sequence.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Ticked although hidden, so that change recording is already on when fillFrom shows the box
    // for a modification.
    Check1->setChecked(true);
    Check1->hide();
    Check2->setChecked(true);

    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmPactMdy::Toolbar1_ButtonClick);
    connect(Command1, &QPushButton::clicked, this, &frmPactMdy::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmPactMdy::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmPactMdy::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmPactMdy::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmPactMdy::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &frmPactMdy::Command8_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPactMdy::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmPactMdy::Command3_Click);
}

frmPactMdy::~frmPactMdy() = default;

// Rows are matched by their position in ID order, not by a field name, so a row that drops out
// shifts every caption after it. With 20 rows, labels 20 to 27 keep their design captions; rows
// beyond the 28th are not read.
void frmPactMdy::Form_Load()
{
    // The n-th caption row goes to the n-th label, in the order the rows were made.
    QSqlQuery q = gConn.query(u"SELECT field_name FROM T_DataFiled WHERE field_table=? "
                              u"AND field_objid<>-1 ORDER BY ID"_s,
        {u"T_Contract"_s});
    for (int i = 0; i < 28 && q.next(); ++i)
        Label1[i]->setText(q.value(0).toString());
}

// The position of a key in the list is also the index of its pane: "mzxx" is at 2 and shows
// Picture2[2] with Text6. The list must therefore follow the order in which the panes were added.
// An unknown key changes nothing.
void frmPactMdy::Toolbar1_ButtonClick(const QString &key)
{
    const QStringList keys {u"zynr"_s, u"ycms"_s, u"mzxx"_s, u"xxdz"_s};
    const int index = keys.indexOf(key);
    if (index < 0)
        return;
    for (const QString &k : keys)
        Toolbar1->setPressed(k, k == key);
    panes->setCurrentIndex(index);
}

// Returning true swallows the key before Text13 receives it; whatever else arrives goes on to
// QDialog. Each key is judged alone, not the number it builds: "7" passes, "a" and "-" beep, and
// both points of "1.2.3" pass.
bool frmPactMdy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text13 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Digits, the point and backspace; keys that type nothing (arrows) pass,
        // and so do the keys that move the focus or close the dialog.
        const bool passes = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape;
        const bool typed = !text.isEmpty() && !passes;
        if (typed
            && !(text.size() == 1 && (text[0] == u'.' || (text[0] >= u'0' && text[0] <= u'9')))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Command1_Click and Command5_Click open the same chooser, and the handlers of Command4, Command6
// and Command7 share another. Within each group only the number tells the calls apart.
void frmPactMdy::Command1_Click()
{
    frmClassSelected::PickInto(this, 5);
}

void frmPactMdy::Command5_Click()
{
    frmClassSelected::PickInto(this, 11);
}

void frmPactMdy::Command4_Click()
{
    frmDataIndex::PickInto(this, 1);
}

void frmPactMdy::Command6_Click()
{
    frmDataIndex::PickInto(this, 2);
}

void frmPactMdy::Command7_Click()
{
    frmDataIndex::PickInto(this, 3);
}

// Puts a finished number into Text1, in contrast to applyNumberRule, which puts in the raw
// template. Text1 keeps its text when no category is chosen, the rule is missing or switched off,
// or ExpandNumber reports a failure; a missing rule row ends the command without a message.
void frmPactMdy::Command8_Click()
{
    if (Text2->text().isEmpty()) {
        MsgBox(u"自动生成编号需要先选择好信息所属分类。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    RunCommand([&] {
        const QVariant memo = gConn.scalar(
            u"SELECT MemoValue FROM T_DataDictionary WHERE MC=? ORDER BY ID"_s, {u"合同编号"_s});
        if (!memo.isValid())
            return;
        const Pub_Common::NumberRule rule = Pub_Common::ParseNumberRule(memo.toString());
        if (!rule.on) {
            MsgBox(u"暂未开启自动编号。请在设置》参数》编号设置中进行修改"_s, vbCritical | vbOKOnly,
                gSysTitle);
            return;
        }
        QString failure;
        const QString number = ExpandNumber(rule.numberTemplate, &failure);
        if (!failure.isEmpty()) {
            MsgBox(failure, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        Text1->setText(number);
    });
}

void frmPactMdy::Command3_Click()
{
    reject();
}

// The lists are emptied first so that no entries of an earlier filling remain. PrepareNew passes 0
// three times because it has no stored ids; fillFrom passes those of the contract.
void frmPactMdy::fillLists(qint32 salesman, qint32 currency, qint32 kind)
{
    for (ComboBox *list : {Combo1, Combo4, Combo2})
        list->clear();
    Mod_DataManager::FillDictCombo(80, salesman, Combo1);
    Mod_DataManager::FillDictCombo(4, currency, Combo4);
    Mod_DataManager::FillDictCombo(7, kind, Combo2);
}

// The tag is set to "0" before anything can return, so without an active rule the text counts as a
// typed number. Only once the template is in the box does the tag become "1", and the box is then
// locked to keep the template intact. Nothing here unlocks it again.
void frmPactMdy::applyNumberRule()
{
    setTag(Text1, u"0"_s);
    const QVariant memo = gConn.scalar(
        u"SELECT MemoValue FROM T_DataDictionary WHERE MC=? ORDER BY ID"_s, {u"合同编号"_s});
    if (!memo.isValid())
        return;
    const Pub_Common::NumberRule rule = Pub_Common::ParseNumberRule(memo.toString());
    if (!rule.on)
        return;
    Text1->setText(rule.numberTemplate);
    setTag(Text1, u"1"_s);
    Text1->setEnabled(false);
}

// Text1 is emptied and unlocked before applyNumberRule, which may lock it; the other way round, a
// template would be wiped and its box opened for typing. Both origins start with empty selections
// and today's date in all six pickers, and labShowList keeps the origin as "0" or "1".
bool frmPactMdy::PrepareNew(Origin origin)
{
    return RunCommand([&] {
        Form_Load();
        Tag = u"Add"_s;
        Text1->clear();
        Text1->setEnabled(true);
        setTag(Text1, u"0"_s);
        if (origin == Origin::MainWindow)
            applyNumberRule();
        fillLists(0, 0, 0);
        const QDate today = Now().date();
        for (DatePicker *p : {DTPicker3, DTPicker4, DTPicker5, DTPicker1, DTPicker2, DTPicker6})
            p->setDate(today);
        labShowList->setText(origin == Origin::MainWindow ? u"0"_s : u"1"_s);
    });
}

bool frmPactMdy::PrepareModify(qint64 contractId)
{
    return fillFrom(contractId, true);
}

bool frmPactMdy::PrepareCopy(qint64 contractId)
{
    return fillFrom(contractId, false);
}

// Loads one contract into the boxes. With modify the dialog stays bound to that row; without it
// the row serves only as a pattern for a new contract.
bool frmPactMdy::fillFrom(qint64 contractId, bool modify)
{
    bool found = false;
    const bool ran = RunCommand([&] {
        Form_Load();
        QSqlQuery q = gConn.query(u"SELECT * FROM T_Contract WHERE ID=?"_s, {contractId});
        if (!q.next())
            return;
        found = true;
        const QSqlRecord row = q.record();
        if (modify) {
            Tag = u"Mdy"_s;
            SaveID->setText(QString::number(contractId));
            setWindowTitle(u"修改合同信息"_s);
            Check1->show();
            Text1->setText(textOf(row, "Bh"));
            setTag(Text1, u"0"_s);
        } else {
            // A copy is an addition: SaveID goes back to "0" and the number is not taken over.
            // Text1 stays empty for typing unless the numbering rule supplies its template.
            Tag = u"Add"_s;
            SaveID->setText(u"0"_s);
            setWindowTitle(u"新增合同信息"_s);
            Check2->setChecked(false);
            Check1->hide();
            Text1->clear();
            applyNumberRule();
        }
        Check2->hide();

        // The id goes into "Tag" and the text is looked up from it, so the box shows the present
        // category path and not one stored with the contract. The department and both parties
        // below work the same way.
        setTag(Text2, QString::number(idOf(row, "ClassID")));
        Text2->setText(Pub_Common::GetClassPath(idOf(row, "ClassID"), u"T_PactKind"_s));
        Text4->setText(textOf(row, "MC"));
        const qint32 project = idOf(row, "XmID");
        setTag(Text8, QString::number(project));
        // A contract may have no project; 0 then leaves the box empty without a lookup.
        Text8->setText(project == 0 ? QString()
                                    : Pub_Common::GetFieldByID(project, u"T_Project"_s, u"XMMC"_s));
        fillLists(idOf(row, "YWY"), idOf(row, "PZ"), idOf(row, "SFLX"));
        // An amount never stored reads as 0, so the dialog can be saved as it opens.
        const QVariant amount = row.value(u"ZJE"_s);
        Text13->setText(amount.isNull() ? u"0"_s : ContractChangeLog::NumberText(amount));
        Text22->setText(textOf(row, "QDDZ"));
        setTag(Text10, QString::number(idOf(row, "SSBM")));
        Text10->setText(Pub_Common::GetClassPath(idOf(row, "SSBM"), u"T_PactDeptKind"_s));
        setTag(Text16, QString::number(idOf(row, "JFKHID")));
        Text16->setText(
            Pub_Common::GetFieldByID(idOf(row, "JFKHID"), u"T_Customer"_s, u"Customer_Name"_s));
        setTag(Text12, QString::number(idOf(row, "YFKHID")));
        Text12->setText(
            Pub_Common::GetFieldByID(idOf(row, "YFKHID"), u"T_Customer"_s, u"Customer_Name"_s));
        Text7->setText(textOf(row, "JFFZR"));
        Text9->setText(textOf(row, "YFFZR"));
        Text3->setPlainText(textOf(row, "HTZYNR"));
        Text5->setPlainText(textOf(row, "HTYCMS"));
        Text6->setPlainText(textOf(row, "HTBZXX"));
        const std::pair<QLineEdit *, const char *> texts[]
            = {{Text11, "F1"}, {Text14, "F2"}, {Text15, "F3"}, {Text17, "F4"}, {Text18, "F5"}};
        for (const auto &[box, column] : texts)
            box->setText(textOf(row, column));
        const std::pair<QLineEdit *, const char *> numbers[]
            = {{Text19, "S1"}, {Text20, "S2"}, {Text21, "S3"}};
        // NULL is shown as "0", the same text the constructor gives these three boxes.
        for (const auto &[box, column] : numbers) {
            const QVariant v = row.value(QString::fromLatin1(column));
            box->setText(v.isNull() ? u"0"_s : ContractChangeLog::NumberText(v));
        }
        // A date never stored shows today; saving then stores the day shown.
        const QDate today = Now().date();
        const std::pair<DatePicker *, const char *> dates[]
            = {{DTPicker3, "QDRQ"}, {DTPicker4, "KSRQ"}, {DTPicker5, "JSRQ"}, {DTPicker1, "D1"},
                {DTPicker2, "D2"}, {DTPicker6, "D3"}};
        m_loaded.clear();
        for (const auto &[picker, column] : dates) {
            const QDateTime stored = Database::toDateTime(row.value(QString::fromLatin1(column)));
            picker->setDate(stored.isValid() ? stored.date() : today);
            // The picker is given only the day, so the full value is kept here: for a stored 14:30
            // on some day, the picker gets the day and the map keeps 14:30. A picker missing from
            // the map had no stored date, or the dialog is making a copy, which takes over no time
            // of day.
            if (modify && stored.isValid())
                m_loaded.insert(picker, stored);
        }

        // When ISSP is 1, OK is available only to a user with purview 15, though the dialog still
        // opens for reading. For other values, and for a copy, the button stays enabled.
        if (modify && row.value(u"ISSP"_s).toInt() == 1)
            Command2->setEnabled(Pub_Common::HasPurview(gUserAccount, 15));
    });
    // Both are needed: a missing row leaves found false although the command ran, and a lookup
    // that fails later comes after found was already set.
    return ran && found;
}

namespace {

// Connects before showing, because contracts are saved while ShowModal is running. The callback is
// copied into the connection and may be called several times. The result true means that the
// dialog was shown, not that something was saved.
bool showPrepared(frmPactMdy &dialog, bool prepared, const std::function<void(qint64)> &onSaved)
{
    if (!prepared)
        return false;
    if (onSaved)
        QObject::connect(
            &dialog, &frmPactMdy::saved, &dialog, [onSaved](qint64 id, bool) { onSaved(id); });
    ShowModal(&dialog);
    return true;
}

} // namespace

// The Prepare call is an argument, so it finishes before showPrepared begins. The dialog lives on
// the stack and is gone on return, so a caller learns of a saved contract only through onSaved.
bool frmPactMdy::OpenNew(QWidget *parent, Origin origin, const std::function<void(qint64)> &onSaved)
{
    frmPactMdy dialog(parent);
    return showPrepared(dialog, dialog.PrepareNew(origin), onSaved);
}

bool frmPactMdy::OpenModify(
    QWidget *parent, qint64 contractId, const std::function<void(qint64)> &onSaved)
{
    frmPactMdy dialog(parent);
    return showPrepared(dialog, dialog.PrepareModify(contractId), onSaved);
}

// Here contractId names only the source of the entries; the dialog itself is not tied to that
// contract.
bool frmPactMdy::OpenCopy(
    QWidget *parent, qint64 contractId, const std::function<void(qint64)> &onSaved)
{
    frmPactMdy dialog(parent);
    return showPrepared(dialog, dialog.PrepareCopy(contractId), onSaved);
}
