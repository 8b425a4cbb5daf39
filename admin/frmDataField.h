#pragma once

#include "admin/AdminDialog.h"

class QPushButton;
class VSFlexGrid;

// The column settings "表格设置" of one list: caption, width, visibility,
// order and note of each user-defined column that is open to editing.
class frmDataField : public AdminDialog {
    Q_OBJECT

public:
    explicit frmDataField(QWidget *parent = nullptr);
    ~frmDataField() override;

    // Fills the grid with the editable columns of the list ("Contract_list",
    // "Customer_list", "Project_list") and shows the dialog modally; a
    // database failure while it fills is shown and the dialog is not opened.
    static void Open(QWidget *parent, const QString &listTable);
    // The item that lets an operator change the columns of a list; 0 for none.
    static qint32 SettingsPurview(const QString &listTable);

    VSFlexGrid *VS2;
    QPushButton *Command1;
    QPushButton *Command2;
    // The list whose columns are shown, as the opener names it.
    QString TableName;

    void Command1_Click();
    void Command2_Click();
};
