#pragma once

#include "contracts/records/frmContractShop.h"

// One goods line of a delivery. Its Tag is the delivery the line belongs to:
// the delivery's id, or the negative token of a delivery dialog that has not
// saved its delivery yet.
class frmContractShopFhxx : public GoodsLineDialog {
    Q_OBJECT

public:
    explicit frmContractShopFhxx(QWidget *parent = nullptr);
    ~frmContractShopFhxx() override;

    static const SubRecordDescriptor Descriptor;

    static std::unique_ptr<frmContractShopFhxx> ForNewLine(
        qint64 deliveryID, qint64 contractID, QWidget *parent = nullptr);
    // The stored line for modification; null when it is gone.
    static std::unique_ptr<frmContractShopFhxx> ForLine(
        qint64 lineID, qint64 contractID, QWidget *parent = nullptr);

    QLineEdit *Text9; // 出厂编号
    QLabel *ContractID; // hidden: the contract whose goods the picker offers

    void Command2_Click();
    void Command4_Click();
    qint64 contractID() const override;

protected:
    void clearForNext() override;
    QList<QWidget *> fields() const override;
};
