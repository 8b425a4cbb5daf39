#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class DatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One execution record of a contract: on which day what was done and who
// answered for it. Its adder is always the operator who saves it.
class frmPactExec : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmPactExec(QWidget *parent = nullptr);
    ~frmPactExec() override;

    static const SubRecordDescriptor Descriptor;
    static constexpr char16_t EmptyText[] = u"执行情况不能为空。";

    // A new record of the contract, dated today.
    static std::unique_ptr<frmPactExec> ForNewRecord(qint64 contractID, QWidget *parent = nullptr);
    // The stored record for modification; null when it is gone.
    static std::unique_ptr<frmPactExec> ForRecord(qint64 recordID, QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Text4; // 负责人
    DatePicker *DTPicker1; // 执行日期
    QPlainTextEdit *Text2; // 执行情况
    QPlainTextEdit *Text1; // 备注
    QPushButton *Command1, *Command2;

    void Command1_Click();

protected:
    void clearForNext() override;
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command1; }
};
