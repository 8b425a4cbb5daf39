/*
 * Forms the common part of the master list windows: search settings, detail panes and a command
 * toolbar whose permissions, table and texts come from a MasterCommands value. A click arrives as
 * a key, passes the permission test of its command and goes on to a virtual of the derived window,
 * to a RecordList helper or to the Seam. Refreshing after a delete or a saved dialog re-enters the
 * same dispatcher with the key "sx", so all refreshes take one path.
 */
#include "projects/MasterListWindow.h"

#include "core/Globals.h"
#include "core/Seam.h"
#include "platform/office/GridExport.h"
#include "platform/ui/ToolBar.h"
#include "projects/RecordListCommon.h"

#include <QIcon>

using namespace Qt::StringLiterals;

ListBinding MasterListBinding(const QString &nameColumn, const char16_t *tip)
{
    // Designated initializers must follow the order in which ListBinding declares its members, so
    // a new entry has to go in at its declared place.
    return {.caption = nullptr,
        .tree = 0,
        .window = Mod_DataManager::ListWindow::Project,
        .loader = nullptr,
        .page = nullptr,
        .filter = nullptr,
        .scope = nullptr,
        .nodes = {},
        .search = {.removed = u",'.% ",
            .writeBack = false,
            .blankAsTypedIsEmpty = true,
            .emptyClause = u"IsUse=0",
            .matched = {nameColumn, u"Bh"_s},
            .firstPage = true,
            .disablePager = false,
            .statusDone = false,
            .keepPage = true},
        .searchWidth = 3375,
        .searchBoxWidth = 1695,
        .searchButtonLeft = 1935,
        .advancedButtonLeft = 2520,
        .searchTip = tip,
        .openAdvancedSearch = {},
        .dblClickPurview = 0,
        .openRecord = {},
        .tabs = {},
        .loadTab = {}};
}

MasterListWindow::MasterListWindow(const ListBinding &binding, const PaneBinding &panes,
    const MasterCommands &commands, QWidget *parent)
    : ListFrame(binding, parent)
    , Panes(new RecordPanes(*this, panes))
    , m_commands(commands)
{
    // These are second names for the controls that Panes already points to; they carry no
    // ownership.
    VS2 = Panes->VS2;
    VsFwjl = Panes->VsFwjl;
    VSFlexGrid1 = Panes->VSFlexGrid1;
    LSV1 = Panes->LSV1;
    Toolbar3 = Panes->Toolbar3;
    Toolbar4 = Panes->Toolbar4;
    Toolbar5 = Panes->Toolbar5;
    Toolbar7 = Panes->Toolbar7;

    // Without a column settings name the button is not added, and the "bg" branch of the
    // dispatcher stays closed as well.
    AddRecordListButtons(commands.columnSettings != nullptr);
    connect(Toolbar1, &ToolBar::ButtonClick, this, &MasterListWindow::Toolbar1_ButtonClick);
}

MasterListWindow::~MasterListWindow() = default;

void MasterListWindow::Toolbar1_ButtonClick(const QString &key)
{
    using RecordList::Granted;
    const MasterCommands &c = m_commands;
    if (key == u"tj"_s) {
        if (Granted(c.addPurview))
            newRecord();
    } else if (key == u"sc"_s) {
        // No Granted here: DeleteSelected tests the permission itself, because its place before or
        // after the look at the selection differs between lists.
        RecordList::DeleteSelected(*this, c.deletePurview, c.deletePermissionFirst,
            QString::fromUtf16(c.table), QString::fromUtf16(c.usedTerm),
            QString::fromUtf16(c.keptText), [this] { Toolbar1_ButtonClick(u"sx"_s); });
    } else if (key == u"xg"_s) {
        if (Granted(c.modifyPurview))
            openRecord(false);
    } else if (key == u"fz"_s) {
        if (Granted(c.addPurview))
            openRecord(true);
    } else if (key == u"dy"_s) {
        if (Granted(c.printPurview))
            RecordList::PrintGrid(grid(), QString::fromUtf16(c.printTitle), gReportSubtitle);
    } else if (key == u"dc"_s) {
        if (Granted(c.exportPurview))
            ExportGrid(grid(), this, gSysTitle);
    } else if (key == u"dr"_s) {
        if (Granted(c.importPurview))
            Seam::current().openDataInput(c.importKind);
    } else if (key == u"sx"_s) {
        // Needs no permission, so the refresh that follows a delete or a save cannot be refused.
        refresh();
    } else if (key == u"bg"_s && c.columnSettings) {
        if (Granted(c.columnSettingsPurview))
            Seam::current().openColumnSettings(QString::fromUtf16(c.columnSettings));
    } else if (key == u"gb"_s) {
        RecordList::CloseWindow(this);
    }
}
