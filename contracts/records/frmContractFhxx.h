#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class ComboBox;
class DatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ToolBar;
class VSFlexGrid;

// One delivery of a contract with its goods lines. The goods lines of a
// delivery not saved yet are stored under a negative token of this dialog
// alone, so two workstations entering deliveries never see or take each
// other's lines; saving links them to the new delivery in the same
// transaction that writes it, and cancelling removes them.
class frmContractFhxx : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmContractFhxx(QWidget *parent = nullptr);
    ~frmContractFhxx() override;

    static const SubRecordDescriptor Descriptor;
    // Lifts the lock of an approved delivery: the right to approve deliveries.
    static constexpr qint32 ApprovedEditPurview = 100;

    static std::unique_ptr<frmContractFhxx> ForNewDelivery(
        qint64 contractID, QWidget *parent = nullptr);
    // The stored delivery for modification; null when it is gone. An approved
    // delivery is shown locked unless the operator may change approved ones.
    static std::unique_ptr<frmContractFhxx> ForDelivery(
        qint64 deliveryID, qint64 contractID, QWidget *parent = nullptr);

    // Removes goods lines of unsaved deliveries that older workstations left
    // under the delivery id 0; no dialog of this program writes that id.
    static void DeleteLeftoverLines();

    ComboBox *Combo1; // 发货人
    DatePicker *DTPicker4; // 发货日期
    QLineEdit *Text1; // 收货人
    DatePicker *DTPicker1; // 收货日期
    QLineEdit *Text2, *Text3, *Text4; // 收货地址, 收货人座机, 收货人手机
    QPlainTextEdit *Text13; // 备注
    QLabel *ContractID;
    VSFlexGrid *VS6;
    ToolBar *Toolbar9;
    QCheckBox *Check2; // 连续新增
    QPushButton *Command2, *Command3;

    void Command2_Click();
    void Toolbar9_ButtonClick(const QString &key);
    void VS6_DblClick();
    // Reloads the goods grid with the lines of this dialog's delivery.
    void ReloadLines();
    // Cancel and the close box: the lines of an unsaved delivery go with it.
    void reject() override;
    qint64 contractID() const override;

protected:
    void clearForNext() override;
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command2; }

private:
    bool pending() const { return Tag.toLongLong() < 0; }
    void deleteLines();
    void printLines();
    void removePendingLines();
};
