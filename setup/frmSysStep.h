#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The connection setup window: the four keys of section "database" of sys.ini
// in the workstation folder, a test of the boxes as they stand, and a save.
// It shares nothing with the main program but those keys.
class frmSysStep : public QWidget {
    Q_OBJECT

public:
    explicit frmSysStep(QWidget *parent = nullptr);
    ~frmSysStep() override;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLineEdit *Text1; // DatabaseName
    QLineEdit *Text2; // server
    QLineEdit *Text3; // login
    QLineEdit *Text4; // pwd, shown masked
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;

    void Form_Load();
    // Tests the four boxes as they stand; writes nothing.
    void Command1_Click();
    // Writes the four keys, the password protected.
    void Command2_Click();
    // Closes the window, which ends the program; writes nothing.
    void Command3_Click();

    // One key of a settings file, "" when the key or the file is missing.
    QString GetFromINI(
        const QString &AppName, const QString &KeyName, const QString &FileName) const;

    // The connection string the test opens, made from the boxes as they stand.
    QString ConnectionText() const;

    QString iniPath() const { return m_iniPath; }

private:
    QString m_iniPath;
};

// Caption of the test results and of the save notice.
inline constexpr char16_t SetupMsgTitle[] = u"KRTS";
// The tool's application title: caption of the per-key write errors.
inline constexpr char16_t SetupAppTitle[] = u"sqlserver连接";
