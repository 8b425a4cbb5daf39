#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class ComboBox;
class DatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One reminder of a contract: the day something is due, its topic and who
// wrote it down, as the operator typed the name.
class frmPacthttx : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmPacthttx(QWidget *parent = nullptr);
    ~frmPacthttx() override;

    static const SubRecordDescriptor Descriptor;
    static constexpr char16_t EmptyText[] = u"事务主题不能为空。";
    // The dictionary group whose children are the reminder topics.
    static constexpr qint32 TopicGroup = 104;

    // A new reminder of the contract, dated today, no topic chosen.
    static std::unique_ptr<frmPacthttx> ForNewReminder(
        qint64 contractID, QWidget *parent = nullptr);
    // The stored reminder for modification; null when it is gone.
    static std::unique_ptr<frmPacthttx> ForReminder(qint64 reminderID, QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Text4; // 填写人
    DatePicker *DTPicker1; // 提醒日期
    ComboBox *Combo1; // 事务主题
    QPlainTextEdit *Text1; // 详细描述
    QPushButton *Command1, *Command2;

    void Command1_Click();

protected:
    void clearForNext() override;
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command1; }
};
