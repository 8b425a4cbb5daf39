/*
 * Drives the import window by mouse clicks and checks the messages it raises, the state it is left
 * in and the rows that reach the database. The fixture's desktop object records messages, file
 * dialogs and opened files, and supplies the answers an operator would give. Workbooks are written
 * into the test's workspace, either directly or as CSV files that LibreOffice converts. The number
 * given to setKind() picks what is imported: 0 customers, 1 projects, 2 contracts, 3 goods.
 */
#include "admin/frmDataInput.h"
#include "core/Globals.h"
#include "documents/merge/OfficeConverter.h"
#include "platform/ui/StyledButton.h"
#include "tests/admin/ImportFixture.h"
#include "tests/admin/Workbooks.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DataInputTest : public ::testing::Test, public ImportFixture {
public:
    // Imports the workbook through the window as the operator does: the
    // window stays open when the import fails.
    void importThrough(frmDataInput &window, const QString &path)
    {
        // Old messages go first, so a caller that expects one message sees only those of this
        // import.
        desktop->messages.clear();
        window.Text1->setText(path);
        QTest::mouseClick(window.Command1, Qt::LeftButton);
    }

    // Writes a goods workbook with a heading in row 1, so data[0] lands in row 2, the number the
    // messages give. The file name is fixed: a second call in the same test replaces the first
    // workbook.
    QString goodsBook(const Workbooks::Rows &data)
    {
        Workbooks::Rows rows {{u"货品编号"_s}};
        rows += data;
        const QString path = ws.file(u"货品.xlsx"_s);
        EXPECT_TRUE(Workbooks::WriteXlsx(path, {rows}));
        return path;
    }
};

TEST_F(DataInputTest, TheOpenerSetsCaptionSampleAndKind)
{
    QString caption, sample, flag;
    // Handles the dialog that Open() runs modally. The texts are copied into locals so that they
    // can be compared after Open() has returned.
    desktop->onModal = [&](QDialog *dialog) {
        auto *window = static_cast<frmDataInput *>(dialog);
        caption = window->windowTitle();
        sample = window->Text2->text();
        flag = window->Flag->text();
        EXPECT_FALSE(window->Text1->isEnabled());
        // isVisibleTo() tells whether the label would show once the window does, so the check
        // holds even if the window is not on screen.
        EXPECT_FALSE(window->Flag->isVisibleTo(window));
        return int(QDialog::Rejected);
    };
    frmDataInput::Open(2);
    EXPECT_EQ(caption, u"合同资料数据导入"_s);
    EXPECT_EQ(sample, ws.file(u"sample/contract.xlsx"_s));
    EXPECT_EQ(flag, u"2"_s);
}

TEST_F(DataInputTest, ChoosingAWorkbookAndConfirmingImportsIt)
{
    frmDataInput window;
    window.setKind(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Without a workbook nothing runs.
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    // An ASSERT, because the lines below index the list and must not run when it is empty.
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有选择XLS数据源文件"_s);
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);

    // The sample opens through the desktop, written when it was missing.
    QTest::mouseClick(window.CurtButton2, Qt::LeftButton);
    ASSERT_EQ(desktop->opened, QStringList {ws.file(u"sample/shoplist.xlsx"_s)});
    EXPECT_TRUE(QFileInfo::exists(desktop->opened[0]));
    EXPECT_EQ(desktop->messages.size(), 1);
    // With no program for workbooks the operator learns where the sample is.
    desktop->openSucceeds = false;
    QTest::mouseClick(window.CurtButton2, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].prompt,
        u"无法打开 ’"_s + ws.file(u"sample/shoplist.xlsx"_s)
            + u"’\n系统中没有设置打开这类文件的程序。"_s);
    EXPECT_EQ(desktop->messages[1].style, vbInformation | vbOKOnly);
    EXPECT_EQ(desktop->messages[1].title, gSysTitle);
    desktop->openSucceeds = true;

    // A cancelled file dialog keeps the former choice.
    const QString path = goodsBook({{u"HP-1"_s}, {u"HP-2"_s}, {u"HP-1"_s}});
    // One choice is queued for two clicks: the first dialog returns the path, the second finds the
    // queue empty and counts as cancelled.
    desktop->fileChoices.enqueue(path);
    QTest::mouseClick(window.CurtButton1, Qt::LeftButton);
    QTest::mouseClick(window.CurtButton1, Qt::LeftButton);
    EXPECT_EQ(desktop->fileDialogs, QStringList(2, u"请选择需要导入的EXCEL文件"_s));
    EXPECT_EQ(window.Text1->text(), path);

    desktop->messages.clear();
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    // The heading is row 1, so HP-1, HP-2 and the repeated HP-1 are rows 2, 3 and 4. The message
    // names row 4, and the two rows before it stay stored.
    EXPECT_EQ(desktop->messages[0].prompt,
        u"注意（请记录好）：由于第【4】行货品编号重复，造成导入不成功,其余货品已导入。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    // A repeated code still closes the window as accepted, although the message has the critical
    // style.
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_ShopList"_s).toInt(), 2);
}

TEST_F(DataInputTest, FailuresKeepTheWindowOpen)
{
    frmDataInput window;
    window.setKind(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The second column takes a number, so the text in it stops the import at row 2, column 2.
    window.Text1->setText(goodsBook({{u"HP-1"_s, u"一类"_s}}));

    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"第2行，第2列应为数值型，请检查。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbOKOnly);
    EXPECT_TRUE(window.isVisible());

    // A failing database: the store's error with the row and the column after the last.
    desktop->messages.clear();
    window.Text1->setText(goodsBook({{u"HP-1"_s}}));
    // Dropped only after the window is up and the workbook written, so that storing the row is
    // what fails.
    gConn.execute(u"DROP TABLE T_ShopList"_s);
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    // Goods have seven columns, so the column after the last is 8. Only the end is compared, since
    // the text before it is the database's own.
    EXPECT_TRUE(desktop->messages[0].prompt.endsWith(u"(行：2，列：8)"_s))
        << desktop->messages[0].prompt.toStdString();
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_TRUE(window.isVisible());
    // The button must work again after a failure, or the operator could not retry in the same
    // window.
    EXPECT_TRUE(window.Command1->isEnabled());

    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
}

TEST_F(DataInputTest, AnOperatorWithoutTheKindsItemImportsNothing)
{
    // Every import item but the goods'.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s}, {u"clerk"_s, -1, u",13,24,45,"_s});
    // The account must name the row just inserted and the manager flag must be off, so that the
    // items listed in UserQX decide.
    gUserAccount = u"clerk"_s;
    gIsManager = false;
    frmDataInput window;
    window.setKind(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    importThrough(window, goodsBook({{u"HP-1"_s}}));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_TRUE(window.isVisible());
    // The refusal must come before any row is written, not just be reported.
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_ShopList"_s).toInt(), 0);
}

// LibreOffice writes every number with a format of its own named "General"
// and dates with an escaped pattern; a workbook it saved imports like any other.
TEST_F(DataInputTest, WorkbooksSavedByLibreOfficeImportForEveryKind)
{
    // One import: the CSV text with its heading line, the query that reads the stored row back,
    // and the values expected in the order of its columns.
    struct Case {
        int kind;
        const char *csv;
        QString stored;
        QVariantList expected;
    };
    const Case cases[] = {
        {0, "客商名称,类别,部门,地址\n北京建材,3,4,长安街1号\n",
            u"SELECT ClassID, SSBM, Customer_Address FROM T_Customer"_s, {3, 4, u"长安街1号"_s}},
        {1,
            "编号,名称,类别,部门,负责人,电话,工程,位置,性质,投资,开始,截止,备注\n"
            "XM-1,大楼,2,3,王五,,,,76,5000.5,2024-02-01,2024-06-30,\n",
            u"SELECT ClassID, SSBM, GCXZ, GCTZ, HTQSRQ, HTJZRQ FROM T_Project"_s,
            {2, 3, 76, 5000.5, u"2024-02-01 00:00:00"_s, u"2024-06-30 00:00:00"_s}},
        {2,
            "编号,名称,类别,业务员,签订,金额,币种,项目,部门,开始,结束,状态,内容,异常,备注,"
            "甲方,甲方人,乙方,乙方人,审批,录入,地点,收付\n"
            "HT-1,钢材采购,1,2,2024-01-02,1000.5,3,0,5,2024-01-03,2024-12-31,47,主要内容,,,"
            "7,张三,8,李四,1,boss,北京,10\n",
            u"SELECT ClassID, QDRQ, ZJE, SSBM, JSRQ, SFLX FROM T_Contract"_s,
            {1, u"2024-01-02 00:00:00"_s, 1000.5, 5, u"2024-12-31 00:00:00"_s, 10}},
        {3, "货品编号,类别,名称,规格,单位,单价,备注\nHP-1,2,螺栓,M8,个,0.35,镀锌\n",
            u"SELECT ClassID, MC, Dj, Bz FROM T_ShopList"_s, {2, u"螺栓"_s, 0.35, u"镀锌"_s}},
    };
    QStringList csvs;
    for (const Case &c : cases) {
        // The files are listed in the order of the cases, whose kinds run 0 to 3. The loop below
        // relies on this when it takes the converted workbook by kind.
        csvs.append(ws.file(u"kind%1.csv"_s.arg(c.kind)));
        // Closed at the end of each pass, which flushes the text to disk before the converter
        // reads it.
        QFile csv(csvs.last());
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write(c.csv);
    }
    const QString out = ws.file(u"saved"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    OfficeConverter::Options options;
    // Comma-separated UTF-8 from the first line, dates recognised.
    options.inputFilter = u"CSV:44,34,76,1,,0,false,true"_s;
    // A first start in a new profile on a loaded machine takes minutes.
    options.timeoutMs = 400'000;
    const OfficeConverter::Result saved
        = OfficeConverter::Convert(csvs, u"xlsx:Calc Office Open XML"_s, u"xlsx"_s, out, options);
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        frmDataInput window;
        window.setKind(c.kind);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        importThrough(window, saved.outputs[c.kind]);
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, u"导入成功,请刷新。"_s);
        QSqlQuery q = gConn.query(c.stored);
        ASSERT_TRUE(q.next());
        // Both sides are compared as text, so a number matches whatever numeric type the driver
        // returns it in. Dates are expected with midnight as their time.
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(q.value(i).toString(), c.expected[i].toString()) << i;
        // The one data line must give exactly one record.
        EXPECT_FALSE(q.next());
    }
}

// freexl reads far outside a buffer on its stack when the compound file's
// directory gives a stream name 8,192 bytes long.
TEST_F(DataInputTest, ACraftedXlsIsRefusedAndTheWindowGoesOn)
{
    const QString crafted = ws.file(u"crafted.xls"_s);
    ASSERT_TRUE(Workbooks::WriteXls(crafted, {{u"货品编号"_s}, {u"HP-1"_s}}));
    QFile file(crafted);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The directory holds names in UTF-16, two bytes a character, so "Workbook" takes 16 bytes.
    // The length is passed because the literal contains zero bytes, at which a plain C string
    // would end.
    const qsizetype entry = bytes.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    // A search without a match gives -1, and the write below would then go to the wrong place.
    ASSERT_GE(entry, 0);
    // A directory entry starts with 64 bytes for the name, followed by the name's length in bytes
    // as a 16-bit little-endian number. 0x2000 is 8,192, far more than the field can hold.
    qToLittleEndian<quint16>(0x2000, bytes.data() + entry + 64);
    // The size has not changed, so writing from the start replaces the whole file in place.
    file.seek(0);
    file.write(bytes);
    file.close();

    frmDataInput window;
    window.setKind(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    importThrough(window, crafted);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"工作簿已损坏，无法读取。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_TRUE(window.isVisible());

    // A sound .xls imports in the same window with the same messages as ever.
    const QString sound = ws.file(u"货品.xls"_s);
    // HP-1 is a good row 2; HP-2 in row 3 has text where a number belongs, so the message names
    // row 3, column 2.
    ASSERT_TRUE(Workbooks::WriteXls(sound, {{u"货品编号"_s}, {u"HP-1"_s}, {u"HP-2"_s, u"一类"_s}}));
    importThrough(window, sound);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"第3行，第2列应为数值型，请检查。"_s);
    // The same file again with the number 2 in that cell. The path stays the same, so the window
    // has to read the workbook anew.
    ASSERT_TRUE(Workbooks::WriteXls(sound, {{u"货品编号"_s}, {u"HP-1"_s}, {u"HP-2"_s, 2}}));
    importThrough(window, sound);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"导入成功,请刷新。"_s);
    // HP-1 and HP-2 are all the table holds after the two refused workbooks and the good one.
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_ShopList"_s).toInt(), 2);
}

} // namespace
