#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class frmVSPrintReport;

// Edits the two title lines of the print preview.
class frmTitleStep : public QDialog {
    Q_OBJECT

public:
    explicit frmTitleStep(frmVSPrintReport *report, QWidget *parent = nullptr);

    QLineEdit *Text1;
    QLineEdit *Text2;
    QPushButton *Command1;
    QPushButton *Command2;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

private:
    frmVSPrintReport *m_report;
};
