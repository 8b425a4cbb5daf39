/*
 * Enters and changes one planned payment of a contract, with its amount, due date and remark. A
 * dialog is built by ForNewLine or ForLine, which fill the boxes and leave the contract's id in
 * Tag; ForLine also marks the dialog as a modification of one stored line. The OK button reads the
 * boxes back, turns the amount into whole cents and passes the values to PaymentPlan for the
 * insert or update. The base dialog supplies the read-only state, the guarded save and what
 * follows it.
 */
#include "contracts/records/frmPactSZ.h"

#include "contracts/records/PaymentPlan.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/CellText.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const SubRecordDescriptor frmPactSZ::Descriptor {
    .newCaption = u"合同收付款记录",
    .modifyCaption = u"修改合同收付款记录",
    .tabButton = 1,
    .keepAdding = true,
    .keepAddingTicked = false,
    .formKeys = true,
    .adderColumn = u"AddRen",
    .timeColumn = u"AddTime",
};

namespace {

constexpr int RemarkLimit = 500;

// NULL gives an invalid date, which ForLine takes as a sign to leave the picker at the date it
// already shows.
QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : Database::toDateTime(value).date();
}

} // namespace

frmPactSZ::frmPactSZ(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Label1(new QLabel(u"登记人员"_s, this))
    , Label2(new QLabel(u"填写日期"_s, this))
    , Label3(new QLabel(u"应收(付)金额"_s, this))
    , Label4(new QLabel(u"应收(付)日期"_s, this))
    , Label5(new QLabel(u"备    注"_s, this))
    , Text6(new QLineEdit(this))
    , DTPicker1(makeDatePicker(this, u"DTPicker1"))
    , Text2(new QLineEdit(u"0.00"_s, this))
    , DTPicker2(makeDatePicker(this, u"DTPicker2"))
    , Text1(new QPlainTextEdit(this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmPactSZ"_s);
    Text6->setObjectName(u"Text6"_s);
    Text6->setMaxLength(25);
    Text6->setEnabled(false);
    // The registrar cannot be edited, but must stay readable.
    QPalette registrar = Text6->palette();
    // A disabled box is normally drawn in grey, so the disabled text colour is set to the active
    // one.
    registrar.setColor(
        QPalette::Disabled, QPalette::Text, registrar.color(QPalette::Active, QPalette::Text));
    Text6->setPalette(registrar);
    Text2->setObjectName(u"Text2"_s);
    Text2->setMaxLength(25);
    Text1->setObjectName(u"Text1"_s);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);
    // Qt makes push buttons in a dialog auto-default, so Enter in a box could press one of them;
    // this turns that off.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    // A plain text box has no length limit of its own.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Text1->toPlainText();
        if (text.size() > RemarkLimit) {
            // Setting the text fires textChanged again; the second pass finds 500 characters and
            // stops. setPlainText also puts the cursor at the start, so it is moved back to the
            // end for further typing.
            Text1->setPlainText(text.left(RemarkLimit));
            Text1->moveCursor(QTextCursor::End);
        }
    });

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text6, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(DTPicker1, 0, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Label4, 1, 2);
    grid->addWidget(DTPicker2, 1, 3);
    grid->addWidget(Label5, 2, 0, Qt::AlignTop);
    grid->addWidget(Text1, 2, 1, 1, 3);
    layOutForm(grid, Line1, Command1, Command2, 6795, 3615,
        {DTPicker1, Text2, DTPicker2, Text1, Command1, Command2});
    connect(Command1, &QPushButton::clicked, this, &frmPactSZ::Command1_Click);
}

frmPactSZ::~frmPactSZ() = default;

std::unique_ptr<frmPactSZ> frmPactSZ::ForNewLine(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmPactSZ>(parent);
    dialog->Text6->setText(gUserAccount);
    dialog->Text2->setText(PaymentPlan::CentsText(PaymentPlan::RemainingCents(contractID)));
    // Command1_Click reads the contract's id from here when it inserts the line, so Tag must be
    // set before the dialog is used.
    dialog->Tag = QString::number(contractID);
    dialog->SetReadOnly(
        CellText::isSet(gConn.scalar(u"select ISGD from T_Contract where ID=?"_s, {contractID})));
    return dialog;
}

std::unique_ptr<frmPactSZ> frmPactSZ::ForLine(qint64 lineID, QWidget *parent)
{
    // The left join returns the line even if its contract row is missing; ISGD is then NULL.
    QSqlQuery q = gConn.query(
        u"select s.Txrq, s.AddRen, s.Ysyfje, s.Ysyfrq, s.Bz, s.Contract_ID, s.ISSP, c.ISGD "
        u"from T_ContractSZ s left join T_Contract c on c.ID=s.Contract_ID where s.ID=?"_s,
        {lineID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmPactSZ>(parent);
    if (const QDate txrq = storedDate(q.value(0)); txrq.isValid())
        dialog->DTPicker1->setDate(txrq);
    dialog->Text6->setText(q.value(1).toString());
    dialog->Text2->setText(CellText::plainNumber(q.value(2)));
    if (const QDate due = storedDate(q.value(3)); due.isValid())
        dialog->DTPicker2->setDate(due);
    dialog->Text1->setPlainText(q.value(4).toString());
    dialog->Tag = q.value(5).toString();
    dialog->SetModify(lineID);
    // Only holders of permission 65 change an approved line.
    if (CellText::isSet(q.value(6)))
        dialog->Command1->setEnabled(Pub_Common::HasPurview(gUserAccount, 65));
    // Command1_Click tests this state again, so a line of an archived contract is not saved even
    // if the button can be pressed.
    dialog->SetReadOnly(CellText::isSet(q.value(7)));
    return dialog;
}

void frmPactSZ::Command1_Click()
{
    if (IsReadOnly())
        return;
    RunCommand([this] {
        const bool modify = IsModify();
        const qint64 lineID = SaveID->text().toLongLong();
        // The line may have been deleted while the dialog was open. This is tested before the
        // amount so that the operator does not correct a figure for a line that no longer exists;
        // UpdatePlanLine reports the same case if the line goes in between.
        if (modify
            && !gConn.scalar(u"select ID from T_ContractSZ where ID=?"_s, {lineID}).isValid()) {
            MsgBox(QString::fromUtf16(MissingRowText), vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        qint64 cents = 0;
        if (!PaymentPlan::ParseAmount(Text2->text(), &cents)) {
            MsgBox(u"应收（付）金额必须为数值型。 "_s, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        // Only zero is refused here; a negative amount that ParseAmount accepts goes through.
        if (cents == 0) {
            MsgBox(u"应收（付）金额不能为0"_s, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        const PaymentPlan::PlanValues values {
            DTPicker1->date(), cents, DTPicker2->date(), Text1->toPlainText(), Text6->text()};
        // The lambda answers with an empty text for success or with the message to show, and
        // finishSave runs only when saveRows reports that the line was saved. After a failure the
        // entries stay in the boxes.
        const bool saved = saveRows([&] {
            if (!modify) {
                PaymentPlan::InsertPlanLine(Tag.toLongLong(), values, StampTime());
                return QString();
            }
            return PaymentPlan::UpdatePlanLine(lineID, values, StampTime())
                ? QString()
                : QString::fromUtf16(MissingRowText);
        });
        if (saved)
            finishSave();
    });
}

// Both dates and the registrar stay for the next line. The amount goes back to 0.00, which
// Command1_Click refuses, so a new one has to be entered.
void frmPactSZ::clearForNext()
{
    Text2->setText(u"0.00"_s);
    Text1->clear();
}

// Text6 is left out because it is disabled and shows the registrar only.
QList<QWidget *> frmPactSZ::fields() const
{
    return {DTPicker1, Text2, DTPicker2, Text1};
}

bool frmPactSZ::eventFilter(QObject *watched, QEvent *event)
{
    if (SubRecordDialog::eventFilter(watched, event))
        return true;
    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        static const QString allowed = u"\b.-0123456789"_s;
        // Keys without text, such as the arrows, pass. The length is tested because contains()
        // looks for a substring and would accept "12" as a whole. Only single keys are judged, so
        // "1-2" can still be typed and ParseAmount has the final word.
        if (!text.isEmpty() && (text.size() != 1 || !allowed.contains(text))) {
            QApplication::beep();
            return true;
        }
    }
    return false;
}
