#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StyledButton;

// The Excel import of customers, projects, contracts or goods: the operator
// chooses a workbook and presses 确定; the rows are tested first and stored
// only when every cell fits. The opener names the kind through Flag.
class frmDataInput : public QDialog {
    Q_OBJECT

public:
    explicit frmDataInput(QWidget *parent = nullptr);

    // What an opener does after its own permission test: caption, sample
    // path and kind (0 customers, 1 projects, 2 contracts, 3 goods), then
    // shows the window modally.
    static void Open(int kind, QWidget *parent = nullptr);
    // Prepares the window for a kind without showing it.
    void setKind(int kind);

    QGroupBox *Frame1;
    QLabel *Label3;
    QLineEdit *Text2; // the sample workbook
    StyledButton *CurtButton2; // 打开
    QLabel *Label1;
    QLineEdit *Text1; // the workbook to import
    StyledButton *CurtButton1; // 选择
    QPushButton *Command1; // 确定
    QPushButton *Command2; // 取消
    QLabel *Flag; // the kind, hidden

    void CurtButton1_Click();
    void CurtButton2_Click();
    void Command1_Click();
    void Command2_Click();

    bool importing() const { return m_importing; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setBusy(bool busy);

    bool m_importing = false;
};
