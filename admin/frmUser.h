#pragma once

#include "admin/AdminDialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class ToolBar;
class TreeView;

// The operators window "用户权限": the operators who may log in, with their
// passwords, notes, frozen flags, data scopes and granted permission items.
class frmUser : public AdminDialog {
    Q_OBJECT

public:
    explicit frmUser(QWidget *parent = nullptr);
    ~frmUser() override;

    // Loads the window afresh and shows it modally; a database failure while
    // it loads is shown and the window is not opened.
    static void Open(QWidget *parent);

    ToolBar *Toolbar1;
    QGroupBox *Frame1;
    TreeView *TreeView1; // the operators, keyed "U_Child" + ID
    QGroupBox *Frame2;
    QLabel *Label1;
    QLineEdit *Text6; // account
    QLabel *Label2;
    QLineEdit *Text4; // password
    QLabel *Label3;
    QLineEdit *Text1; // password again
    QLabel *Label4;
    QLineEdit *Text7; // note
    QCheckBox *Check1; // frozen
    TreeView *TVW; // the permission items
    std::array<QRadioButton *, 3> Option1 {}; // all rows, own rows, a department
    QLineEdit *Text2; // the department's path
    QPushButton *Command1; // the department picker
    QLabel *SaveID; // "0" for a new operator, else the ID shown
    QLabel *labBmID; // the data scope being edited: "-1", "0" or a department id

    // Throw DbError; the event handlers run them through the command guard.
    // Form_Load also brings the window back to new-operator mode.
    void Form_Load();
    void TreeView_ListData();
    void GetQXClass(TreeView *tree, const QString &list);

    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void Toolbar1_ButtonClick(const QString &key);
    void Option1_Click(int index);
    void Command1_Click();
    void TVW_NodeCheck(QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addUser();
    void save();
    void deleteSelected();
    void showScope(const QString &scope);
    // The checks of "保存" that need the database and the write, in one
    // transaction; a check that fails throws Pub_Common::Refusal with its
    // message and nothing is written.
    void writeRow(const QString &account, const QString &password, const QString &scope);
    void refuse(const QString &message);

    // The items the logged-in operator holds, when he is no manager; the
    // tree locks the others.
    QString m_heldList;
    bool m_limited = false;
    // Set while ticks are set by the program rather than by a click.
    bool m_ticking = false;
};
