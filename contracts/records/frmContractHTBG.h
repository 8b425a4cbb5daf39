#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// An entry of a contract's change log made by hand: which field changed, its
// text before and after. Texts are stored as typed.
class frmContractHTBG : public SubRecordDialog {
    Q_OBJECT

public:
    explicit frmContractHTBG(QWidget *parent = nullptr);
    ~frmContractHTBG() override;

    static const SubRecordDescriptor Descriptor;
    static constexpr char16_t EmptyText[] = u"变更字段与变更后的内容不能为空。";

    // A new entry of the contract; the field list is the contract list's fields.
    static std::unique_ptr<frmContractHTBG> ForNewEntry(
        qint64 contractID, QWidget *parent = nullptr);
    // A stored entry for correction; null when it is gone.
    static std::unique_ptr<frmContractHTBG> ForEntry(qint64 entryID, QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3;
    QComboBox *Combo1; // 变更字段
    QPlainTextEdit *Text1; // 变更前
    QPlainTextEdit *Text2; // 变更后
    QPushButton *Command2, *Command3;

    void Command2_Click();
    void Command3_Click();

protected:
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command2; }
};
