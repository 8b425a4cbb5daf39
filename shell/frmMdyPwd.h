#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in operator changes the password of the own account.
class frmMdyPwd : public QDialog {
    Q_OBJECT

public:
    explicit frmMdyPwd(QWidget *parent = nullptr);

    // Shows the dialog modally; returns whether the new password was saved.
    static bool Open(QWidget *parent);

    QLabel *Label1;
    QLineEdit *Text1; // the old password
    QLabel *Label2;
    QLineEdit *Text2; // the new password
    QLabel *Label3;
    QLineEdit *Text3; // the new password again
    QPushButton *Command1;
    QPushButton *Command2;

    void Command1_Click();
    void Command2_Click();

signals:
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
