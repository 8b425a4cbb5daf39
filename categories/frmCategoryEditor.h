#pragma once

#include "categories/CategoryEditors.h"

#include <QDialog>

class ComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidgetItem;
class ToolBar;
class TreeView;

// One tree table beside an edit frame: the contract, department, customer,
// project and goods category editors and the parameter editor, told apart by
// their entry in CategoryEditors().
class frmCategoryEditor : public QDialog {
    Q_OBJECT

public:
    frmCategoryEditor(CategoryKind kind, QWidget *parent = nullptr);

    // Builds the editor afresh and shows it modally; a database failure while
    // it loads is shown and the editor is not opened.
    static void Open(QWidget *parent, CategoryKind kind);

    const CategoryEditorInfo &info() const { return m_info; }

    ToolBar *Toolbar1;
    QGroupBox *Frame1;
    TreeView *TreeView1;
    QGroupBox *Frame3;
    QLabel *Label1;
    QLineEdit *Text1; // MC
    QLabel *Label4;
    ComboBox *Combo1; // the parent
    QLabel *Label2;
    QPlainTextEdit *Text3; // MemoValue
    QLabel *SaveID; // "0" for a new row, else the id of the row being edited
    QLabel *Label3 = nullptr; // the numbering help, parameter editor only

    // Throw DbError; the event handlers run them through the command guard.
    void Form_Load();
    void GetCSClass(TreeView *tree);
    void Get_CSList(qint32 id);

    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void Combo1_Click();
    void Toolbar1_ButtonClick(const QString &key);

private:
    void newRow();
    void save();
    void deleteSelected();
    void showNewRowMode();
    QString table() const;

    const CategoryEditorInfo &m_info;
};
