/*
 * Configures the project list window and carries out its commands. ProjectListBinding hands the
 * list frame the loader, tree filters, permissions and callbacks. For a detail tab,
 * loadProjectPane turns the project's id into a condition and fills that tab's control. New,
 * modify and copy open frmProjectMdy, and the advanced search takes its fields from settings rows.
 * Page, filter and scope are the globals gProjectPage, gProjectFilter and gProjectScope, which the
 * binding shares with the frame by address.
 */
#include "projects/frmProjectList.h"

#include "contracts/list/frame/DocumentListSeam.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/SingleWindow.h"
#include "core/loaders/DetailGrids.h"
#include "platform/db/Database.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/VSFlexGrid.h"
#include "projects/frmProjectMdy.h"
#include "projects/frmSearchProject.h"

#include <QCheckBox>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

SingleWindow<frmProjectList> &holder()
{
    // A function-local static is built at the first call, so nothing of the window exists during
    // static initialisation.
    static SingleWindow<frmProjectList> window;
    return window;
}

// Loads a pane for the project. The project id enters as a bound number and
// each row-visibility condition as one bracketed term.
bool loadProjectPane(ListFrame &frame, int button, qint64 id)
{
    // The cast is unchecked: each name passed here must be that of a VSFlexGrid among the frame's
    // tab contents.
    auto grid = [&](const char16_t *name) {
        return static_cast<VSFlexGrid *>(frame.content(QString::fromUtf16(name)));
    };
    // The pane loaders get this local page, so the list's own gProjectPage is untouched.
    qint32 page = 1;
    switch (button) {
    case 1:
        // ISGD=0 narrows this pane alone; the customer and goods panes take the project's
        // contracts whatever their ISGD.
        Mod_DataManager::LoadContractList(
            SqlFilter {u"ISGD=0 and XmID=?"_s, {id}} && gContractScope, grid(u"VS2"), 1, page,
            false);
        break;
    case 2: {
        // A customer belongs here if it stands in JFKHID or YFKHID of a contract in scope; the
        // union drops duplicates. The contract condition occurs twice in the text, so its binds
        // are doubled in the same order: id 7 with one scope value s gives 7, s, 7, s.
        const SqlFilter ofProject = SqlFilter {u"XmID=?"_s, {id}} && gContractScope;
        const SqlFilter parties {u"ID in (select JFKHID from T_Contract where "_s + ofProject.clause
                + u" union select YFKHID from T_Contract where "_s + ofProject.clause + u')',
            ofProject.binds + ofProject.binds};
        Mod_DataManager::LoadCustomerList(
            parties && gCustomerScope, grid(u"VsFwjl"), 1, page, false);
        break;
    }
    case 3: {
        const SqlFilter ofProject = SqlFilter {u"XmID=?"_s, {id}} && gContractScope;
        // The alias t1 must exist in the statement that FillContractShopGrid builds.
        Mod_DataManager::FillContractShopGrid(grid(u"VSFlexGrid1"),
            {u"t1.Contract_ID in (select ID from T_Contract where "_s + ofProject.clause + u')',
                ofProject.binds});
        break;
    }
    case 4: {
        // Documents hang on the project's GUID, not its ID. A row deleted meanwhile returns false
        // before the document list is touched.
        QSqlQuery row = gConn.query(u"select GUID from T_Project where ID=?"_s, {id});
        if (!row.next())
            return false;
        FillDocumentList(
            static_cast<DocumentListWidget *>(frame.content(u"LSV1"_s)), row.value(0).toString());
        break;
    }
    default:
        break;
    }
    return true;
}

// The advanced search, its fields from the searchable project columns.
void openSearch(ListFrame &frame)
{
    frmSearchProject dialog(frame.grid(), &frame);
    QSqlQuery q = gConn.query(u"SELECT field_name, field_code FROM T_DataFiled WHERE "
                              "field_gettable=? AND field_table=? AND field_find=1 ORDER BY ID"_s,
        {u"Project_list"_s, u"T_Project"_s});
    while (q.next())
        dialog.AddField(q.value(0).toString(), q.value(1).toString());
    ShowModal(&dialog);
}

} // namespace

ListBinding ProjectListBinding()
{
    ListBinding b = MasterListBinding(u"XMMC"_s, u"按项目编号或名称进行查询");
    b.caption = u"项目管理";
    // newRecord and frmProjectMdy::OpenNew ask for the selected node of this same tree number, so
    // the three must agree.
    b.tree = 3;
    b.window = Mod_DataManager::ListWindow::Project;
    b.loader = &Mod_DataManager::LoadProjectList;
    b.page = &gProjectPage;
    b.filter = &gProjectFilter;
    b.scope = &gProjectScope;
    // Both nodes keep isuse=0, so browsing the tree leaves out projects saved with 项目停用 ticked,
    // which stores ISUSE as 1.
    b.nodes = {{u"Root", false, u"isuse=0", nullptr},
        {u"Child", true, u"isuse=0 and ClassID in(%1)", u"T_ProjectKind"}};
    b.openAdvancedSearch = &openSearch;
    // Equal to modifyPurview below and to the permission frmProjectMdy::modifyProject demands,
    // because a double-click opens the project for modification.
    b.dblClickPurview = 43;
    b.openRecord = [](ListFrame &frame) {
        if (auto *list = qobject_cast<frmProjectList *>(&frame))
            list->ProjectMdy(0);
    };
    b.tabs = RecordPaneTabs(u"glhp", u"关联货品");
    b.loadTab = &loadProjectPane;
    return b;
}

// The first braces bind the detail panes, the second the list's commands. Permissions 41 and 43
// are demanded again by frmProjectMdy when it saves, so a changed number has to be changed there
// too. usedTerm is true for a project that at least one contract names.
frmProjectList::frmProjectList(QWidget *parent)
    : MasterListWindow(ProjectListBinding(),
        {.ownerTable = u"T_Project",
            .nameColumn = u"XMMC",
            .subtitle = u"项目名称:",
            .printTitles = {u"项目关联合同列表", u"项目关联客商列表", u"项目关联货品列表"},
            .documentPurview = 44,
            .importOpener = 3,
            .categoryRoot = 63,
            .emptyListFirst = false},
        {.addPurview = 41,
            .deletePurview = 42,
            .modifyPurview = 43,
            .printPurview = 47,
            .exportPurview = 46,
            .importPurview = 45,
            .importKind = 1,
            .deletePermissionFirst = false,
            .table = u"T_Project",
            .usedTerm = u"EXISTS (SELECT 1 FROM T_Contract WHERE T_Contract.XmID=T_Project.ID)",
            .keptText = u"已删除%1个项目；%2个项目已被合同引用，未删除。",
            .printTitle = u"项目资料列表",
            .columnSettings = u"Project_list",
            .columnSettingsPurview = 99},
        parent)
{
    setObjectName(u"frmProjectList"_s);
}

frmProjectList::~frmProjectList() = default;

frmProjectList &frmProjectList::instance()
{
    return holder().get();
}

bool frmProjectList::isLoaded()
{
    return holder().exists();
}

void frmProjectList::newRecord()
{
    frmProjectMdy dialog(this);
    // PrepareNew reads the database; if that fails, the half-filled dialog is not shown.
    if (!RunCommand([&] {
            dialog.PrepareNew(
                frmProjectMdy::Origin::ProjectList, Seam::current().selectedNodeKey(3));
        }))
        return;
    showDialog(dialog);
}

void frmProjectList::openRecord(bool copy)
{
    // 修改 hides 连续新增, which a modification never uses.
    ProjectMdy(copy ? 1 : 0, !copy);
}

void frmProjectList::refresh()
{
    // The stored search, or the tree's category; the pager stays usable.
    SqlFilter filter;
    // If building the filter fails, no load starts.
    if (RunCommand([&] { filter = StoredOrNodeFilter(); }))
        LoadPage(filter, gProjectPage, false);
}

void frmProjectList::ProjectMdy(int flag, bool hideContinuous)
{
    frmProjectMdy dialog(this);
    // Hiding leaves the box ticked, which does no harm: modifyProject does not read it and closes
    // the dialog after a save.
    if (hideContinuous)
        dialog.Check2->hide();
    // A copy reloads nothing; a modification always reloads the list.
    showForCurrentRow(dialog, flag == 1);
}
