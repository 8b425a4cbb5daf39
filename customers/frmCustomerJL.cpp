/*
 * Builds, fills and saves the dialog for one contact record. The openers create it on the stack,
 * connect the save callback, run a Prepare method and show it. The window title doubles as the
 * mode: PrepareModify sets ModifyCaption as its last step and keeps the id in Tag, and
 * Command1_Click asks isModify whether to update that record or add one. The write runs inside
 * RunCommand, and after it succeeds the dialog emits saved and closes.
 */
#include "customers/frmCustomerJL.h"

#include "contracts/list/frame/ListFrame.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/DictAndFieldSet.h"
#include "customers/CustomerCommands.h"
#include "customers/FormKeys.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Both sets the title and is compared with it, so giving the dialog another title in modify mode
// would make a save add a record instead.
constexpr char16_t ModifyCaption[] = u"修改客商联系信息";

QLabel *label(QWidget *parent, const char16_t *name, const char16_t *text, int left, int top,
    int width, int height)
{
    return PlaceTwips(new QLabel(QString::fromUtf16(text), parent), name, left, top, width, height);
}

} // namespace

// The check box, DTPicker1 and Label5 read as one sentence on one line: the picker starts at 3480
// and ends at 3480 + 1455 = 4935 twips, and the label starts at 4950. A wider picker needs the
// label moved too.
frmCustomerJL::frmCustomerJL(QWidget *parent)
    : QDialog(parent)
    , Label1(label(this, u"Label1", u"联系方式", 240, 240, 855, 255))
    , Label2(label(this, u"Label2", u"联系内容", 240, 720, 855, 255))
    , Label3(label(this, u"Label3", u"联系人", 240, 4080, 615, 375))
    , Label4(label(this, u"Label4", u"重要程度", 240, 3120, 855, 375))
    , Label5(label(this, u"Label5", u"进行提醒。", 4950, 3660, 1935, 255))
    , Label6(label(this, u"Label6", u"联系日期", 3480, 4080, 855, 375))
    , Combo1(PlaceTwips(new ComboBox(this), u"Combo1", 1200, 240, 2055, 300))
    , Text1(PlaceTwips(new QPlainTextEdit(this), u"Text1", 1200, 720, 5175, 2175))
    , Combo2(PlaceTwips(new ComboBox(this), u"Combo2", 1200, 3120, 2055, 300))
    , Check1(PlaceTwips(
          new QCheckBox(u"是否设置成备忘。系统在"_s, this), u"Check1", 1200, 3600, 2535, 255))
    , DTPicker1(PlaceTwips(new DatePicker(this), u"DTPicker1", 3480, 3600, 1455, 300))
    , Text2(PlaceTwips(new QLineEdit(this), u"Text2", 1200, 4080, 1935, 300))
    , DTPicker2(PlaceTwips(new DatePicker(this), u"DTPicker2", 4440, 4080, 2055, 300))
    , Command1(PlaceTwips(new QPushButton(u"确定(&O)"_s, this), u"Command1", 3960, 5040, 1215, 375))
    , Command2(PlaceTwips(new QPushButton(u"取消(&C)"_s, this), u"Command2", 5280, 5040, 1215, 375))
{
    setObjectName(u"frmCustomerJL"_s);
    setWindowTitle(u"客商联系"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(6810), twipsToPixels(5535));
    auto *line = PlaceTwips(new QFrame(this), u"Frame1", 0, 4560, 6735, 120);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    for (DatePicker *picker : {DTPicker1, DTPicker2})
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    // The reminder date follows the check box from the start.
    DTPicker1->setEnabled(false);

    {
        QWidget *const order[]
            = {Combo1, Text1, Combo2, Check1, DTPicker1, Text2, DTPicker2, Command1, Command2};
        for (size_t i = 1; i < std::size(order); ++i)
            setTabOrder(order[i - 1], order[i]);
    }
    // Connected before a Prepare method runs, so ticking the box from code in PrepareModify also
    // enables the reminder date.
    connect(Check1, &QCheckBox::toggled, this, &frmCustomerJL::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCustomerJL::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCustomerJL::Command2_Click);
    FormKeys::install(this);
    Form_Load();
}

frmCustomerJL::~frmCustomerJL() = default;

// Both dates start at today. PrepareModify replaces those the record has, so a record without a
// reminder offers today once the box is ticked.
void frmCustomerJL::Form_Load()
{
    const QDate today = Now().date();
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
}

bool frmCustomerJL::isModify() const
{
    return windowTitle() == QString::fromUtf16(ModifyCaption);
}

void frmCustomerJL::Check1_Click()
{
    DTPicker1->setEnabled(Check1->isChecked());
}

// The title set here must differ from ModifyCaption, or isModify would send the save to
// UpdateContact with an empty Tag, which converts to 0.
void frmCustomerJL::PrepareNew(VSFlexGrid *customers)
{
    m_customers = customers;
    RunCommand([this] {
        Mod_DataManager::FillDictCombo(32, 0, Combo1);
        Mod_DataManager::FillDictCombo(37, 0, Combo2);
    });
    setWindowTitle(u"新增客商联系信息"_s);
}

// Returns false both when the command fails and when the row is gone. The caption, and with it
// modify mode, is set after both tests.
bool frmCustomerJL::PrepareModify(qint64 id)
{
    std::optional<CustomerCommands::ContactRecord> row;
    if (!RunCommand([&] {
            row = CustomerCommands::ReadContact(id);
            if (!row)
                return;
            Mod_DataManager::FillDictCombo(32, row->style, Combo1);
            Mod_DataManager::FillDictCombo(37, row->importance, Combo2);
        }))
        return false;
    if (!row)
        return false;
    Tag = QString::number(id);
    Text1->setPlainText(row->content);
    // Emits toggled when the state changes. The box starts unticked, so a record without a
    // reminder leaves DTPicker1 disabled, as the constructor set it.
    Check1->setChecked(row->reminder.has_value());
    Text2->setText(row->person);
    if (row->reminder)
        DTPicker1->setDate(*row->reminder);
    if (row->contactDate.isValid())
        DTPicker2->setDate(row->contactDate);
    setWindowTitle(QString::fromUtf16(ModifyCaption));
    return true;
}

// onSaved must hold a function: it is connected without a test, and calling an empty std::function
// throws.
void frmCustomerJL::OpenNew(
    QWidget *parent, VSFlexGrid *customers, const std::function<void()> &onSaved)
{
    frmCustomerJL dialog(parent);
    connect(&dialog, &frmCustomerJL::saved, &dialog, onSaved);
    dialog.PrepareNew(customers);
    ShowModal(&dialog);
}

void frmCustomerJL::OpenModify(QWidget *parent, qint64 id, const std::function<void()> &onSaved)
{
    frmCustomerJL dialog(parent);
    connect(&dialog, &frmCustomerJL::saved, &dialog, onSaved);
    if (dialog.PrepareModify(id))
        ShowModal(&dialog);
}

void frmCustomerJL::Command2_Click()
{
    reject();
}

void frmCustomerJL::Command1_Click()
{
    auto refuse = [](const char16_t *text) {
        MsgBox(QString::fromUtf16(text), vbQuestion | vbOKOnly, gSysTitle);
    };
    if (Combo1->currentIndex() < 0) {
        refuse(u"请选择联系方式。");
        return;
    }
    CustomerCommands::ContactRecord r;
    r.style = static_cast<qint32>(Combo1->selectedItemData());
    // Importance is optional and becomes 0 when nothing is selected, whereas the contact way has
    // been checked above.
    r.importance = Combo2->currentIndex() < 0 ? 0 : static_cast<qint32>(Combo2->selectedItemData());
    // Trimming serves this test alone; the content is stored with its spaces and line breaks.
    if (Text1->toPlainText().trimmed().isEmpty()) {
        refuse(u"联系内容不能为空。");
        return;
    }
    r.content = Text1->toPlainText();
    // An unticked box leaves reminder without a value, whatever date DTPicker1 shows.
    if (Check1->isChecked())
        r.reminder = DTPicker1->date();
    r.person = Text2->text();
    r.contactDate = DTPicker2->date();

    const bool modify = isModify();
    std::optional<qint64> customer;
    if (!modify) {
        // Looked up now, so the row current at this moment decides the customer. With no current
        // record the save stops and the dialog stays open with its entries.
        customer = CurrentRecordId(m_customers);
        if (!customer)
            return;
    }
    bool found = true;
    if (!RunCommand([&] {
            if (modify)
                found = CustomerCommands::UpdateContact(Tag.toLongLong(), r);
            else
                CustomerCommands::AddContact(*customer, r);
        }))
        return;
    if (!found) {
        refuse(u"对不起，没有找到要修改的记录。");
        return;
    }
    emit saved();
    MsgBox(modify ? u"修改成功。"_s : u"新增客商联系信息成功。"_s, vbOKOnly, gSysTitle);
    accept();
}
