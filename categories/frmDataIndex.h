#pragma once

#include "platform/db/SqlFilter.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class ComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;
class VSFlexGroup;

// A project, customer or goods row the operator chose in the record picker.
struct DataChoice {
    qint64 id = 0;
    // Projects and customers: the name read afresh when the row was picked;
    // none when the row is gone meanwhile (the caller then keeps its name).
    std::optional<QString> name;
    // Goods: the cells of the picked row, the price as "0.00".
    QString bh;
    QString mc;
    QString gg;
    QString dw;
    QString dj;
};

// The record picker: one project (kind 1), party A or B of a contract (kinds
// 2 and 3), goods of a goods line (kind 4) or goods already on a contract
// (kind 5, without 增加), chosen from the 20 newest rows in use, narrowed by a
// category of the tree or by one search condition. The kind is kept in Tag.
class frmDataIndex : public QDialog {
    Q_OBJECT

public:
    explicit frmDataIndex(QWidget *parent = nullptr);
    ~frmDataIndex() override;

    // Loads the kind's default list, search fields and tree, shows the picker
    // modally over the parent and returns the row chosen; none after a
    // cancel, for a kind outside 1 to 5 or when the first load fails.
    // contractId is the contract whose goods kind 5 offers.
    static std::optional<DataChoice> Pick(QWidget *parent, int kind, qint64 contractId = 0);
    // Writes a choice into the caller's boxes of the kind: the id into the
    // dynamic property "Tag" of Text8 (kinds 1, 4, 5), Text16 (kind 2) or
    // Text12 (kind 3), the name into that box, and for goods the number into
    // Text8, and name, model (规格), unit and price into Text3 to Text6. False,
    // and nothing written, when the kind or a box is unknown.
    static bool WriteChoice(QWidget *caller, int kind, const DataChoice &choice);
    // Pick over the caller and WriteChoice into it. False when nothing was written.
    static bool PickInto(QWidget *caller, int kind, qint64 contractId = 0);

    // The picker that is open now, if any: the record dialogs its 增加 opens
    // reload it through Command4_Click after they have saved.
    static frmDataIndex *Current();

    ComboBox *Combo1;
    // The column of each Combo1 entry, at the same position.
    QStringList List1;
    ComboBox *Combo2;
    // The operator of each Combo2 entry, at the same position.
    QStringList List2;
    QLineEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command4;
    TreeView *TreeView1;
    VSFlexGroup *VSFlexGroup1;
    QLabel *Label1;
    QPushButton *Command2;
    QPushButton *Command5;
    QPushButton *Command3;
    // The contract whose goods kind 5 offers.
    QLabel *ContractID;
    // The kind as the caller wrote it.
    QString Tag;

    // What the picker chose; set just before it closes accepted.
    std::optional<DataChoice> Choice;

    // The search operators.
    void Form_Load();
    // Fills the grid with the first 20 rows of the kind's list, newest first,
    // under the condition on the kind's table; projects and customers also
    // under the operator's row-visibility condition. A kind outside 1 to 5
    // loads nothing. A database error reaches the caller.
    void SelectData(int kind, const SqlFilter &where);
    // The kind's rows in use: for kind 5 only the goods on the contract in ContractID.
    SqlFilter DefaultClause(int kind) const;
    // The category selected in the tree, 0 for the top node: where a record
    // added through 增加 starts.
    qint32 SelectedClassID() const;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void VSFlexGroup1_DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int kind() const;
    void PickCurrentRow();
};
