#pragma once

#include "contracts/list/frame/ListFrame.h"
#include "core/CommandGuard.h"
#include "platform/ui/Desktop.h"
#include "projects/RecordPanes.h"

class DocumentList;

// What the command toolbar of a master list (projects, goods) guards and does.
struct MasterCommands {
    qint32 addPurview;
    qint32 deletePurview;
    qint32 modifyPurview;
    qint32 printPurview;
    qint32 exportPurview;
    qint32 importPurview;
    int importKind; // Seam::openDataInput
    // The goods list tests the permission before it looks at the selection.
    bool deletePermissionFirst;
    const char16_t *table;
    const char16_t *usedTerm; // the rows that others use and a delete keeps
    const char16_t *keptText; // "%1" deleted, "%2" kept
    const char16_t *printTitle;
    const char16_t *columnSettings; // the list of "表格", or null without the button
    qint32 columnSettingsPurview;
};

// The quick search of a master list: the name or the number contains the
// text without commas, apostrophes, dots, percent signs and blanks; page 1 is
// shown while the list's page stays; the category of the tree plays no part.
// Also the search area's places and the tooltip. The window sets the rest.
ListBinding MasterListBinding(const QString &nameColumn, const char16_t *tip);

// A master list window: the list-window frame with the four detail panes and
// the command toolbar 新增 删除 修改 复制 打印 导出 导入 刷新 (表格) 关闭. The
// window adds its dialog's openers and its refresh.
class MasterListWindow : public ListFrame {
    Q_OBJECT

public:
    MasterListWindow(const ListBinding &binding, const PaneBinding &panes,
        const MasterCommands &commands, QWidget *parent);
    ~MasterListWindow() override;

    VSFlexGrid *VS2;
    VSFlexGrid *VsFwjl;
    VSFlexGrid *VSFlexGrid1;
    DocumentList *LSV1;
    ToolBar *Toolbar3;
    ToolBar *Toolbar4;
    ToolBar *Toolbar5;
    ToolBar *Toolbar7;
    RecordPanes *Panes;

    void Toolbar1_ButtonClick(const QString &key);

protected:
    // 新增 after its permission test.
    virtual void newRecord() = 0;
    // 修改 (copy false) and 复制 (copy true) after their permission tests.
    virtual void openRecord(bool copy) = 0;
    // 刷新.
    virtual void refresh() = 0;

    // Shows the record dialog modally; a save that asks for it refreshes the list.
    template <class Dialog> void showDialog(Dialog &dialog)
    {
        connect(&dialog, &Dialog::listRefresh, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("sx")); });
        ShowModal(&dialog);
    }
    // The record dialog on the current row, to modify it or, with copy, to
    // save it as a new record; nothing when the row is gone.
    template <class Dialog> void showForCurrentRow(Dialog &dialog, bool copy)
    {
        const std::optional<qint64> id = CurrentRecordId(grid());
        if (!id)
            return;
        bool found = false;
        if (!RunCommand([&] { found = dialog.PrepareFrom(*id, copy); }) || !found)
            return;
        showDialog(dialog);
    }

private:
    MasterCommands m_commands;
};
