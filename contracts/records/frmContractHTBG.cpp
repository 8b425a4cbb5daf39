/*
 * Records by hand that a field of a contract changed, with the text before and after. ForNewEntry
 * and ForEntry fill the dialog, and Command2_Click inserts or updates one row of T_ContractBG
 * through saveRows. SaveID changes its meaning with the mode: the contract's id for a new entry,
 * the entry's own id for a stored one. Tag holds the contract's id in both.
 */
#include "contracts/records/frmContractHTBG.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// There is no keep-adding here, so one opening of the dialog serves one entry. Adding needs item
// 78 and changing a stored entry item 95.
const SubRecordDescriptor frmContractHTBG::Descriptor {
    .newCaption = u"合同变更",
    .modifyCaption = u"修改合同变更",
    .tabButton = 4,
    .keepAdding = false,
    .keepAddingTicked = false,
    .formKeys = false,
    .adderColumn = u"addren",
    .timeColumn = u"AddTime",
    .addPurview = 78,
    .modifyPurview = 95,
};

namespace {

// The boxes that must be filled have the same pink as in the contract dialog.
void markRequired(QWidget *box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(255, 192, 192));
    // A combo box that is not editable is painted with the Button colour in many styles, so Base
    // alone might not show on Combo1.
    palette.setColor(QPalette::Button, QColor(255, 192, 192));
    box->setPalette(palette);
}

void fillFields(QComboBox *list)
{
    QSqlQuery q = gConn.query(
        u"select field_name from T_DataFiled where field_gettable=?"_s, {u"Contract_list"_s});
    while (q.next())
        list->addItem(q.value(0).toString());
    // Qt selects the first item added to an empty combo box. Resetting the index makes the
    // operator choose, and Command2_Click relies on -1 meaning that nothing was chosen.
    list->setCurrentIndex(-1);
}

} // namespace

frmContractHTBG::frmContractHTBG(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Label1(new QLabel(u"变更字段"_s, this))
    , Label2(new QLabel(u"变更前"_s, this))
    , Label3(new QLabel(u"变更后"_s, this))
    , Combo1(new QComboBox(this))
    , Text1(new QPlainTextEdit(this))
    , Text2(new QPlainTextEdit(this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmContractHTBG"_s);
    SaveID->setText(u"0"_s);
    Combo1->setObjectName(u"Combo1"_s);
    Text1->setObjectName(u"Text1"_s);
    Text2->setObjectName(u"Text2"_s);
    for (QPlainTextEdit *box : {Text1, Text2}) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves to the next box instead of being typed into the text.
        box->setTabChangesFocus(true);
    }
    markRequired(Combo1);
    markRequired(Text2);
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    Command2->setAutoDefault(false);
    Command3->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(Label2, 1, 0, Qt::AlignTop);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(Label3, 2, 0, Qt::AlignTop);
    grid->addWidget(Text2, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(Line1);
    layout->addLayout(makeButtonRow(Command2, Command3));
    setFixedSize(twipsToPixels(4635), twipsToPixels(4515));
    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Text2);
    // Cancel comes before OK in the tab order.
    setTabOrder(Text2, Command3);
    setTabOrder(Command3, Command2);

    connect(Command2, &QPushButton::clicked, this, &frmContractHTBG::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmContractHTBG::Command3_Click);
}

frmContractHTBG::~frmContractHTBG() = default;

std::unique_ptr<frmContractHTBG> frmContractHTBG::ForNewEntry(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmContractHTBG>(parent);
    fillFields(dialog->Combo1);
    // Command2_Click takes the Contract_ID of the insert from SaveID, so the contract's id must be
    // here as well as in Tag.
    dialog->SaveID->setText(QString::number(contractID));
    dialog->Tag = QString::number(contractID);
    return dialog;
}

std::unique_ptr<frmContractHTBG> frmContractHTBG::ForEntry(qint64 entryID, QWidget *parent)
{
    QSqlQuery q = gConn.query(
        u"select BgfiledName, bgq, bgh, Contract_ID from T_ContractBG where ID=?"_s, {entryID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmContractHTBG>(parent);
    fillFields(dialog->Combo1);
    // An entry the contract dialog wrote may name a field no longer listed.
    const QString field = q.value(0).toString();
    // Without the added item findText would give -1, the field would show as blank and the entry
    // could not be saved again under its own name. An empty stored name does leave the box
    // unselected, and a field must be chosen before saving.
    if (!field.isEmpty() && dialog->Combo1->findText(field) < 0)
        dialog->Combo1->addItem(field);
    dialog->Combo1->setCurrentIndex(field.isEmpty() ? -1 : dialog->Combo1->findText(field));
    dialog->Text1->setPlainText(q.value(1).toString());
    dialog->Text2->setPlainText(q.value(2).toString());
    dialog->Tag = q.value(3).toString();
    // Replaces the 0 in SaveID with the entry's id and switches the caption that IsModify() goes
    // by.
    dialog->SetModify(entryID);
    return dialog;
}

void frmContractHTBG::Command2_Click()
{
    // The text before the change may be empty, as for a field that had no value. Nothing is
    // trimmed, so a text of blanks counts as filled. A refusal closes the dialog without writing.
    if (Text2->toPlainText().isEmpty() || Combo1->currentIndex() < 0) {
        MsgBox(QString::fromUtf16(EmptyText), vbCritical | vbOKOnly, gSysTitle);
        // The operator opens the dialog again to retry.
        emit saved(Descriptor.tabButton);
        accept();
        return;
    }
    RunCommand([this] {
        // The order serves both statements below, each of which takes the id as its sixth value.
        // AddTime gets today at 00:00, so entries of one day do not differ in it.
        const QVariantList values {Database::verbatim(Combo1->currentText()),
            Database::verbatim(Text1->toPlainText()), Database::verbatim(Text2->toPlainText()),
            Database::verbatim(gUserAccount), QDateTime(Now().date(), QTime(0, 0))};
        // For a new entry of contract 12 this is 12 and lands in Contract_ID; for stored entry 40
        // it is 40 and selects the row. The update leaves Contract_ID untouched, so an entry stays
        // with its contract.
        const qint64 id = SaveID->text().toLongLong();
        const bool saved = saveRows([&] {
            if (!IsModify()) {
                gConn.insert(u"T_ContractBG"_s,
                    {u"BgfiledName"_s, u"bgq"_s, u"bgh"_s, u"addren"_s, u"AddTime"_s,
                        u"Contract_ID"_s},
                    values + QVariantList {id});
                return QString();
            }
            // updateRow returns the refusal text when the entry was deleted meanwhile; saveRows
            // then rolls back and returns false, and the dialog stays open.
            return updateRow(u"update T_ContractBG set BgfiledName=?, bgq=?, bgh=?, addren=?, "
                             u"AddTime=? where ID=?"_s,
                values + QVariantList {id});
        });
        if (saved)
            finishSave();
    });
}

void frmContractHTBG::Command3_Click()
{
    reject();
}

// The labels and the buttons are left out; OK is reached through okButton().
QList<QWidget *> frmContractHTBG::fields() const
{
    return {Combo1, Text1, Text2};
}
