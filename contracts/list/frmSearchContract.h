#pragma once

#include "platform/db/SqlFilter.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>
#include <optional>

class ComboBox;
class DatePicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VSFlexGrid;

// The advanced contract search: the operator combines criteria, and OK loads
// page 1 of the contract list with them and keeps them as the list's filter.
class frmSearchContract : public QDialog {
    Q_OBJECT

public:
    // listGrid is the contract list's grid, which a search fills.
    explicit frmSearchContract(VSFlexGrid *listGrid, QWidget *parent = nullptr);
    ~frmSearchContract() override;

    // Fills the dialog afresh and shows it modally; true when a search was loaded.
    static bool Open(QWidget *parent, VSFlexGrid *listGrid);

    std::array<QRadioButton *, 2> Option1 {};
    ComboBox *Combo1;
    QLabel *Label1;
    QLineEdit *Text1;
    // The column code of each Combo1 entry, at the same position.
    QStringList List1;
    QCheckBox *Check4;
    QWidget *Picture3;
    ComboBox *Combo2;
    QCheckBox *Check2;
    QWidget *Picture1;
    DatePicker *DTPicker1;
    QLabel *Label2;
    DatePicker *DTPicker2;
    QCheckBox *Check3;
    QWidget *Picture2;
    DatePicker *DTPicker3;
    QLabel *Label3;
    DatePicker *DTPicker4;
    QCheckBox *Check1;
    QCheckBox *Check5;
    QCheckBox *Check6;
    QPushButton *Command2;
    QPushButton *Command3;

    // The dates and the contract statuses.
    void Form_Load();
    // The searchable fields of the contract list's column settings, the first one selected.
    void FillFieldList();

    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Option1_Click();
    void Command2_Click();
    void Command3_Click();

signals:
    // A search has been loaded into the list grid and is the list's filter now.
    void searched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The condition of the chosen criteria, or none (after a message) when
    // the chosen field cannot be searched.
    std::optional<SqlFilter> BuildFilter() const;

    QPointer<VSFlexGrid> m_listGrid;
};
