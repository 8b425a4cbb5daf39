// Report windows as the operator sees them in the main window's work area:
// the period bar stands on the grid's group bar and covers no grid cell. With
// ZENTARO_SHOTS naming a folder the main window is saved there as pictures.
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/frmReport.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTest>
#include <QToolBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Column {
    QString caption;
    int width;
};

// Rows of the kind's own columns, as its builder lays them out.
void fill(frmReport *report, const QList<Column> &columns, const QList<QStringList> &rows)
{
    // Whatever the window's own build left is thrown away here: cutting the grid to one row keeps
    // the header alone, and the column count then follows the sample's list. The strings of each
    // row must stand in the order of the columns.
    VSFlexGrid *grid = report->VSFlexGroup1->FlexGrid();
    grid->setRows(1);
    grid->setCols(int(columns.size()));
    grid->setRowHeight(0, 280);
    for (int c = 0; c < columns.size(); ++c) {
        grid->setTextMatrix(0, c, columns[c].caption);
        grid->setColWidth(c, columns[c].width);
    }
    for (const QStringList &row : rows) {
        grid->AddItem(row);
        // AddItem appends, so the new row is the last one. After the first sample Rows() is 2 and
        // row 1 gets the height.
        grid->setRowHeight(grid->Rows() - 1, 280);
    }
    // Row 0 is the header, so this makes the first sample current and needs at least one row in
    // the list.
    grid->setRow(1);
}

// Members are built in the order they are declared, before the constructor body runs, so the
// workstation, the scripted desktop and the seam are in place when the globals are set and the
// test first asks for the main window.
class ReportLookTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // install hands back the seam that was active before. It is kept here so that the destructor
    // can put it back.
    std::unique_ptr<Seam> previousSeam = Seam::install(std::make_unique<MainWindowSeam>());

    ReportLookTest()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
    }
    ~ReportLookTest() override
    {
        // The main window goes while the test's seam is still installed. The destructor body runs
        // before the members are destroyed, so ws and desktop still exist too.
        frmMDIForm::unload();
        Seam::install(std::move(previousSeam));
    }
};

TEST_F(ReportLookTest, ThreeReportsInTheWorkArea)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1500, 900);
    main.show();
    // The checks below read real geometry, so the test stops here if the window never comes up on
    // the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (int i = 0; i < main.PanelControl1->count(); ++i) {
        // Brings the toolbox page with the fifth tree to the front, whether the tree is the page
        // itself or lies deeper inside it, so that the pictures show the tree being used.
        QWidget *page = main.PanelControl1->widget(i);
        if (page == main.TreeView1[4] || page->isAncestorOf(main.TreeView1[4]))
            main.PanelControl1->setCurrentIndex(i);
    }

    // The node is the key looked up in the tree, and the picture is a file name without its
    // extension. Each row needs as many strings as there are columns.
    struct Look {
        const char16_t *node;
        const char16_t *picture;
        QList<Column> columns;
        QList<QStringList> rows;
    };
    // The derived figures of the second report agree with each other. In its second row 60,000 due
    // less 45,000 paid leaves 15,000, the contract's 88,000 less 45,000 leaves 43,000, and 45,000
    // less 40,000 invoiced leaves 5,000. Keep them in step when changing a sample.
    const QList<Look> looks {
        {u"ysyf", u"report-ysyf",
            {{u"ID"_s, 600}, {u"合同编号"_s, 1000}, {u"合同名称"_s, 3000}, {u"收付类型"_s, 1000},
                {u"合同金额"_s, 1500}, {u"甲方单位"_s, 2500}, {u"甲方负责人"_s, 1000},
                {u"乙方单位"_s, 2500}, {u"乙方负责人"_s, 1000}, {u"业务员"_s, 1000},
                {u"应收(付)日期"_s, 1800}, {u"应收(付)金额"_s, 1800}, {u"实收(付)金额"_s, 2000},
                {u"备注"_s, 2800}, {u"审批"_s, 1800}},
            {{u"12"_s, u"HT2024-012"_s, u"办公楼空调采购合同"_s, u"收款"_s, u"120,000.00"_s,
                 u"华东机电有限公司"_s, u"张伟"_s, u"本公司"_s, u"李娜"_s, u"王强"_s, u"2024-3-2"_s,
                 u"40,000.00"_s, u"0.00"_s, u"首付款"_s, u"否"_s},
                {u"15"_s, u"HT2024-015"_s, u"仓库货架安装合同"_s, u"付款"_s, u"56,800.00"_s,
                    u"本公司"_s, u"李娜"_s, u"宏达货架厂"_s, u"赵刚"_s, u"陈静"_s, u"2024-3-4"_s,
                    u"28,400.00"_s, u"10,000.00"_s, u"验收后付清"_s, u"否"_s},
                {u"21"_s, u"HT2024-021"_s, u"年度软件维护合同"_s, u"收款"_s, u"18,000.00"_s,
                    u"星河科技有限公司"_s, u"孙丽"_s, u"本公司"_s, u"李娜"_s, u"王强"_s,
                    u"2024-3-5"_s, u"4,500.00"_s, u"0.00"_s, u"第一季度"_s, u"否"_s}}},
        {u"sfkhz", u"report-sfkhz",
            {{u"ID"_s, 600}, {u"合同编号"_s, 2000}, {u"合同名称"_s, 3500}, {u"收付类型"_s, 1500},
                {u"合同金额"_s, 1500}, {u"应收(付)款"_s, 1600}, {u"实收(付)款"_s, 1600},
                {u"应收(付)差额"_s, 1600}, {u"合同差额"_s, 1600}, {u"开票金额"_s, 1600},
                {u"未开票金额"_s, 1600}, {u"业务员"_s, 1600}},
            {{u"3"_s, u"HT2024-003"_s, u"钢材供应合同"_s, u"付款"_s, u"250,000.00"_s,
                 u"150,000.00"_s, u"150,000.00"_s, u"0.00"_s, u"100,000.00"_s, u"150000"_s, u"0"_s,
                 u"陈静"_s},
                {u"7"_s, u"HT2024-007"_s, u"展厅装修工程合同"_s, u"收款"_s, u"88,000.00"_s,
                    u"60,000.00"_s, u"45,000.00"_s, u"15,000.00"_s, u"43,000.00"_s, u"40000"_s,
                    u"5000"_s, u"王强"_s}}},
        {u"dsfhjl", u"report-dsfhjl",
            {{u"ID"_s, 600}, {u"合同编号"_s, 1200}, {u"合同名称"_s, 2500}, {u"发货人"_s, 1000},
                {u"发货时间"_s, 1800}, {u"收货人"_s, 1000}, {u"收货时间"_s, 1800},
                {u"收货地址"_s, 3000}, {u"收货人座机"_s, 1400}, {u"收货人手机"_s, 1400},
                {u"备注"_s, 2000}, {u"审批"_s, 800}},
            {{u"5"_s, u"HT2024-012"_s, u"办公楼空调采购合同"_s, u"王五"_s, u"2024-3-3"_s, u"张伟"_s,
                 u"2024-3-4"_s, u"上海市浦东新区张江路88号"_s, u"021-5080123"_s, u"13800138000"_s,
                 u"第一批"_s, u"否"_s},
                {u"6"_s, u"HT2024-015"_s, u"仓库货架安装合同"_s, u"刘洋"_s, u"2024-3-5"_s,
                    u"赵刚"_s, u""_s, u"苏州市工业园区星湖街9号"_s, u"0512-6288001"_s,
                    u"13900139000"_s, u""_s, u"否"_s}}},
    };
    // An unset variable gives an empty string. The windows are then still measured and grabbed,
    // but nothing is written to disk.
    const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
    for (const Look &look : looks) {
        SCOPED_TRACE(QString::fromUtf16(look.node).toStdString());
        // The click goes straight to the handler. The report it opens is expected to be the active
        // subwindow, which is how the next line finds it.
        main.TreeView1_NodeClick(4, main.TreeView1[4]->node(QString::fromUtf16(look.node)));
        auto *report = qobject_cast<frmReport *>(main.MDIClient->activeSubWindow()->widget());
        ASSERT_NE(report, nullptr);
        fill(report, look.columns, look.rows);
        // Gives the event loop time to work off the layout and paint events caused by the new
        // rows, before positions are read and the picture is taken.
        QTest::qWait(50);

        // Toolbar, period bar and grid inside the window; the period bar on
        // the group bar, above the grid's header.
        const QRect inside = report->rect();
        // rect() starts at the report's own origin and geometry() is relative to the parent
        // widget, so these comparisons rely on the three parts being placed directly in the
        // report.
        EXPECT_TRUE(inside.contains(report->Toolbar1->geometry()));
        EXPECT_TRUE(inside.contains(report->Picture1->geometry()));
        EXPECT_TRUE(inside.contains(report->VSFlexGroup1->geometry()));
        // QRect::bottom() is top plus height minus one. A toolbar at 0 with height 40 has its
        // bottom at 39, so a period bar starting at 39 or lower passes.
        EXPECT_GE(report->Picture1->y(), report->Toolbar1->geometry().bottom());
        EXPECT_LE(report->Picture1->geometry().bottom(),
            report->VSFlexGroup1->y() + report->VSFlexGroup1->barHeight());
        // Guards against a layout that fits everything in but leaves the data grid less than half
        // of the window.
        EXPECT_GT(report->VSFlexGroup1->FlexGrid()->height(), report->height() / 2);

        const QPixmap picture = main.grab();
        ASSERT_FALSE(picture.isNull());
        if (!folder.isEmpty()) {
            // mkpath creates missing parent folders and also succeeds when the folder is already
            // there, so repeating it for every report does no harm.
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + QString::fromUtf16(look.picture) + u".png"_s));
        }
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
}

} // namespace
