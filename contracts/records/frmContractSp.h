#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// The approval dialog: gives the contracts in SaveID one approval state in one
// step, each with its change-log row.
class frmContractSp : public QDialog {
    Q_OBJECT

public:
    explicit frmContractSp(QWidget *parent = nullptr);
    ~frmContractSp() override;

    // Shows the dialog modally for the contracts. With one contract the option
    // of its present status is chosen; with several none is. Returns whether
    // OK changed anything.
    static bool Open(QWidget *parent, const QList<qint64> &contractIds);
    // Hands over the contracts and chooses the option of a single one's status.
    void Prepare(const QList<qint64> &contractIds);

    QLabel *Label1;
    std::array<QRadioButton *, 4> Option1;
    QFrame *Frame2;
    QCheckBox *Check1; // automatic completion, offered with 执行 only
    QPushButton *Command5;
    QPushButton *Command3;
    QLabel *SaveID; // the contract ids joined by ","

    void Option1_Click(int index);
    void Command5_Click();
    void Command3_Click();

    // How many contracts the last OK changed.
    int ChangedCount() const { return m_changed; }

signals:
    void saved(const QList<qint64> &contractIds);

private:
    int m_changed = 0;
};
