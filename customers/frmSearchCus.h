#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class ListFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The advanced customer search: one searchable column containing a text, or
// all customers, either way with or without those out of use. OK stores the
// condition as the customer list's filter and loads its first page.
class frmSearchCus : public QDialog {
    Q_OBJECT

public:
    explicit frmSearchCus(ListFrame &list, QWidget *parent = nullptr);
    ~frmSearchCus() override;

    // Fills the field list from the searchable customer columns and shows the
    // window modally over the list.
    static void Open(ListFrame &list);
    void FillFields();

    std::array<QRadioButton *, 2> Option1; // 0 show all, 1 search
    QComboBox *Combo1;
    QLabel *Label1;
    QLineEdit *Text1;
    QCheckBox *Check1;
    // The column of each Combo1 entry, at the same position.
    QStringList List1;
    QPushButton *Command2;
    QPushButton *Command3;

    void Option1_Click(int index);
    void Command2_Click();
    void Command3_Click();

private:
    ListFrame &m_list;
};
