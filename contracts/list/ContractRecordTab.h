#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;
class SubRecordDialog;
class ToolBar;
class VSFlexGrid;
class frmContractList;

// What tells the record tabs of the contract list apart: their panel, the
// permission item of every command, the table their rows live in, their
// print title and the dialogs that add and modify a row.
struct ContractRecordTabConfig {
    ToolBar *toolbar = nullptr;
    VSFlexGrid *grid = nullptr;
    int tabButton = 0; // the tab's button on Toolbar2, pressed to reload it
    qint32 addPurview = 0;
    qint32 modifyPurview = 0;
    // The double-click's own item; 修改 needs it as well. 0: the grid has no
    // double-click action and 修改 needs only its own item.
    qint32 dblClickPurview = 0;
    qint32 deletePurview = 0;
    qint32 exportPurview = 0;
    qint32 printPurview = 0;
    // An empty grid ends the double-click before its permission is tested.
    bool rowsBeforeDblClickPurview = false;
    const char16_t *recordTable = nullptr; // the rows a delete removes by ID
    const char16_t *printTitle = nullptr;
    // A new row of the contract; null when there is nothing to add to.
    std::function<std::unique_ptr<SubRecordDialog>(qint64 contractID, QWidget *parent)> openNew;
    // The stored row for modification; null when it is gone.
    std::function<std::unique_ptr<SubRecordDialog>(qint64 rowID, QWidget *parent)> openRow;
};

// One detail tab of the contract list that lists a contract's records of one
// kind: add, modify, delete, export and print from its toolbar, modify from a
// double-click on its grid.
class ContractRecordTab : public QObject {
    Q_OBJECT

public:
    ContractRecordTab(frmContractList &list, ContractRecordTabConfig config);
    ~ContractRecordTab() override;

    const ContractRecordTabConfig &config() const { return m_config; }

    void ButtonClick(const QString &key);
    void DblClick();

    // Shows a dialog of a contract's records over the list, modally, each of
    // its saves reloading the dialog's tab. Every detail tab opens its
    // dialogs here: for an archived contract they show and change nothing.
    static void ShowRecordDialog(frmContractList &list, SubRecordDialog &dialog);

    // Deletes the tab's records of `ids` in one transaction. Throws
    // Pub_Common::Refusal, deleting nothing, for an operator without the
    // tab's delete item or a record of an archived contract.
    void DeleteRecords(const QList<qint64> &ids);

    // The one question asked before the selected rows are deleted.
    static constexpr char16_t DeleteQuestion[] = u"确定删除此记录吗?";

private:
    void addRecord(qint64 contractID);
    void openCurrent();
    void deleteRecords();
    void printGrid();

    frmContractList &m_list;
    ContractRecordTabConfig m_config;
};

// The execution, reminder and change tabs of the contract list.
ContractRecordTabConfig ExecutionTabConfig(frmContractList &list);
ContractRecordTabConfig ReminderTabConfig(frmContractList &list);
ContractRecordTabConfig ChangeTabConfig(frmContractList &list);
