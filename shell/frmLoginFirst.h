#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The workstation's company information, asked for at the first run and
// from the File menu; kept in section "soft" of sys.ini.
class frmLoginFirst : public QDialog {
    Q_OBJECT

public:
    explicit frmLoginFirst(QWidget *parent = nullptr);

    // Shows the dialog modally; at the first run its exit button is disabled
    // (the close box still closes it). Returns whether the information was saved.
    static bool Open(QWidget *parent, bool firstRun);

    QLineEdit *Text1; // company name
    QLineEdit *Text2; // telephone
    QLineEdit *Text3; // e-mail
    QLineEdit *Text4; // QQ number
    QLineEdit *Text5; // the person's name
    QPushButton *CurtButton2; // 确定
    QPushButton *CurtButton3; // 退出

    void Form_Load();
    void CurtButton2_Click();
    void CurtButton3_Click();
    QString GetFromINI(const QString &section, const QString &key, const QString &file) const;

signals:
    void saved();

private:
    QString m_iniFile;
};
