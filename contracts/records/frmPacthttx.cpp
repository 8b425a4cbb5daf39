/*
 * Enters and changes a reminder of a contract: a date, a topic, a description and the name of its
 * writer. ForNewReminder and ForReminder both fill the topic list from the dictionary before they
 * set the topic, and both keep the contract's id in Tag. The OK button refuses an empty topic,
 * gathers column names and values in two parallel lists and hands them to the base dialog's
 * writeRow. finishSave follows only when the row was written.
 */
#include "contracts/records/frmPacthttx.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/db/Database.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const SubRecordDescriptor frmPacthttx::Descriptor {
    .newCaption = u"合同提醒",
    .modifyCaption = u"修改合同提醒",
    .tabButton = 3,
    .keepAdding = true,
    .keepAddingTicked = false,
    .formKeys = true,
    .adderColumn = u"AddRen",
    .timeColumn = u"AddTime",
    .addPurview = 73,
    .modifyPurview = 29,
};

// The longest text a box of these dialogs takes.
constexpr int TextLimit = 100;

frmPacthttx::frmPacthttx(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Label1(new QLabel(u"填写人"_s, this))
    , Label2(new QLabel(u"提醒日期"_s, this))
    , Label3(new QLabel(u"事务主题"_s, this))
    , Label4(new QLabel(u"详细描述"_s, this))
    , Text4(new QLineEdit(this))
    , DTPicker1(new DatePicker(this))
    , Combo1(new ComboBox(this))
    , Text1(makeLimitedText(this, u"Text1", TextLimit))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmPacthttx"_s);
    Text4->setObjectName(u"Text4"_s);
    Text4->setMaxLength(25);
    DTPicker1->setObjectName(u"DTPicker1"_s);
    DTPicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DTPicker1->setDate(Now().date());
    Combo1->setObjectName(u"Combo1"_s);
    // The operator may choose a topic or type one of his own.
    Combo1->setEditable(true);
    // A typed topic is used for this reminder but is not added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable, so setEditable(true) must come first;
    // before that lineEdit() returns null.
    Combo1->lineEdit()->setMaxLength(100);
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text4, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(DTPicker1, 0, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Combo1, 1, 1, 1, 3);
    grid->addWidget(Label4, 2, 0, Qt::AlignTop);
    grid->addWidget(Text1, 2, 1, 1, 3);
    layOutForm(grid, Line1, Command1, Command2, 6750, 3750,
        {Text4, DTPicker1, Combo1, Text1, Command1, Command2});
    connect(Command1, &QPushButton::clicked, this, &frmPacthttx::Command1_Click);
}

frmPacthttx::~frmPacthttx() = default;

std::unique_ptr<frmPacthttx> frmPacthttx::ForNewReminder(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmPacthttx>(parent);
    Mod_DataManager::FillDictCombo(TopicGroup, 0, dialog->Combo1);
    // Filling a combo box can select its first entry, so the selection and the text are cleared to
    // make the operator name a topic.
    dialog->Combo1->setCurrentIndex(-1);
    dialog->Combo1->clearEditText();
    dialog->DTPicker1->setDate(Now().date());
    dialog->Tag = QString::number(contractID);
    return dialog;
}

std::unique_ptr<frmPacthttx> frmPacthttx::ForReminder(qint64 reminderID, QWidget *parent)
{
    QSqlQuery q = gConn.query(
        u"select AddRen, Txrq, Xxms, Contract_ID, Swzt from T_ContractTx where ID=?"_s,
        {reminderID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmPacthttx>(parent);
    Mod_DataManager::FillDictCombo(TopicGroup, 0, dialog->Combo1);
    dialog->Text4->setText(q.value(0).toString());
    // A reminder stored without a date keeps today's date, which the constructor put in the
    // picker.
    if (!q.value(1).isNull())
        dialog->DTPicker1->setDate(Database::toDateTime(q.value(1)).date());
    dialog->Text1->setPlainText(q.value(2).toString());
    dialog->Tag = q.value(3).toString();
    dialog->SetModify(reminderID);
    if (dialog->Check1)
        dialog->Check1->setChecked(false);
    // A topic since removed from the dictionary still shows as stored.
    dialog->Combo1->setCurrentIndex(dialog->Combo1->findText(q.value(4).toString()));
    // findText() gives -1 for a topic that is not in the list. Changing the index also replaces
    // the edit text, so the stored topic has to be set last.
    dialog->Combo1->setEditText(q.value(4).toString());
    return dialog;
}

void frmPacthttx::Command1_Click()
{
    const QString topic = Combo1->currentText();
    // A topic of blanks alone counts as empty, but an accepted topic is stored as typed, while the
    // description is trimmed. The test stands before RunCommand, so a refusal does not reach the
    // database.
    if (topic.trimmed().isEmpty()) {
        MsgBox(QString::fromUtf16(EmptyText), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    RunCommand([&] {
        // The writer is whoever the operator names, possibly nobody.
        const Bookkeeping stamp = BookkeepingValues(Text4->text());
        QStringList columns {u"Txrq"_s, u"Swzt"_s, u"Xxms"_s};
        QVariantList values {QDateTime(DTPicker1->date(), QTime(0, 0)), Database::verbatim(topic),
            Database::verbatim(Text1->toPlainText().trimmed())};
        // Names and values are paired by position, so both lists must grow by the same entries in
        // the same order.
        columns += stamp.columns;
        values += stamp.values;
        if (writeRow(u"T_ContractTx"_s, columns, values))
            finishSave();
    });
}

// The reminder date stays as it is for the next entry; the writer, topic and description start
// empty.
void frmPacthttx::clearForNext()
{
    Text1->clear();
    Text4->clear();
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
}

// Text4 belongs here because the writer can be edited in this dialog. The order is the one given
// to layOutForm, without the buttons.
QList<QWidget *> frmPacthttx::fields() const
{
    return {Text4, DTPicker1, Combo1, Text1};
}
