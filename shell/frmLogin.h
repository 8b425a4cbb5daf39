#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SingleInstance;

// The first window: one copy of the program at a time, the remembered login,
// the check of the operator and the login state.
class frmLogin : public QDialog {
    Q_OBJECT

public:
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    QLabel *Label1;
    QLineEdit *User;
    QLabel *Label2;
    QLineEdit *Pwd;
    QCheckBox *Check1;
    QPushButton *Command1;
    QPushButton *Command2;
    QLabel *Label3;
    QLabel *Label4;

    // Fills the boxes and runs the one-copy guard; ends the program when
    // another copy runs.
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QString GetFromINI(const QString &section, const QString &key, const QString &file) const;
    void CheckExist();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs work on a thread of its own while the event loop turns, and
    // returns when it is done; the login takes no second Return meanwhile.
    // False when the window went in the meantime.
    bool checkBeside(const std::function<void()> &work);

    QString m_iniFile;
    bool m_checking = false;
};

// Where the running copy listens for later copies; lives as long as the program.
SingleInstance *RunningCopy();
