#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class DatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One payment plan line of a contract: the amount due and its date. Saving it
// never touches the line's settlement or approval.
class frmPactSZ : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmPactSZ(QWidget *parent = nullptr);
    ~frmPactSZ() override;

    static const SubRecordDescriptor Descriptor;

    // A new line of the contract, the amount box preset to what is left to
    // plan of the contract's total.
    static std::unique_ptr<frmPactSZ> ForNewLine(qint64 contractID, QWidget *parent = nullptr);
    // The stored line for modification; null when it is gone. An approved line
    // can be saved only with permission 65; an archived contract's line is
    // shown read-only.
    static std::unique_ptr<frmPactSZ> ForLine(qint64 lineID, QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *Text6; // 登记人员
    DatePicker *DTPicker1; // 填写日期
    QLineEdit *Text2; // 应收(付)金额
    DatePicker *DTPicker2; // 应收(付)日期
    QPlainTextEdit *Text1; // 备注
    QPushButton *Command1, *Command2;

    void Command1_Click();

protected:
    void clearForNext() override;
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command1; }
    bool eventFilter(QObject *watched, QEvent *event) override;
};
