#pragma once

#include "projects/MasterListWindow.h"

class frmProjectMdy;

// The project list: the projects the operator may see, with the panes of
// their related contracts, customers, goods lines and documents. One window
// at a time.
class frmProjectList : public MasterListWindow {
    Q_OBJECT

public:
    explicit frmProjectList(QWidget *parent = nullptr);
    ~frmProjectList() override;

    // The one window, made on first use.
    static frmProjectList &instance();
    static bool isLoaded();

    // Opens the project dialog on the current row: flag 0 modifies the
    // project, 1 copies it as a new one. hideContinuous hides "连续新增".
    void ProjectMdy(int flag, bool hideContinuous = false);

protected:
    void newRecord() override;
    void openRecord(bool copy) override;
    void refresh() override;
};

// The project list's binding of the frame.
ListBinding ProjectListBinding();
