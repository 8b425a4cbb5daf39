/*
 * Edits one goods line of a delivery in T_FhxxShop, building on GoodsLineDialog and adding a
 * serial number box. Two ids travel with the dialog: Tag holds the delivery that the row is stored
 * under, and the hidden ContractID label holds the contract passed to the goods picker. ForNewLine
 * and ForLine set both before the dialog is shown. Command2_Click then writes all columns, the
 * delivery id included, whether the line is new or changed.
 */
#include "contracts/records/frmContractShopFhxx.h"

#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/loaders/CellText.h"
#include "platform/ui/Desktop.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

const SubRecordDescriptor frmContractShopFhxx::Descriptor {
    .newCaption = u"合同发货明细",
    .modifyCaption = u"修改合同货品明细信息",
    .tabButton = 7,
    .keepAdding = true,
    .keepAddingTicked = true,
    .formKeys = false,
    .adderColumn = u"Addren",
    .timeColumn = u"Addtime",
    .addPurview = 90,
    .modifyPurview = 91,
};

// Text9 must exist before layOut, which places it beside the amount and links it into the tab
// order between quantity and remark.
frmContractShopFhxx::frmContractShopFhxx(QWidget *parent)
    : GoodsLineDialog(Descriptor, parent)
    , Text9(new QLineEdit(this))
    , ContractID(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmContractShopFhxx"_s);
    SaveID->setText(u"0"_s);
    Text9->setObjectName(u"Text9"_s);
    ContractID->setObjectName(u"ContractID"_s);
    ContractID->hide();
    layOut(new QLabel(u"出厂编号"_s, this), Text9, 6855, 5145);
    connect(Command2, &QPushButton::clicked, this, &frmContractShopFhxx::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmContractShopFhxx::Command4_Click);
}

frmContractShopFhxx::~frmContractShopFhxx() = default;

std::unique_ptr<frmContractShopFhxx> frmContractShopFhxx::ForNewLine(
    qint64 deliveryID, qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmContractShopFhxx>(parent);
    dialog->Tag = QString::number(deliveryID);
    dialog->ContractID->setText(QString::number(contractID));
    return dialog;
}

// The contract id comes from the caller because the row itself names only its delivery. Tag has to
// be loaded from Fhxx_ID, since the update writes that column back from it.
std::unique_ptr<frmContractShopFhxx> frmContractShopFhxx::ForLine(
    qint64 lineID, qint64 contractID, QWidget *parent)
{
    QSqlQuery q = gConn.query(
        u"select Shop_ID, SL, DJ, BZ, CCBH, Fhxx_ID from T_FhxxShop where ID=?"_s, {lineID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmContractShopFhxx>(parent);
    dialog->showGoods(q.value(0).toLongLong());
    dialog->Text1->setText(CellText::plainNumber(q.value(1)));
    dialog->Text6->setText(CellText::plainNumber(q.value(2)));
    dialog->Text7->setPlainText(q.value(3).toString());
    dialog->Text9->setText(q.value(4).toString());
    dialog->Tag = q.value(5).toString();
    dialog->ContractID->setText(QString::number(contractID));
    dialog->SetModify(lineID);
    if (dialog->Check1)
        dialog->Check1->setChecked(false);
    return dialog;
}

void frmContractShopFhxx::Command4_Click()
{
    RunCommand([this] { frmDataIndex::PickInto(this, 5, ContractID->text().toLongLong()); });
}

// A read-only dialog returns before any check or message.
void frmContractShopFhxx::Command2_Click()
{
    if (IsReadOnly())
        return;
    RunCommand([this] {
        double quantity = 0, price = 0;
        if (!checkInput(&quantity, &price))
            return;
        const Bookkeeping kept = BookkeepingValues(gUserAccount);
        // Columns and values pair up by position: Fhxx_ID with Tag, Shop_ID with goodsID(), and so
        // on to Addtime. The update below lists its columns in the same order, so all three lists
        // must change together.
        const QStringList columns = {u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"CCBH"_s,
            u"BZ"_s, u"Addren"_s, u"Addtime"_s};
        const QVariantList values
            = {Tag.toLongLong(), goodsID(), quantity, price, Text9->text().trimmed(),
                Text7->toPlainText().trimmed(), kept.values[0], kept.values[1]};
        const bool saved = saveRows([&] {
            if (!IsModify()) {
                Pub_Common::InsertWithNextID(u"T_FhxxShop"_s, columns, values);
                return QString();
            }
            // The eight values are followed by the row id, which fills the ninth placeholder, the
            // one in the where clause.
            QVariantList binds = values;
            binds.append(SaveID->text().toLongLong());
            return updateRow(u"update T_FhxxShop set Fhxx_ID=?, Shop_ID=?, SL=?, DJ=?, CCBH=?, "
                             u"BZ=?, Addren=?, Addtime=? where ID=?"_s,
                binds);
        });
        if (saved)
            finishSave();
    });
}

// Tag means the delivery in this dialog, so the contract id has to come from the label.
qint64 frmContractShopFhxx::contractID() const
{
    return ContractID->text().toLongLong();
}

// Also empties the serial number, which belongs to the line just saved. Tag and ContractID are
// left alone, so the next line goes to the same delivery and the picker keeps its contract.
void frmContractShopFhxx::clearForNext()
{
    GoodsLineDialog::clearForNext();
    Text9->clear();
}

QList<QWidget *> frmContractShopFhxx::fields() const
{
    return {Command4, Text6, Text1, Text9, Text7};
}
