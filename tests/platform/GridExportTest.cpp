/*
 * Exports grids to workbooks in a temporary location and checks the result by reading the file
 * back, both through the workbook reader and as raw XML. A scripted desktop stands in for the real
 * one: it records which files were opened and which messages were shown, and can be told that
 * opening fails. Long exports are also watched from inside the event loop, by an object that
 * counts its turns, looks at the cursor and can delete the grid halfway.
 */
#include "platform/office/GridExport.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/platform/ZipPackage.h"
#include "tests/support/ScriptedDesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Table = QList<QStringList>;

// Each case exports into its own temporary location, removed afterwards.
class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_previousTmp = qgetenv("TMPDIR");
        // Qt takes its temporary location from TMPDIR on Unix, so the exports land in m_temp and
        // are removed with it.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_previousTmp);
        // Override cursors are stacked for the whole application. One left behind by a failed test
        // would disturb the cursor checks of the next.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    static void fill(VSFlexGrid &grid, const Table &table)
    {
        // Cuts the grid down to its header row, and AddItem then appends the others. The table
        // needs at least that header, which also sets the number of columns.
        grid.setRows(1);
        grid.setCols(int(table.first().size()));
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setTextMatrix(0, c, table.first().at(c));
        for (qsizetype r = 1; r < table.size(); ++r)
            grid.AddItem(table.at(r));
    }

    // The single workbook the export opened, read back from its file.
    Table exported() const
    {
        EXPECT_EQ(m_desktop->opened.size(), 1);
        // EXPECT lets the function go on, and first() must not be called on an empty list.
        if (m_desktop->opened.isEmpty())
            return {};
        const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(m_desktop->opened.first());
        EXPECT_TRUE(sheet.ok()) << sheet.error.toStdString();
        return sheet.rows;
    }

    QTemporaryDir m_temp;
    QByteArray m_previousTmp;
    ScriptedDesktopGuard m_desktop;
    QWidget m_window;
};

TEST_F(GridExportTest, EveryCellAsTextIntoAPrivateWorkbookThatIsOpened)
{
    // Holds text that a workbook easily changes: a formula, a leading zero, a plus sign, control
    // characters that XML 1.0 forbids, and literal "_x0041_", which the format reads as an escape
    // for "A" unless its underscore is itself escaped.
    const Table table {
        {u"ID"_s, u"合同名称"_s, u"金额"_s, u"备注"_s, u"说明"_s},
        {u"12"_s, u"北京分公司采购合同"_s, u"=SUM(A1:A9)"_s, u"隐藏列的内容"_s, u"+86 138"_s},
        {u"7"_s, u""_s, u"-5"_s, u"@HYPERLINK(\"x\")"_s, u"0012"_s},
        {u"3"_s, u"含\"引号\"与<尖括号>&"_s, u"1.50"_s, u"_x0041_"_s, u"第一行\n第二行"_s},
        {u"4"_s, u"a\u0001b\u001Fc"_s, u"_x005F_x_"_s, u"\t制表"_s, u"_X0041_ _x00G1_"_s},
    };
    VSFlexGrid grid;
    fill(grid, table);
    // The hidden column is expected in the workbook all the same, since the result is compared
    // with the whole table.
    grid.setColHidden(3, true);

    ExportGrid(&grid, &m_window, u"导出"_s);

    EXPECT_EQ(exported(), table);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_desktop->messages.isEmpty());

    // Strings only: no cell carries a formula or a number type.
    const QString workbook = m_desktop->opened.first();
    const QString xml
        = QString::fromUtf8(ZipPackage::Read(workbook, u"xl/worksheets/sheet1.xml"_s));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_FALSE(xml.contains(u"<f>"_s) || xml.contains(u"<f "_s));
    const QRegularExpression cell(u"<c [^>]*>"_s);
    // "s" points into the shared strings and "inlineStr" carries its text in the cell. A cell
    // without a type attribute would count as a number.
    const QRegularExpression stringCell(u"t=\"(s|inlineStr)\""_s);
    int cells = 0;
    for (const QRegularExpressionMatch &m : cell.globalMatch(xml)) {
        ++cells;
        EXPECT_TRUE(stringCell.match(m.captured()).hasMatch()) << m.captured().toStdString();
    }
    // 5 rows of 5 columns make 25, less the empty name in the row with ID 7.
    EXPECT_EQ(cells, 24); // every cell but the empty one

    // A folder of its own under the temporary location, closed to everyone else.
    const QFileInfo folder(QFileInfo(workbook).path());
    EXPECT_EQ(folder.dir().path(), m_temp.path());
    // Masks out the owner's bits: what is left for group and others must be nothing.
    EXPECT_EQ(folder.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());

    // The next export gets a folder of its own.
    ExportGrid(&grid, &m_window, u"导出"_s);
    ASSERT_EQ(m_desktop->opened.size(), 2);
    EXPECT_NE(QFileInfo(m_desktop->opened.at(1)).path(), folder.filePath());
    EXPECT_TRUE(QFile::exists(workbook));
}

TEST_F(GridExportTest, WorkbookThatNoProgramOpensIsNamedWithItsFullPath)
{
    const Table table {{u"ID"_s, u"金额"_s}, {u"1"_s, u"2.50"_s}};
    VSFlexGrid grid;
    fill(grid, table);
    m_desktop->openSucceeds = false;
    ExportGrid(&grid, &m_window, u"导出"_s);
    EXPECT_EQ(exported(), table); // still there to be found
    // value(0) gives an empty string when nothing was opened, so the test fails on its checks
    // instead of on the access.
    const QString workbook = m_desktop->opened.value(0);
    EXPECT_TRUE(QFileInfo(workbook).isAbsolute());
    ASSERT_EQ(m_desktop->messages.size(), 1);
    EXPECT_EQ(m_desktop->messages[0].prompt,
        u"无法打开 ’"_s + workbook + u"’\n系统中没有设置打开这类文件的程序。"_s);
    EXPECT_EQ(m_desktop->messages[0].style, vbInformation | vbOKOnly);
    EXPECT_EQ(m_desktop->messages[0].title, u"导出"_s);
}

TEST_F(GridExportTest, HeaderOnlyGridGivesOneRow)
{
    const Table table {{u"ID"_s, u"付款日期"_s, u"金额"_s}};
    VSFlexGrid grid;
    fill(grid, table);
    ExportGrid(&grid, &m_window, u"导出"_s);
    EXPECT_EQ(exported(), table);
    EXPECT_TRUE(m_desktop->messages.isEmpty());
}

TEST_F(GridExportTest, NoWorkbookWhereTheTemporaryLocationTakesNone)
{
    // A plain file where the folder should be, and a folder that does not exist.
    QFile blocker(m_temp.filePath(u"not-a-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString &location : {blocker.fileName(), m_temp.filePath(u"gone/deeper"_s)}) {
        SCOPED_TRACE(location.toStdString());
        // Set again on each pass. TearDown restores the value from before SetUp.
        qputenv("TMPDIR", QFile::encodeName(location));
        VSFlexGrid grid;
        fill(grid, {{u"ID"_s, u"名称"_s}, {u"1"_s, u"甲"_s}});
        ExportGrid(&grid, &m_window, u"导出"_s);
        EXPECT_TRUE(m_desktop->opened.isEmpty());
        EXPECT_TRUE(m_desktop->messages.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The blocker is a plain file and not listed here, so an entry could only be a folder the
    // export made and left behind.
    EXPECT_EQ(QDir(m_temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Counts the turns of the event loop it is given: it posts itself an event
// again on each one.
class TurnCounter : public QObject {
public:
    int turns = 0;
    bool busyOnEveryTurn = true;
    std::function<void()> onTurn;

    TurnCounter() { post(); }
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++turns;
        const QCursor *cursor = QApplication::overrideCursor();
        // Stays false once a single turn has come without the wait cursor.
        busyOnEveryTurn = busyOnEveryTurn && cursor && cursor->shape() == Qt::WaitCursor;
        if (onTurn)
            onTurn();
        // Posted after the callback, so the next turn is asked for only when this one is done.
        post();
        return true;
    }

private:
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

// The count includes the header, so 50'000 gives 49'999 rows of data.
Table LongTable(int rows)
{
    Table table {{u"ID"_s, u"合同名称"_s, u"甲方"_s, u"金额"_s}};
    for (int r = 1; r < rows; ++r) {
        const QString n = QString::number(r);
        table.append({n, u"合同"_s + n, u"客户"_s + n, n + u".00"_s});
    }
    return table;
}

TEST_F(GridExportTest, LongGridGivesTheEventLoopTurnsInBatches)
{
    const int rows = 50'000;
    VSFlexGrid grid;
    fill(grid, LongTable(rows));
    TurnCounter counter;
    // Delivers the event posted by the constructor. It arrives before the export has set the wait
    // cursor and so clears busyOnEveryTurn, which is why both fields are reset afterwards.
    QCoreApplication::sendPostedEvents(); // start counting from the export
    counter.turns = 0;
    counter.busyOnEveryTurn = true;

    QElapsedTimer clock;
    clock.start();
    ExportGrid(&grid, &m_window, u"导出"_s);
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(m_desktop->opened.size(), 1);
    // Leaves some slack for the clock: 200 ms allow 200 / 40 + 1 = 6 turns, where one every 50 ms
    // makes 4.
    EXPECT_LE(counter.turns, elapsed / 40 + 1) << "turns more often than every 50 ms";
    // A fast machine may finish before a turn is due, so one is demanded only from 200 ms on.
    if (elapsed >= 200) {
        EXPECT_GE(counter.turns, 1) << elapsed << " ms without a turn";
    }
    EXPECT_TRUE(counter.busyOnEveryTurn);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GridExportTest, GridClosedDuringTheExportKeepsTheRowsWritten)
{
    const Table table = LongTable(50'000);
    auto *grid = new VSFlexGrid;
    fill(*grid, table);
    const QPointer<VSFlexGrid> alive(grid);
    TurnCounter counter;
    QCoreApplication::sendPostedEvents();
    // The pointer turns null with the first deletion, so later turns delete nothing.
    counter.onTurn = [&] { delete alive.data(); };

    ExportGrid(grid, &m_window, u"导出"_s);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A grid that is still alive means no turn came, so there is nothing to check and the test has
    // to free it itself.
    if (alive) {
        delete grid;
        GTEST_SKIP() << "the export ended before the event loop had a turn";
    }
    const Table written = exported();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_LT(written.size(), table.size());
    // What was written must be an unbroken beginning of the table, header included, with no row
    // damaged by the deletion.
    EXPECT_EQ(written, table.mid(0, written.size()));
}

} // namespace
