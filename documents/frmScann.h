#pragma once

#include <QDialog>
#include <QString>

class ComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmWddy;

// Scans one page into a JPEG file in temp/scann of the workstation folder
// and lists it in the import dialog that opened this one.
class frmScann : public QDialog {
    Q_OBJECT

public:
    explicit frmScann(frmWddy *importDialog);
    ~frmScann() override;

    // The name box's text reduced to a plain file name: the characters a
    // file name cannot hold here, or that would lead outside the folder,
    // are dropped wherever they came from (typed or pasted), and blanks at
    // either end. Empty when nothing is left.
    static QString ScanFileName(const QString &text);

    QLabel *Label1;
    QLineEdit *Text1;
    QLabel *Label2;
    ComboBox *Combo1; // the scanners SANE finds
    QPushButton *Command1;
    QPushButton *Command2;

    void Command1_Click();
    void Command2_Click();
    // Fills Combo1 with the scanners found now.
    void FindScanners();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scanFailed(const QString &message, bool close);

    frmWddy *m_import;
    QStringList m_devices; // device names, in Combo1's order
    bool m_scanning = false;
    bool m_searched = false;
};
