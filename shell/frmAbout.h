#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the version, the publisher's notice and its links.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QPushButton *CurtButton2;
    QLabel *Label6;
    QLabel *Label3;
    QPushButton *Command1;

    QLabel *Image3;
    QLabel *Image2;

    void Form_Load();
    void CurtButton2_Click();

protected:
    void paintEvent(QPaintEvent *event) override;
};
