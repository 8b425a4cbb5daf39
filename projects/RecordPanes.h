#pragma once

#include "contracts/list/frame/ListFrame.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class DocumentList;
class ListFrame;
class ToolBar;
class VSFlexGrid;

// What the detail panes of a project or goods list know of their record.
struct PaneBinding {
    const char16_t *ownerTable; // T_Project, T_ShopList
    const char16_t *nameColumn; // the record's name, for the print's second title line
    const char16_t *subtitle; // "项目名称:"
    std::array<const char16_t *, 3> printTitles; // of VS2, VsFwjl, VSFlexGrid1
    qint32 documentPurview;
    int importOpener; // frmWddy::Opener
    qint32 categoryRoot; // the branch of document categories
    // The documents list's double-click: an empty list ends before the
    // permission test (goods) or after it (projects).
    bool emptyListFirst;
};

// The four detail panes of the project and goods lists (related contracts,
// customers, goods lines or projects, and documents) with their toolbars:
// export and print of the three grids, import, download and delete of the
// record's documents.
class RecordPanes : public QObject {
    Q_OBJECT

public:
    // The frame's tabs must be the four of RecordPaneTabs().
    RecordPanes(ListFrame &frame, const PaneBinding &binding);

    VSFlexGrid *VS2;
    VSFlexGrid *VsFwjl;
    VSFlexGrid *VSFlexGrid1;
    DocumentList *LSV1;
    ToolBar *Toolbar3;
    ToolBar *Toolbar4;
    ToolBar *Toolbar5;
    ToolBar *Toolbar7;

    // Export ("dc") or print ("dy") of the grid of pane 0, 1 or 2.
    void GridToolbarClick(int pane, const QString &key);
    void Toolbar7_ButtonClick(const QString &key);
    void LSV1_DblClick();

    // The GUID of the current record; none when there is no current record
    // or its row is gone.
    std::optional<QString> CurrentGuid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListFrame &m_frame;
    PaneBinding m_binding;
};

// The four tabs of the panes; the third is the window's own.
QList<TabBinding> RecordPaneTabs(const char16_t *thirdKey, const char16_t *thirdCaption);
