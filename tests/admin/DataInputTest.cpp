#include "admin/frmDataInput.h"
#include "core/Globals.h"
#include "platform/ui/StyledButton.h"
#include "tests/admin/ImportFixture.h"
#include "tests/admin/Workbooks.h"

#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DataInputTest : public ::testing::Test, public ImportFixture {
public:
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
    desktop->onModal = [&](QDialog *dialog) {
        auto *window = static_cast<frmDataInput *>(dialog);
        caption = window->windowTitle();
        sample = window->Text2->text();
        flag = window->Flag->text();
        EXPECT_FALSE(window->Text1->isEnabled());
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
        u"无法打开 ’"_s + ws.file(u"sample/shoplist.xlsx"_s) + u"’"_s);
    EXPECT_EQ(desktop->messages[1].style, vbInformation | vbOKOnly);
    EXPECT_EQ(desktop->messages[1].title, gSysTitle);
    desktop->openSucceeds = true;

    // A cancelled file dialog keeps the former choice.
    const QString path = goodsBook({{u"HP-1"_s}, {u"HP-2"_s}, {u"HP-1"_s}});
    desktop->fileChoices.enqueue(path);
    QTest::mouseClick(window.CurtButton1, Qt::LeftButton);
    QTest::mouseClick(window.CurtButton1, Qt::LeftButton);
    EXPECT_EQ(desktop->fileDialogs, QStringList(2, u"请选择需要导入的EXCEL文件"_s));
    EXPECT_EQ(window.Text1->text(), path);

    desktop->messages.clear();
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"注意（请记录好）：由于第【4】行货品编号重复，造成导入不成功,其余货品已导入。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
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
    window.Text1->setText(goodsBook({{u"HP-1"_s, u"一类"_s}}));

    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"第2行，第2列应为数值型，请检查。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbOKOnly);
    EXPECT_TRUE(window.isVisible());

    // A failing database: the store's error with the row and the column after the last.
    desktop->messages.clear();
    window.Text1->setText(goodsBook({{u"HP-1"_s}}));
    gConn.execute(u"DROP TABLE T_ShopList"_s);
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.endsWith(u"(行：2，列：8)"_s))
        << desktop->messages[0].prompt.toStdString();
    EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Command1->isEnabled());

    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
}

} // namespace
