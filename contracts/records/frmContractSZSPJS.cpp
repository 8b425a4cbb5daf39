/*
 * Records what was actually received or paid on one payment plan line, and has the line split when
 * that is less than the due amount. ForLine reads the stored row into the visible boxes and into
 * labels that carry the line id and the due amount. Command1_Click reads these back, checks the
 * input and hands the amounts to PaymentPlan in cents, which reports whether the settlement went
 * through. The labels are the only link between the two steps, so they must be filled before OK is
 * pressed.
 */
#include "contracts/records/frmContractSZSPJS.h"

#include "contracts/records/PaymentPlan.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/CellText.h"
#include "core/loaders/DictAndFieldSet.h"
#include "core/loaders/PaymentGrid.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

const SubRecordDescriptor frmContractSZSPJS::Descriptor {
    .newCaption = u"审批结算",
    .modifyCaption = nullptr,
    .tabButton = 1,
    .keepAdding = false,
    .keepAddingTicked = false,
    .formKeys = false,
    .adderColumn = u"AddRen",
    .timeColumn = u"AddTime",
};

namespace {

// Names a widget and positions it from coordinates in twips (1440 to the inch). It returns the
// widget so that a control can be created and placed within one member initialiser.
template <class W>
W *place(W *widget, const char16_t *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromUtf16(name));
    widget->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return widget;
}

const QString PinkField = u"background-color: rgb(255, 192, 192);"_s;

} // namespace

// Starts with zero amounts, today's date and no payment method, which ForLine then overwrites from
// the stored row. Ysyfje, Label3 and lblContractID only carry values, so they get no geometry and
// stay hidden.
frmContractSZSPJS::frmContractSZSPJS(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Label5(place(new QLabel(u"实收(付)金额"_s, this), u"Label5", 240, 285, 1335, 255))
    , Label6(place(new QLabel(u"实收(付)日期"_s, this), u"Label6", 3600, 285, 1335, 255))
    , Label7(place(new QLabel(u"开票金额"_s, this), u"Label7", 240, 765, 1335, 255))
    , Label8(place(new QLabel(u"原始单号"_s, this), u"Label8", 3600, 750, 975, 255))
    , Label1(place(new QLabel(u"付款方式"_s, this), u"Label1", 240, 1200, 975, 255))
    , Label2(place(new QLabel(u"备  注"_s, this), u"Label2", 240, 1680, 1095, 255))
    , Text5(place(new QLineEdit(u"0.00"_s, this), u"Text5", 1440, 240, 1935, 300))
    , DTPicker3(place(new DatePicker(this), u"DTPicker3", 4800, 240, 1935, 300))
    , Text3(place(new QLineEdit(u"0.00"_s, this), u"Text3", 1440, 720, 1935, 300))
    , Text4(place(new QLineEdit(this), u"Text4", 4800, 720, 1935, 300))
    , Combo1(place(new ComboBox(this), u"Combo1", 1440, 1200, 1935, 300))
    , Text1(place(new QLineEdit(this), u"Text1", 1440, 1680, 5295, 300))
    , Command1(place(new QPushButton(u"确定(&O)"_s, this), u"Command1", 4200, 2520, 1215, 420))
    , Command2(place(new QPushButton(u"取消(&C)"_s, this), u"Command2", 5520, 2520, 1215, 420))
    , Ysyfje(new QLabel(u"0"_s, this))
    , Label3(new QLabel(u"0"_s, this))
    , lblContractID(new QLabel(this))
{
    setObjectName(u"frmContractSZSPJS"_s);
    setFixedSize(twipsToPixels(6975), twipsToPixels(3240));
    Text5->setMaxLength(25);
    Text5->setStyleSheet(PinkField);
    Text3->setMaxLength(25);
    Text4->setMaxLength(25);
    Combo1->setEditable(false);
    Combo1->setCurrentIndex(-1);
    Combo1->setStyleSheet(PinkField);
    DTPicker3->setDisplayFormat(u"yyyy-MM-dd"_s);
    DTPicker3->setDate(Now().date());
    place(Line1, u"Frame1", 0, 2160, 6975, 120);
    for (QLabel *hidden : {Ysyfje, Label3, lblContractID})
        hidden->hide();
    Ysyfje->setObjectName(u"Ysyfje"_s);
    Label3->setObjectName(u"Label3"_s);
    lblContractID->setObjectName(u"lblContractID"_s);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    for (QLabel *label : {Label5, Label6, Label7, Label8, Label1, Label2})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Focus moves from the invoice amount to the actual amount and then to both buttons before it
    // reaches the other boxes, so the tab order does not follow the positions on the form.
    setTabOrder(Text3, Text5);
    setTabOrder(Text5, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text4);
    setTabOrder(Text4, DTPicker3);
    setTabOrder(DTPicker3, Combo1);
    setTabOrder(Combo1, Text1);
    connect(Command1, &QPushButton::clicked, this, &frmContractSZSPJS::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

frmContractSZSPJS::~frmContractSZSPJS() = default;

std::unique_ptr<frmContractSZSPJS> frmContractSZSPJS::ForLine(qint64 lineID, QWidget *parent)
{
    // The left join keeps a plan line whose contract row does not exist; ISGD then comes back as
    // null.
    QSqlQuery q = gConn.query(
        u"select s.ID, s.Ysyfje, s.Sssfje, s.Kpje, s.Ysdh, s.Spbz, s.Sssfrq, s.Zffs, "
        u"s.Contract_ID, c.ISGD from T_ContractSZ s left join T_Contract c on c.ID=s.Contract_ID "
        u"where s.ID=?"_s,
        {lineID});
    if (!q.next())
        return nullptr;
    auto d = std::make_unique<frmContractSZSPJS>(parent);
    d->SaveID->setText(q.value(0).toString());
    d->Ysyfje->setText(CellText::plainNumber(q.value(1)));
    // A settled amount of zero cents counts as not settled yet, and the box is preset with the due
    // amount. A line due 500 with 0 settled shows 500; with 300 settled it shows 300.
    const bool unsettled = CellText::cents(q.value(2)) == 0;
    d->Text5->setText(CellText::plainNumber(unsettled ? q.value(1) : q.value(2)));
    d->Text3->setText(q.value(3).isNull() ? u"0"_s : CellText::plainNumber(q.value(3)));
    d->Text4->setText(q.value(4).toString());
    d->Text1->setText(q.value(5).toString());
    if (!q.value(6).isNull())
        d->DTPicker3->setDate(Database::toDateTime(q.value(6)).date());
    const qint32 zffs = q.value(7).isNull() ? 0 : q.value(7).toInt();
    d->Tag = q.value(8).toString();
    d->lblContractID->setText(d->Tag);
    const bool archived = CellText::isSet(q.value(9));
    // Every value needed from the row has been copied by now, so the result set is released before
    // the combo box is filled.
    q.finish();
    Mod_DataManager::FillDictCombo(117, zffs, d->Combo1);
    // A null or zero payment method means none was chosen. Clearing the selection makes
    // Command1_Click insist on a choice.
    if (zffs == 0)
        d->Combo1->setCurrentIndex(-1);
    d->SetReadOnly(archived);
    return d;
}

// Stops at the first input that fails, so one message is shown at a time and nothing has been
// written yet. The choice between the two ways of settling is made in whole cents: 600.00 against
// a due amount of 1000.00 compares 60000 with 100000 and leads to the split, while 1000.00 or more
// settles the line as it stands.
void frmContractSZSPJS::Command1_Click()
{
    if (IsReadOnly())
        return;
    PaymentPlan::Settlement s;
    if (!PaymentPlan::ParseAmount(Text5->text(), &s.actualCents)) {
        MsgBox(u"实收（付）金额必须为数值型。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (!PaymentPlan::ParseAmount(Text3->text(), &s.invoiceCents)) {
        MsgBox(u"开票金额必须为数值型。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (Combo1->currentIndex() < 0) {
        MsgBox(u"付款方式为必填项。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    s.date = DTPicker3->date();
    s.ysdh = Text4->text();
    s.zffs = Combo1->selectedItemData();
    s.spbz = Text1->text();
    qint64 dueCents = 0;
    PaymentPlan::ParseAmount(Ysyfje->text(), &dueCents);
    const qint64 lineID = SaveID->text().toLongLong();
    const bool fromReport = Label3->text().toDouble() != 0;

    // Turns an outcome into its message and tells the caller whether to stop. Everything except
    // Done counts as refused, which leaves the dialog open with the typed values.
    auto refused = [](PaymentPlan::Outcome outcome) {
        if (outcome == PaymentPlan::Outcome::Missing)
            MsgBox(QString::fromUtf16(MissingRowText), vbCritical | vbOKOnly, gSysTitle);
        else if (outcome == PaymentPlan::Outcome::Changed)
            MsgBox(QString::fromUtf16(PaymentPlan::ChangedText), vbCritical | vbOKOnly, gSysTitle);
        return outcome != PaymentPlan::Outcome::Done;
    };

    RunCommand([&] {
        if (s.actualCents >= dueCents) {
            if (refused(PaymentPlan::SettlePlain(lineID, s)))
                return;
            MsgBox(u"结算金额填写成功。"_s, vbOKOnly, gSysTitle);
        } else {
            // Answering No writes nothing and keeps the dialog open, so the amount can still be
            // corrected.
            if (MsgBox(
                    u"实收（付）金额小于应收（付）金额。自动改变本计划金额并将余额拆分为新的收付计划吗？"_s,
                    vbYesNo | vbQuestion, gSysTitle)
                != vbYes)
                return;
            qint64 contractID = 0;
            if (refused(PaymentPlan::SettleSplit(lineID, dueCents, s, StampTime(), &contractID)))
                return;
            // The cut line is approved at once, so it may complete the contract.
            Mod_DataManager::CheckContractComplete(static_cast<qint32>(contractID));
        }
        // A dialog opened by the report window sends no saved signal. The signal comes after the
        // completion check, so a listener that reloads sees the contract's final state.
        if (!fromReport)
            emit saved(Descriptor.tabButton);
        accept();
    });
}

QList<QWidget *> frmContractSZSPJS::fields() const
{
    return {Text5, DTPicker3, Text3, Text4, Combo1, Text1};
}
