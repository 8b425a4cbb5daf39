/*
 * Shows the document library page by page in one shared window, with import, download and delete.
 * The documents tree, reached through Seam, chooses a category; LibraryConditions turns it into a
 * condition, and CreateTmpFileList counts the rows, settles the page and fills LSV1. The page
 * reached is kept in the global gDocListPage, from which the previous and next buttons work. Those
 * buttons build the condition again from the selected node or the search text instead of
 * remembering it. Loading can throw, so each caller runs it inside RunCommand.
 */
#include "documents/frmContractTemplate.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/SingleWindow.h"
#include "documents/DocumentList.h"
#include "documents/LibraryConditions.h"
#include "documents/frmOpenFile.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace LibraryConditions;

namespace {

// The number by which Seam is asked for the documents tree, both to read its selected node and to
// click it again.
constexpr int DocumentsTree = 5;

SingleWindow<frmContractTemplate> &holder()
{
    // Created on the first call, so the window holder does not exist before something asks for the
    // window.
    static SingleWindow<frmContractTemplate> window;
    return window;
}

const QString PageButtonSheet
    = u"QPushButton { font-family: \"宋体\"; font-size: 9pt; background: palette(mid); "
      "border: 1px solid palette(dark); } QPushButton:hover { background: rgb(243, 213, 161); } "
      "QPushButton:pressed { background: rgb(255, 128, 0); }"_s;

} // namespace

frmContractTemplate::frmContractTemplate(QWidget *parent)
    : QWidget(parent)
    , Toolbar7(new ToolBar)
    , Picture2(new QWidget)
    , Picture5(new QLabel(Picture2))
    , Text1(new QLineEdit(Picture2))
    , CurtButton1(new StyledButton(u"查找"_s, Picture2))
    , LSV1(new DocumentList)
    , picPageList(new QWidget)
{
    setObjectName(u"frmContractTemplate"_s);
    setWindowTitle(u"合同模板"_s);
    // The three build methods must run before the layout and the connections: buildPageBar creates
    // the page buttons that are connected further down.
    buildToolbar();
    buildSearchPanel();
    buildPageBar();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Toolbar7, 1);
    top->addWidget(Picture2, 0, Qt::AlignVCenter);
    // Installing the layout on this window also gives it ownership of the toolbar, search panel,
    // list and page bar, which were created without a parent.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(LSV1, 1);
    layout->addWidget(picPageList);

    connect(LSV1, &ListView::ItemDblClick, this, [this] { LSV1_DblClick(); });
    connect(CurtButton1, &QPushButton::clicked, this, &frmContractTemplate::CurtButton1_Click);
    connect(CurtButton45, &QPushButton::clicked, this, &frmContractTemplate::CurtButton45_Click);
    connect(CurtButton47, &QPushButton::clicked, this, &frmContractTemplate::CurtButton47_Click);
    connect(CurtButton49, &QPushButton::clicked, this, &frmContractTemplate::CurtButton49_Click);
    connect(CurtButton2, &QPushButton::clicked, this, &frmContractTemplate::CurtButton2_Click);
    connect(CurtButton3, &QPushButton::clicked, this, &frmContractTemplate::CurtButton3_Click);
}

frmContractTemplate::~frmContractTemplate() = default;

frmContractTemplate &frmContractTemplate::instance()
{
    return holder().get();
}

bool frmContractTemplate::isLoaded()
{
    return holder().exists();
}

void frmContractTemplate::buildToolbar()
{
    Toolbar7->setObjectName(u"Toolbar7"_s);
    Toolbar7->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar7->setIconSize(QSize(16, 16));
    // The button itself reports "dr" through ButtonClick, while its two entries report their own
    // keys through ButtonMenuClick. The keys must match those tested in the two handlers.
    Toolbar7->addMenuButton(u"dr"_s, u"导入"_s, QIcon::fromTheme(u"document-open"_s));
    Toolbar7->addButtonMenuItem(u"dr"_s, u"htmb"_s, u"导入合同模板"_s);
    Toolbar7->addButtonMenuItem(u"dr"_s, u"zywd"_s, u"导入重要文档"_s);
    Toolbar7->addButton(u"xz"_s, u"下载"_s, QIcon::fromTheme(u"document-save"_s));
    Toolbar7->addButton(u"sc"_s, u"删除"_s, QIcon::fromTheme(u"edit-delete"_s));
    Toolbar7->addButton(u"sx"_s, u"刷新"_s, QIcon::fromTheme(u"view-refresh"_s));
    Toolbar7->addButton(u"tc"_s, u"关闭"_s, QIcon::fromTheme(u"window-close"_s));
    connect(Toolbar7, &ToolBar::ButtonClick, this, &frmContractTemplate::Toolbar7_ButtonClick);
    connect(Toolbar7, &ToolBar::ButtonMenuClick, this,
        [this](const QString &, const QString &itemKey) { Toolbar7_ButtonMenuClick(itemKey); });
}

void frmContractTemplate::buildSearchPanel()
{
    // The box's height follows the font; the design's 255 twips cut Chinese text.
    const int h = std::max(twipsToPixels(255), Text1->sizeHint().height());
    Picture2->setObjectName(u"Picture2"_s);
    Picture2->setFixedSize(twipsToPixels(2895), h);
    Picture5->setObjectName(u"Picture5"_s);
    Picture5->setPixmap(QIcon::fromTheme(u"edit-find"_s).pixmap(twipsToPixels(240)));
    Picture5->setGeometry(0, 0, twipsToPixels(255), h);
    Text1->setObjectName(u"Text1"_s);
    Text1->setStyleSheet(u"background: white;"_s);
    Text1->setGeometry(twipsToPixels(255), 0, twipsToPixels(1695), h);
    CurtButton1->setObjectName(u"CurtButton1"_s);
    CurtButton1->setStyleSheet(u"QPushButton { font-family: \"宋体\"; font-size: 9pt; "
                               "border: 1px solid black; }"_s);
    CurtButton1->setGeometry(twipsToPixels(1920), 0, twipsToPixels(615), h);
    // Enter in the box runs the same search as the button.
    connect(Text1, &QLineEdit::returnPressed, this, &frmContractTemplate::CurtButton1_Click);
}

void frmContractTemplate::buildPageBar()
{
    picPageList->setObjectName(u"picPageList"_s);
    picPageList->setFixedHeight(twipsToPixels(400));
    // A plain child widget does not paint its own background, so without this the palette colour
    // set below would not show.
    picPageList->setAutoFillBackground(true);
    QPalette palette = picPageList->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
    picPageList->setPalette(palette);

    // From the left: the page size, the five page buttons and the page label.
    auto label = [this](const char16_t *text) {
        return new QLabel(QString::fromUtf16(text), picPageList);
    };
    auto button = [this](const char16_t *text) {
        return new StyledButton(QString::fromUtf16(text), picPageList);
    };
    struct Place {
        QWidget *control;
        const char16_t *name;
        int left, width;
    };
    // The table creates the controls as it is filled in, assigning each member before the loop
    // places it. Left and width are in twips; top and height are the same for the whole row.
    const Place places[] = {
        {Label2 = label(u"单页显示"), u"Label2", 10, 855},
        {txtPageSize = new QLineEdit(u"20"_s, picPageList), u"txtPageSize", 800, 495},
        {Label3 = label(u"条记录"), u"Label3", 1320, 855},
        {CurtButton45 = button(u"首页"), u"CurtButton45", 2040, 945},
        {CurtButton47 = button(u"上一页"), u"CurtButton47", 2985, 945},
        {CurtButton49 = button(u"下一页"), u"CurtButton49", 3930, 945},
        {CurtButton2 = button(u"尾页"), u"CurtButton2", 4875, 945},
        {CurtButton3 = button(u"跳转"), u"CurtButton3", 5820, 945},
        {Label1 = label(u""), u"Label1", 7080, 8415},
    };
    for (const Place &p : places) {
        p.control->setObjectName(QString::fromUtf16(p.name));
        p.control->setGeometry(
            twipsToPixels(p.left), twipsToPixels(50), twipsToPixels(p.width), twipsToPixels(300));
        // Buttons and labels get their own style sheets; the page size box is neither and keeps
        // the normal look.
        if (auto *button = qobject_cast<QPushButton *>(p.control))
            button->setStyleSheet(PageButtonSheet);
        else if (auto *label = qobject_cast<QLabel *>(p.control))
            label->setStyleSheet(u"color: rgb(64, 64, 64); background: transparent;"_s);
    }
}

// Takes the wanted page in lCurrentPageFile_m and writes back the page actually shown. -1 asks for
// the last page, and any other value below 1 means the first.
void frmContractTemplate::CreateTmpFileList(const SqlFilter &strSearch, qint32 &lCurrentPageFile_m)
{
    // Emptied before the count, so a failing query leaves an empty list and not the rows of an
    // earlier condition.
    LSV1->clearItems();
    const qint64 rows = gConn
                            .scalar(u"SELECT COUNT(*) FROM T_FileInfo"_s + strSearch.whereClause(),
                                strSearch.binds)
                            .toLongLong();
    qint64 page = lCurrentPageFile_m;
    if (page < 1 && page != -1)
        page = 1;
    QString boxText;
    // The size is read from the box on each load, so a changed value takes effect with the next
    // page move or search.
    const int pageSize = PageSize(txtPageSize->text(), &boxText);
    if (!boxText.isNull())
        txtPageSize->setText(boxText);
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. Page 9 or -1 then becomes 3.
    // With no rows there are 0 pages, and the page becomes 0 as well.
    const qint64 pages = (rows + pageSize - 1) / pageSize;
    if (page == -1 || page > pages)
        page = pages;
    // The page buttons read gDocListPage, so it must hold the corrected page and not the one asked
    // for.
    lCurrentPageFile_m = gDocListPage = static_cast<qint32>(page);
    // An empty list says so too, so the label never counts the list shown before.
    Label1->setText(u"当前第%1页，共%2页,%3条记录。"_s.arg(page).arg(pages).arg(rows));
    if (rows == 0)
        return;
    LSV1->FillRows(strSearch, page, pageSize);
}

bool frmContractTemplate::ShowNode(const QString &key, const QString &text)
{
    return RunCommand([&] {
        SqlFilter condition;
        if (key == u"Root"_s) {
            condition = SearchScope();
        } else if (const std::optional<qint32> id = CategoryOfKey(key)) {
            const NodeCondition node = CategoryCondition(*id);
            // Only library categories can receive an import here. For a category of another
            // branch, Flag and SelPar keep their values.
            if (IsLibraryBranch(node.branch)) {
                Flag = QString::number(node.branch);
                SelPar = *id;
            }
            condition = node.condition;
        } else {
            // A key that is neither the root nor a category leaves the list, title and NodeKey1 as
            // they are.
            return;
        }
        qint32 page = 1;
        CreateTmpFileList(condition, page);
        // The title and key change only after the list has loaded, so after a failure they still
        // name the last node that was shown.
        setWindowTitle(text);
        NodeKey1 = key;
    });
}

bool frmContractTemplate::ShowTemplates()
{
    SelPar = Templates;
    setWindowTitle(u"合同模板"_s);
    Toolbar7->button(u"dr"_s)->setVisible(true);
    // pageTo may have hidden the delete button while paging through documents of records; the
    // templates can be deleted, so it is shown again.
    Toolbar7->button(u"sc"_s)->setVisible(true);
    return RunCommand([&] {
        qint32 page = 1;
        CreateTmpFileList(TemplatesCondition(), page);
    });
}

void frmContractTemplate::pageTo(qint32 page)
{
    // The node is read from the tree at each page move. Without a selected category nothing is
    // loaded, even if a search is in the box.
    const std::optional<qint32> id = CategoryOfKey(Seam::current().selectedNodeKey(DocumentsTree));
    if (!id)
        return;
    RunCommand([&] {
        const NodeCondition node = CategoryCondition(*id);
        if (IsLibraryBranch(node.branch)) {
            Toolbar7->button(u"sc"_s)->setVisible(true);
            SelPar = *id;
        } else if (node.branch != NoBranch) {
            Toolbar7->button(u"sc"_s)->setVisible(false);
        }
        // A search stays in force for paging while its text is in the box.
        const QString text = Text1->text();
        CreateTmpFileList(text.isEmpty() ? node.condition : SearchCondition(text), page);
    });
}

void frmContractTemplate::CurtButton1_Click()
{
    RunCommand([&] {
        // A search starts at page 1, since the page of the previous list means nothing in the new
        // result. CreateTmpFileList needs a variable because it writes the page back.
        qint32 page = 1;
        CreateTmpFileList(SearchCondition(Text1->text()), page);
    });
}

void frmContractTemplate::CurtButton45_Click()
{
    pageTo(1);
}

void frmContractTemplate::CurtButton47_Click()
{
    // On page 1 this asks for page 0, which CreateTmpFileList raises to 1 again, so the first page
    // is simply reloaded.
    pageTo(gDocListPage > 0 ? gDocListPage - 1 : 0);
}

void frmContractTemplate::CurtButton49_Click()
{
    // Going past the end is corrected by CreateTmpFileList: on page 3 of 3 it asks for 4 and gets
    // 3. The test only keeps the addition from overflowing.
    pageTo(gDocListPage < std::numeric_limits<qint32>::max() ? gDocListPage + 1 : gDocListPage);
}

void frmContractTemplate::CurtButton2_Click()
{
    // The number of pages is not known before the rows are counted, so -1 leaves the choice to
    // CreateTmpFileList.
    pageTo(-1);
}

void frmContractTemplate::CurtButton3_Click()
{
    // A cancelled or unusable answer loads nothing. A number past the end leads to the last page,
    // as does -1; other negative numbers lead to the first.
    if (const std::optional<qint32> page
        = JumpPage(InputBox(u"请输入您要跳转到的页数"_s, gSysTitle)))
        pageTo(*page);
}

void frmContractTemplate::Toolbar7_ButtonClick(const QString &key)
{
    if (key == u"dr"_s) {
        importInto(Templates);
    } else if (key == u"xz"_s) {
        download();
    } else if (key == u"sc"_s) {
        deleteSelected();
    } else if (key == u"sx"_s) {
        // Refreshing repeats the click on the selected tree node instead of reloading here; with
        // no node selected it does nothing. Import and delete refresh through this same branch.
        const QString node = Seam::current().selectedNodeKey(DocumentsTree);
        if (!node.isEmpty())
            Seam::current().nodeClick(DocumentsTree, node);
    } else if (key == u"tc"_s) {
        // Inside the main window this widget sits in an MDI frame, and closing that frame takes
        // the widget with it. Standing alone, it closes itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    }
}

void frmContractTemplate::Toolbar7_ButtonMenuClick(const QString &itemKey)
{
    if (itemKey == u"htmb"_s)
        importInto(Templates);
    else if (itemKey == u"zywd"_s)
        importInto(Important);
}

void frmContractTemplate::importInto(qint32 branch)
{
    // The permission is tested before the dialog is built; Granted has already shown a refusal.
    if (!Granted(48))
        return;
    frmWddy dialog(this);
    // Connected before the dialog runs, so an import made while it is open refreshes the list
    // behind it.
    connect(&dialog, &frmWddy::imported, this, [this] { Toolbar7_ButtonClick(u"sx"_s); });
    // Library documents belong to no record.
    if (dialog.Prepare(u"000"_s, frmWddy::DocumentLibrary, branch, SelPar))
        ShowModal(&dialog);
}

void frmContractTemplate::download()
{
    // GetListViewSelectID leaves the names untouched when nothing is selected, so they are cleared
    // to keep an earlier selection from lingering.
    LSV1->selectFileNames.clear();
    const QString ids = LSV1->GetListViewSelectID();
    if (ids.isEmpty())
        return;
    frmOpenFile::Open(this, DocumentList::IdsOf(ids), LSV1->selectFileNames.split(u','));
}

void frmContractTemplate::deleteSelected()
{
    // The ids are taken before the question is asked, so the answer applies to the documents
    // selected at that moment. An empty selection ends without testing the permission.
    const QList<qint64> ids = LSV1->GetListViewSelectIDs();
    if (ids.isEmpty() || !Granted(50))
        return;
    if (MsgBox(u"确定删除吗？删除后将不可恢复。(仅能删除合同模板文档与重要文档。)"_s,
            vbYesNo | vbQuestion | vbDefaultButton2, gSysTitle)
        != vbYes)
        return;
    const bool deleted = RunCommand([&] {
        // Documents of records are deleted with their records, never here.
        QVariantList binds;
        for (const qint64 id : ids)
            binds << id;
        // The categories are read from the database and not from the list, which shows only their
        // names. Each row is then placed in its branch by BranchOf.
        QSqlQuery rows = gConn.query(u"SELECT ID, ClassID FROM T_FileInfo WHERE "_s
                + SqlDialect::inList(u"ID"_s, ids.size()),
            binds);
        QList<qint64> library;
        while (rows.next()) {
            if (IsLibraryBranch(BranchOf(rows.value(1).toInt())))
                library << rows.value(0).toLongLong();
        }
        if (library.isEmpty())
            return;
        const DocumentStore::DeleteResult removed = DocumentStore::DeleteDocuments(library, 50);
        // DeleteDocuments reports failure in its result; throwing turns it into an error
        // RunCommand shows, and deleted becomes false, so neither the success message nor the
        // refresh follows.
        if (!removed.ok)
            throw std::runtime_error(removed.error.toStdString());
    });
    if (!deleted)
        return;
    MsgBox(u"删除成功。"_s, vbInformation | vbOKOnly, gSysTitle);
    Toolbar7_ButtonClick(u"sx"_s);
}

void frmContractTemplate::LSV1_DblClick()
{
    // Downloads the whole selection, not just the row that was double-clicked. An empty list is
    // ignored.
    if (LSV1->itemCount() > 0)
        Toolbar7_ButtonClick(u"xz"_s);
}

void frmContractTemplate::LSV1_ColumnClick(int column)
{
    // The list already connects its own header to this sort. Connecting this method to the header
    // as well would reverse the direction twice for each click.
    LSV1->LSV1_ColumnClick(column);
}

void frmContractTemplate::LSV1_DragOver(int x)
{
    gSplitX = x;
}

void frmContractTemplate::LSV1_DragDrop(int x)
{
    // x counts from the left edge of the list, which begins where the navigation pane ends: a pane
    // of 200 and a drop at 50 give a new width of 250. This replaces the bare x stored by
    // LSV1_DragOver.
    gSplitX = Seam::current().navigationWidth() + x;
    Seam::current().setNavigationWidth(gSplitX);
}
