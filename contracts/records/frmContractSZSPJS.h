#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class ComboBox;
class DatePicker;
class QLabel;
class QLineEdit;
class QPushButton;

// The settlement of one payment plan line: what was actually received or paid.
// Less than the due amount splits the line: the line is cut down to the
// amount and approved, the rest becomes a new plan line.
class frmContractSZSPJS : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmContractSZSPJS(QWidget *parent = nullptr);
    ~frmContractSZSPJS() override;

    static const SubRecordDescriptor Descriptor;

    // The stored line with its settlement so far; null when it is gone. An
    // archived contract's line is shown read-only.
    static std::unique_ptr<frmContractSZSPJS> ForLine(qint64 lineID, QWidget *parent = nullptr);

    QLabel *Label5, *Label6, *Label7, *Label8, *Label1, *Label2;
    QLineEdit *Text5; // 实收(付)金额
    DatePicker *DTPicker3; // 实收(付)日期
    QLineEdit *Text3; // 开票金额
    QLineEdit *Text4; // 原始单号
    ComboBox *Combo1; // 付款方式
    QLineEdit *Text1; // 备注
    QPushButton *Command1, *Command2;
    QLabel *Ysyfje; // hidden: the line's due amount
    QLabel *Label3; // hidden: "1" when the report window opened it
    QLabel *lblContractID; // hidden

    void Command1_Click();

protected:
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command1; }
};
