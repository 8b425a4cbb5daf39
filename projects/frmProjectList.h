#pragma once

#include "contracts/list/frame/ListFrame.h"

class DocumentList;
class RecordPanes;
class frmProjectMdy;

// The project list: the list-window frame bound to the projects the operator
// may see, with its command toolbar and the panes of the related contracts,
// customers, goods lines and documents. One window at a time.
class frmProjectList : public ListFrame {
    Q_OBJECT

public:
    explicit frmProjectList(QWidget *parent = nullptr);
    ~frmProjectList() override;

    // The one window, made on first use.
    static frmProjectList &instance();
    static bool isLoaded();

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
    // Opens the project dialog on the current row: flag 0 modifies the
    // project, 1 copies it as a new one. hideContinuous hides "连续新增".
    void ProjectMdy(int flag, bool hideContinuous = false);

private:
    void buildToolbar();
    // Shows the dialog; its saves refresh this list when it asks for it.
    void showDialog(frmProjectMdy &dialog);
};

// The project list's binding of the frame.
ListBinding ProjectListBinding();
