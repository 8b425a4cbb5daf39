/*
 * Enters and edits one T_ContractExec row. ForNewRecord starts an empty dialog that knows only its
 * contract, while ForRecord reads a stored row first and switches the dialog to modification
 * through SetModify. Both leave the contract's id as text in Tag, the state the later save relies
 * on. OK refuses an empty main text, then passes parallel column and value lists to writeRow, and
 * finishSave follows only a successful write.
 */
#include "contracts/records/frmPactExec.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/db/Database.h"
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

// Designated initialisers must stay in the order in which SubRecordDescriptor declares its
// members, or this stops compiling.
const SubRecordDescriptor frmPactExec::Descriptor {
    .newCaption = u"执行情况",
    .modifyCaption = u"修改合同执行情况",
    .tabButton = 2,
    .keepAdding = true,
    .keepAddingTicked = true,
    .formKeys = true,
    .adderColumn = u"Contract_AddRen",
    .timeColumn = u"AddTime",
    .addPurview = 68,
    .modifyPurview = 28,
};

// The longest text a box of these dialogs takes.
constexpr int TextLimit = 100;

frmPactExec::frmPactExec(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Label1(new QLabel(u"负责人"_s, this))
    , Label2(new QLabel(u"执行日期"_s, this))
    , Label3(new QLabel(u"执行情况"_s, this))
    , Label4(new QLabel(u"备注"_s, this))
    , Text4(new QLineEdit(this))
    , DTPicker1(new DatePicker(this))
    , Text2(makeLimitedText(this, u"Text2", TextLimit))
    , Text1(makeLimitedText(this, u"Text1", TextLimit))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmPactExec"_s);
    Text4->setObjectName(u"Text4"_s);
    Text4->setMaxLength(25);
    DTPicker1->setObjectName(u"DTPicker1"_s);
    DTPicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DTPicker1->setDate(Now().date());
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);
    // Push buttons inside a QDialog are auto-default, so Enter in a line edit could click one of
    // them. Switching this off keeps Enter from saving or cancelling that way.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text4, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(DTPicker1, 0, 3);
    grid->addWidget(Label3, 1, 0, Qt::AlignTop);
    grid->addWidget(Text2, 1, 1, 1, 3);
    grid->addWidget(Label4, 2, 0, Qt::AlignTop);
    grid->addWidget(Text1, 2, 1, 1, 3);
    layOutForm(grid, Line1, Command1, Command2, 6870, 3750,
        {Text4, DTPicker1, Text2, Text1, Command1, Command2});
    connect(Command1, &QPushButton::clicked, this, &frmPactExec::Command1_Click);
}

frmPactExec::~frmPactExec() = default;

// The caller owns the dialog through the pointer and must release it before parent is destroyed,
// since a QObject parent deletes its remaining children too.
std::unique_ptr<frmPactExec> frmPactExec::ForNewRecord(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmPactExec>(parent);
    dialog->DTPicker1->setDate(Now().date());
    dialog->Tag = QString::number(contractID);
    return dialog;
}

// Columns are read by position, so the select list and the indexes 0 to 4 must change together.
// Tag receives Contract_ID, whereas the record's own id goes to SetModify; the two must not be
// swapped.
std::unique_ptr<frmPactExec> frmPactExec::ForRecord(qint64 recordID, QWidget *parent)
{
    QSqlQuery q = gConn.query(u"select Contract_Fzr, Contract_Exec, Contract_Addtime, "
                              u"Contract_Memo, Contract_ID from T_ContractExec where ID=?"_s,
        {recordID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmPactExec>(parent);
    dialog->Text4->setText(q.value(0).toString());
    dialog->Text2->setPlainText(q.value(1).toString());
    // With a NULL time the picker keeps today's date from the constructor.
    if (!q.value(2).isNull())
        dialog->DTPicker1->setDate(Database::toDateTime(q.value(2)).date());
    dialog->Text1->setPlainText(q.value(3).toString());
    dialog->Tag = q.value(4).toString();
    dialog->SetModify(recordID);
    if (dialog->Check1)
        dialog->Check1->setChecked(false);
    return dialog;
}

// A text of blanks alone counts as empty because it is trimmed first, and it is refused before the
// database is touched.
void frmPactExec::Command1_Click()
{
    if (Text2->toPlainText().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf16(EmptyText), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    RunCommand([this] {
        const Bookkeeping stamp = BookkeepingValues(gUserAccount);
        // Names and values pair up by position, so an added column needs its value at the same
        // place. The picked day is stored with the time 00:00, and the bookkeeping pairs go last
        // in both lists.
        QStringList columns {
            u"Contract_Fzr"_s, u"Contract_Addtime"_s, u"Contract_Exec"_s, u"Contract_Memo"_s};
        QVariantList values {Database::verbatim(Text4->text().trimmed()),
            QDateTime(DTPicker1->date(), QTime(0, 0)),
            Database::verbatim(Text2->toPlainText().trimmed()),
            Database::verbatim(Text1->toPlainText().trimmed())};
        columns += stamp.columns;
        values += stamp.values;
        if (writeRow(u"T_ContractExec"_s, columns, values))
            finishSave();
    });
}

// The picked day and Tag stay as they are, so the next record starts on the same day and for the
// same contract.
void frmPactExec::clearForNext()
{
    Text2->clear();
    Text4->clear();
    Text1->clear();
}

QList<QWidget *> frmPactExec::fields() const
{
    return {Text4, DTPicker1, Text2, Text1};
}
