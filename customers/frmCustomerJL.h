#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class ComboBox;
class DatePicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VSFlexGrid;

// The contact dialog: one record of a customer's contact log, with an
// optional reminder date. In modify mode (caption "修改客商联系信息") Tag
// holds the record's id; a new record belongs to the customer of the list's
// current row at the time of saving.
class frmCustomerJL : public QDialog {
    Q_OBJECT

public:
    explicit frmCustomerJL(QWidget *parent = nullptr);
    ~frmCustomerJL() override;

    // A new record for the current customer of the customer list's grid.
    void PrepareNew(VSFlexGrid *customers);
    // The stored record; false when it is gone.
    bool PrepareModify(qint64 id);

    // Prepare, show modally; onSaved runs after a save, before the message.
    static void OpenNew(
        QWidget *parent, VSFlexGrid *customers, const std::function<void()> &onSaved);
    static void OpenModify(QWidget *parent, qint64 id, const std::function<void()> &onSaved);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    ComboBox *Combo1; // contact way
    QPlainTextEdit *Text1; // content
    ComboBox *Combo2; // importance
    QCheckBox *Check1; // reminder
    DatePicker *DTPicker1; // reminder date
    QLineEdit *Text2; // contact person
    DatePicker *DTPicker2; // contact date
    QPushButton *Command1; // 确定
    QPushButton *Command2; // 取消

    QString Tag;

    void Form_Load();
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();

    bool isModify() const;

signals:
    void saved();

private:
    QPointer<VSFlexGrid> m_customers;
};
