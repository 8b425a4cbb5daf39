/*
 * Drives the record picker frmDataIndex through its five kinds against a small database that the
 * fixture fills before each test. A test hands a body to whileShown and then calls Pick or
 * PickInto; the body runs while the dialog is up, clicks and types like an operator, and closes
 * the dialog so that the call can return. Rows are compared by id, through keys such as P1, C1 and
 * G1 that the constructor noted in a map. The desktop collects message boxes and modal dialogs for
 * the checks, and an installed Seam stands in for the dialogs that add records.
 */
#include "categories/frmDataIndex.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/categories/PickerFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

qint64 add(const QString &table, const QVariantMap &row)
{
    return gConn.insert(table, row.keys(), row.values());
}

void addCategory(const QString &table, int id, int up, const QString &name)
{
    add(table, {{u"ID"_s, id}, {u"UpID"_s, up}, {u"MC"_s, name}});
}

// Projects, customers and goods, each kind's categories three levels deep:
// 1 { 2 { 3 } } and 4 beside them.
class DataIndexTest : public PickerTest {
protected:
    // Maps the short key of a test record, such as P1 or G22, to the id its insert returned. A
    // mistyped key in an expected list comes out as 0 and so fails the comparison.
    QMap<QString, qint64> id;

    DataIndexTest()
    {
        for (const QString table : {u"T_ProjectKind"_s, u"T_CustomerKind"_s, u"T_ShopKind"_s}) {
            addCategory(table, 1, 0, u"一级"_s);
            addCategory(table, 2, 1, u"二级"_s);
            addCategory(table, 3, 2, u"三级"_s);
            addCategory(table, 4, 0, u"另一类"_s);
        }
        // The values are picked to trip the searches: an underscore, a percent sign, brackets and
        // quotes sit in the names, and 99.5, 100 and 1000 sort differently as text and as numbers.
        // P5 has isUse 1, so it stays out of the expected lists although its category and
        // investment would match some of them.
        struct Project {
            const char16_t *key, *bh, *xmmc, *gcmc, *fzr;
            QVariant gctz;
            int classId, isUse;
            const char16_t *adder;
        } projects[] = {
            {u"P1", u"P-01", u"滨江道路", u"一期", u"张三", 50, 2, 0, u"clerk"},
            {u"P2", u"P-02", u"跨河桥梁", u"主桥", u"李四", 150.5, 3, 0, u"other"},
            {u"P3", u"P-03", u"办公楼", u"100%完工", u"王五", 100, 4, 0, u"clerk"},
            {u"P4", u"P-04", u"A_B工程", u"[临时]", u"O'Brien", 1000, 1, 0, u"other"},
            {u"P5", u"P-05", u"停用项目", u"停", u"停", 200, 2, 1, u"clerk"},
            {u"P6", u"P-06", u"AXB工程", u"临时", u"O'Neil", 99.5, 1, 0, u"clerk"},
        };
        for (const Project &p : projects)
            id[QString::fromUtf16(p.key)] = add(u"T_Project"_s,
                {{u"Bh"_s, QString::fromUtf16(p.bh)}, {u"XMMC"_s, QString::fromUtf16(p.xmmc)},
                    {u"GCMC"_s, QString::fromUtf16(p.gcmc)}, {u"FZR"_s, QString::fromUtf16(p.fzr)},
                    {u"GCTZ"_s, p.gctz}, {u"ClassID"_s, p.classId}, {u"ISUSE"_s, p.isUse},
                    {u"ADDREN"_s, QString::fromUtf16(p.adder)}});
        struct Customer {
            const char16_t *key, *name, *person;
            int classId, isUse;
        } customers[] = {
            {u"C1", u"甲公司", u"赵", 2, 0},
            {u"C2", u"乙公司", u"钱", 4, 0},
            {u"C3", u"停用公司", u"孙", 2, 1},
        };
        for (const Customer &c : customers)
            id[QString::fromUtf16(c.key)] = add(u"T_Customer"_s,
                {{u"Customer_Name"_s, QString::fromUtf16(c.name)},
                    {u"Office_Person"_s, QString::fromUtf16(c.person)}, {u"ClassID"_s, c.classId},
                    {u"IsUse"_s, c.isUse}});
        // G1 to G22 in use (G1 the oldest), then the stopped G23.
        for (int i = 1; i <= 23; ++i) {
            const QString key = u"G"_s + QString::number(i);
            // Price and category follow from the number: G22 costs 1234.5 + 22 = 1256.5 and lies
            // in category 22 % 4 + 1 = 3, G2 costs 1236.5 and lies in 3 as well. The 22 goods in
            // use are two more than the 20 rows the picker lists by default.
            id[key] = add(u"T_ShopList"_s,
                {{u"Bh"_s, QString(u"H-"_s + QString::number(i))},
                    {u"MC"_s, QString(u"货品"_s + QString::number(i))},
                    {u"Gg"_s, QString(u"规格"_s + QString::number(i))}, {u"Dw"_s, u"台"_s},
                    {u"Dj"_s, 1234.5 + i}, {u"ClassID"_s, i % 4 + 1},
                    {u"IsUse"_s, i == 23 ? 1 : 0}});
        }
    }

    QList<qint64> ids(const QStringList &keys) const
    {
        QList<qint64> out;
        for (const QString &k : keys)
            out << id.value(k);
        return out;
    }
    static QList<qint64> shownIds(const frmDataIndex &picker)
    {
        const VSFlexGrid *grid = picker.VSFlexGroup1->FlexGrid();
        QList<qint64> out;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, 0).toLongLong();
        return out;
    }
    static void clickNode(TreeView *tree, const QString &key)
    {
        QTreeWidgetItem *item = tree->node(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        // An item below a collapsed parent has no rectangle in the view and the click would miss
        // it. So its ancestors are opened first and the item is scrolled into sight before its
        // rectangle is read.
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // The row counts the fixed rows as the grid does, while the model starts below them: with one
    // fixed row, grid row 1 is model row 0.
    static void doubleClickRow(frmDataIndex &picker, int row)
    {
        VSFlexGrid *grid = picker.VSFlexGroup1->FlexGrid();
        const QModelIndex cell = grid->gridModel()->index(row - grid->FixedRows(), 1);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        // QAbstractItemView takes a double-click on a cell that was not the last one pressed as a
        // plain press, so a click on the same point has to come first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    static void search(
        frmDataIndex &picker, const QString &field, const QString &op, const QString &value)
    {
        // findText gives -1 for a text that is not in the list, so an empty QString as field or op
        // leaves that box without a choice. The refusal test relies on this.
        picker.Combo1->setCurrentIndex(picker.Combo1->findText(field));
        picker.Combo2->setCurrentIndex(picker.Combo2->findText(op));
        picker.Text1->setText(value);
        QTest::mouseClick(picker.Command1, Qt::LeftButton);
    }
    static QStringList items(const QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

TEST_F(DataIndexTest, EachKindOpensWithItsCaptionTreeSearchFieldsAndNewestRowsInUse)
{
    // Contract 7 holds G2 and the stopped G23, contract 8 holds G3. Kind 5 opened for contract 7
    // must therefore show G2 alone: G23 falls out by its IsUse and G3 by its contract.
    add(u"T_ContractShop"_s, {{u"Contract_ID"_s, 7}, {u"Shop_ID"_s, id[u"G2"_s]}});
    add(u"T_ContractShop"_s, {{u"Contract_ID"_s, 7}, {u"Shop_ID"_s, id[u"G23"_s]}});
    add(u"T_ContractShop"_s, {{u"Contract_ID"_s, 8}, {u"Shop_ID"_s, id[u"G3"_s]}});
    QStringList newestGoods;
    // From 22 down to 3 makes the 20 newest goods in use; G2 and G1 fall off the end.
    for (int i = 22; i >= 3; --i)
        newestGoods << u"G"_s + QString::number(i);
    struct Case {
        int kind;
        QString caption, rootText;
        QStringList fields, columns;
        QStringList rows;
        bool canAdd;
    } cases[] = {
        {1, u"项目信息数据引用"_s, u"项目分类目录"_s,
            {u"项目编号"_s, u"项目名称"_s, u"工程名称"_s, u"负责人"_s, u"工程投资"_s},
            {u"Bh"_s, u"XMMC"_s, u"GCMC"_s, u"FZR"_s, u"GCTZ"_s},
            {u"P6"_s, u"P4"_s, u"P3"_s, u"P2"_s, u"P1"_s}, true},
        {2, u"客商信息数据引用"_s, u"客商分类目录"_s, {u"客商名称"_s, u"联系人"_s, u"地址"_s},
            {u"Customer_Name"_s, u"Office_Person"_s, u"Customer_Address"_s}, {u"C2"_s, u"C1"_s},
            true},
        {3, u"客商信息数据引用"_s, u"客商分类目录"_s, {u"客商名称"_s, u"联系人"_s, u"地址"_s},
            {u"Customer_Name"_s, u"Office_Person"_s, u"Customer_Address"_s}, {u"C2"_s, u"C1"_s},
            true},
        {4, u"货品信息数据引用"_s, u"货品分类目录"_s, {u"货品名称"_s, u"编号"_s},
            {u"MC"_s, u"Bh"_s}, newestGoods, true},
        {5, u"合同货品信息数据引用"_s, u"货品分类目录"_s, {u"货品名称"_s, u"编号"_s},
            {u"MC"_s, u"Bh"_s}, {u"G2"_s}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        whileShown<frmDataIndex>([&](frmDataIndex &picker) {
            EXPECT_EQ(frmDataIndex::Current(), &picker);
            EXPECT_EQ(picker.windowTitle(), c.caption);
            EXPECT_EQ(picker.Tag, QString::number(c.kind));
            EXPECT_EQ(picker.TreeView1->node(u"Root"_s)->text(0), c.rootText);
            EXPECT_EQ(picker.TreeView1->selectedKey(), u"Root"_s);
            EXPECT_EQ(picker.TreeView1->node(u"Child3"_s)->text(0), u"三级"_s);
            EXPECT_EQ(items(picker.Combo1), c.fields);
            EXPECT_EQ(picker.List1, c.columns);
            EXPECT_EQ(items(picker.Combo2),
                (QStringList {u"包含"_s, u"不包含"_s, u"等于"_s, u"不等于"_s, u"大于"_s, u"小于"_s,
                    u"大于等于"_s, u"小于等于"_s}));
            EXPECT_EQ(picker.List2,
                (QStringList {u" like "_s, u" not like "_s, u"="_s, u"<>"_s, u">"_s, u"<"_s,
                    u">="_s, u"<="_s}));
            EXPECT_EQ(picker.Combo1->currentIndex(), -1);
            EXPECT_EQ(picker.Combo2->currentIndex(), -1);
            EXPECT_EQ(picker.Label1->text(), u"默认仅显示前20条记录"_s);
            EXPECT_TRUE(picker.Label1->isVisible());
            EXPECT_EQ(picker.Command2->isVisible(), c.canAdd);
            EXPECT_FALSE(picker.Command4->isVisible());
            EXPECT_FALSE(picker.ContractID->isVisible());
            EXPECT_EQ(picker.ContractID->text(), c.kind == 5 ? u"7"_s : u"0"_s);
            EXPECT_EQ(picker.VSFlexGroup1->FlexGrid()->TextMatrix(0, 0), u"ID"_s);
            EXPECT_EQ(shownIds(picker), ids(c.rows));
            QTest::mouseClick(picker.Command3, Qt::LeftButton);
            EXPECT_FALSE(picker.isVisible());
        });
        EXPECT_FALSE(frmDataIndex::Pick(nullptr, c.kind, 7));
        EXPECT_EQ(frmDataIndex::Current(), nullptr);
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
    // Kind 6 is unknown: Pick returns false without showing a dialog, so the count of modals stays
    // at the five of the loop.
    EXPECT_FALSE(frmDataIndex::Pick(nullptr, 6));
    EXPECT_EQ(desktop->modalsShown.size(), 5);
}

TEST_F(DataIndexTest, SearchOperatorsOnNumbersAndTextWithTheValueMatchedAsTyped)
{
    // Some cases traced: containing 50 finds P1 with 50 and P2 with 150.5, so there the number is
    // matched as text. The blanks around 99.5 are ignored. A_B must miss P6's AXB, which an SQL
    // underscore would match. A lone % must find P3 alone, where a wildcard would find every row
    // in use. Read as a set of characters, [临时] would match P6's 临时 too.
    struct Case {
        QString field, op, value;
        QStringList rows;
    } cases[] = {
        {u"工程投资"_s, u"大于"_s, u"100"_s, {u"P4"_s, u"P2"_s}},
        {u"工程投资"_s, u"小于"_s, u"100"_s, {u"P6"_s, u"P1"_s}},
        {u"工程投资"_s, u"等于"_s, u"100"_s, {u"P3"_s}},
        {u"工程投资"_s, u"不等于"_s, u"100"_s, {u"P6"_s, u"P4"_s, u"P2"_s, u"P1"_s}},
        {u"工程投资"_s, u"大于等于"_s, u"150.5"_s, {u"P4"_s, u"P2"_s}},
        {u"工程投资"_s, u"小于等于"_s, u" 99.5 "_s, {u"P6"_s, u"P1"_s}},
        // Compared as numbers: as text "1000" would sort below "200".
        {u"工程投资"_s, u"大于"_s, u"200"_s, {u"P4"_s}},
        {u"工程投资"_s, u"包含"_s, u"50"_s, {u"P2"_s, u"P1"_s}},
        {u"工程投资"_s, u"不包含"_s, u"50"_s, {u"P6"_s, u"P4"_s, u"P3"_s}},
        {u"项目名称"_s, u"包含"_s, u"桥"_s, {u"P2"_s}},
        {u"项目名称"_s, u"不包含"_s, u"工程"_s, {u"P3"_s, u"P2"_s, u"P1"_s}},
        {u"项目编号"_s, u"等于"_s, u"P-03"_s, {u"P3"_s}},
        {u"项目编号"_s, u"不等于"_s, u"P-01"_s, {u"P6"_s, u"P4"_s, u"P3"_s, u"P2"_s}},
        {u"项目编号"_s, u"大于"_s, u"P-03"_s, {u"P6"_s, u"P4"_s}},
        {u"项目编号"_s, u"小于"_s, u"P-02"_s, {u"P1"_s}},
        {u"项目编号"_s, u"大于等于"_s, u"P-04"_s, {u"P6"_s, u"P4"_s}},
        {u"项目编号"_s, u"小于等于"_s, u"P-02"_s, {u"P2"_s, u"P1"_s}},
        // Wildcards and quotes typed by the operator are ordinary characters.
        {u"项目名称"_s, u"包含"_s, u"A_B"_s, {u"P4"_s}},
        {u"工程名称"_s, u"包含"_s, u"100%"_s, {u"P3"_s}},
        {u"工程名称"_s, u"包含"_s, u"%"_s, {u"P3"_s}},
        {u"工程名称"_s, u"包含"_s, u"[临时]"_s, {u"P4"_s}},
        {u"工程名称"_s, u"包含"_s, u"\\"_s, {}},
        {u"负责人"_s, u"包含"_s, u"O'"_s, {u"P6"_s, u"P4"_s}},
        {u"负责人"_s, u"等于"_s, u"O'Brien"_s, {u"P4"_s}},
        {u"负责人"_s, u"等于"_s, u"' or 1=1 --"_s, {}},
        // A text that reads like a date is compared as typed.
        {u"项目编号"_s, u"等于"_s, u"2024-3-5"_s, {}},
    };
    // As text 2024-3-5x sorts before P-02, so this row would turn up in the search for numbers
    // below P-02 if it were in use; ISUSE 1 keeps it out of the expected lists.
    add(u"T_Project"_s, {{u"Bh"_s, u"2024-3-5x"_s}, {u"ISUSE"_s, 1}});
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        // The search ignores the category chosen in the tree.
        clickNode(picker.TreeView1, u"Child4"_s);
        ASSERT_EQ(shownIds(picker), ids({u"P3"_s}));
        for (const Case &c : cases) {
            SCOPED_TRACE(QString(c.field + c.op + c.value).toStdString());
            search(picker, c.field, c.op, c.value);
            EXPECT_EQ(shownIds(picker), ids(c.rows));
            // The node stays selected although the rows now come from other categories: the search
            // for more than 100 shows P4 of category 1 and P2 of category 3.
            EXPECT_EQ(picker.TreeView1->selectedKey(), u"Child4"_s);
        }
        // Enter in the search box searches.
        picker.Combo1->setCurrentIndex(0);
        picker.Combo2->setCurrentIndex(2);
        picker.Text1->clear();
        picker.Text1->setFocus();
        QTest::keyClicks(picker.Text1, u"P-01"_s);
        QTest::keyClick(picker.Text1, Qt::Key_Return);
        EXPECT_EQ(shownIds(picker), ids({u"P1"_s}));
        // In a QDialog Enter can also press a default button, so the picker has to be still open
        // after the search.
        EXPECT_TRUE(picker.isVisible());
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

TEST_F(DataIndexTest, EmptySearchInputAndANonNumericInvestmentAreRefused)
{
    struct Case {
        QString field, op, value, message;
    } cases[] = {
        {QString(), u"包含"_s, u"桥"_s, u"查询字段、条件和内容均不能为空。"_s},
        {u"项目名称"_s, QString(), u"桥"_s, u"查询字段、条件和内容均不能为空。"_s},
        {u"项目名称"_s, u"包含"_s, QString(), u"查询字段、条件和内容均不能为空。"_s},
        {u"工程投资"_s, u"大于"_s, u"abc"_s, u"查询内容必须为数值型。"_s},
        {u"工程投资"_s, u"包含"_s, u"1O0"_s, u"查询内容必须为数值型。"_s},
        {u"工程投资"_s, u"等于"_s, u"inf"_s, u"查询内容必须为数值型。"_s},
    };
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        // Starting from category 2 with its two rows makes an unwanted reload visible, since the
        // default list would show five.
        clickNode(picker.TreeView1, u"Child2"_s);
        const QList<qint64> before = shownIds(picker);
        ASSERT_EQ(before, ids({u"P2"_s, u"P1"_s}));
        for (const Case &c : cases) {
            SCOPED_TRACE(QString(c.field + c.op + c.value).toStdString());
            desktop->messages.clear();
            search(picker, c.field, c.op, c.value);
            ASSERT_EQ(desktop->messages.size(), 1);
            EXPECT_EQ(desktop->messages[0].prompt, c.message);
            EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
            EXPECT_EQ(desktop->messages[0].title, gSysTitle);
            EXPECT_EQ(shownIds(picker), before);
            EXPECT_EQ(picker.TreeView1->selectedKey(), u"Child2"_s);
        }
        // Only a column of the table and a listed operator reach the statement.
        const QStringList columns = picker.List1, operators = picker.List2;
        for (const auto &[column, op] : {std::pair {u"XMMC=XMMC or XMMC"_s, u" like "_s},
                 std::pair {u"XMMC"_s, u" like ? or 1=1 or XMMC like "_s}}) {
            desktop->messages.clear();
            picker.List1 = columns;
            picker.List2 = operators;
            picker.List1[1] = column;
            picker.List2[0] = op;
            search(picker, u"项目名称"_s, u"包含"_s, u"桥"_s);
            ASSERT_EQ(desktop->messages.size(), 1);
            EXPECT_EQ(desktop->messages[0].prompt, u"查询字段无效。"_s);
            EXPECT_EQ(shownIds(picker), before);
        }
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);
}

// Child1 stands for categories 1, 2 and 3: P6 and P4 lie in 1, P1 in 2 and P2 in 3, while P3 in 4
// is left out. Root comes last, after the narrower lists, to show that it brings back all projects
// in use.
TEST_F(DataIndexTest, ACategoryListsItsRowsAndThoseOfEveryCategoryBelowIt)
{
    struct Case {
        QString node;
        QStringList rows;
    } cases[] = {
        {u"Child1"_s, {u"P6"_s, u"P4"_s, u"P2"_s, u"P1"_s}},
        {u"Child2"_s, {u"P2"_s, u"P1"_s}},
        {u"Child3"_s, {u"P2"_s}},
        {u"Child4"_s, {u"P3"_s}},
        {u"Root"_s, {u"P6"_s, u"P4"_s, u"P3"_s, u"P2"_s, u"P1"_s}},
    };
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.node.toStdString());
            clickNode(picker.TreeView1, c.node);
            EXPECT_EQ(shownIds(picker), ids(c.rows));
        }
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);

    // The operator's row-visibility condition holds in every load.
    gProjectScope = {u"T_Project.ADDREN=?"_s, {u"clerk"_s}};
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        EXPECT_EQ(shownIds(picker), ids({u"P6"_s, u"P3"_s, u"P1"_s}));
        clickNode(picker.TreeView1, u"Child1"_s);
        EXPECT_EQ(shownIds(picker), ids({u"P6"_s, u"P1"_s}));
        search(picker, u"工程投资"_s, u"大于"_s, u"0"_s);
        EXPECT_EQ(shownIds(picker), ids({u"P6"_s, u"P3"_s, u"P1"_s}));
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

TEST_F(DataIndexTest, GoodsOnThisContractKeepToTheContractInEveryLoadAndOfferNoAdding)
{
    // G23 belongs to the contract but is stopped, and it shares category 4 with G3 of the other
    // contract, so the empty grid under Child4 covers both exclusions at once.
    for (const char16_t *g : {u"G2", u"G5", u"G23"})
        add(u"T_ContractShop"_s,
            {{u"Contract_ID"_s, 7}, {u"Shop_ID"_s, id[QString::fromUtf16(g)]}});
    add(u"T_ContractShop"_s, {{u"Contract_ID"_s, 8}, {u"Shop_ID"_s, id[u"G3"_s]}});
    SeamGuard seam;
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        EXPECT_EQ(shownIds(picker), ids({u"G5"_s, u"G2"_s}));
        // G2 and G5 sit in categories 3 and 2; G3 (another contract's) in 4.
        clickNode(picker.TreeView1, u"Child3"_s);
        EXPECT_EQ(shownIds(picker), ids({u"G2"_s}));
        clickNode(picker.TreeView1, u"Child4"_s);
        EXPECT_EQ(shownIds(picker), QList<qint64>());
        search(picker, u"货品名称"_s, u"包含"_s, u"货品"_s);
        EXPECT_EQ(shownIds(picker), ids({u"G5"_s, u"G2"_s}));
        search(picker, u"编号"_s, u"等于"_s, u"H-3"_s);
        EXPECT_EQ(shownIds(picker), QList<qint64>());
        picker.Command4_Click();
        EXPECT_EQ(shownIds(picker), ids({u"G5"_s, u"G2"_s}));
        // The button is hidden for this kind and cannot be clicked, so its handler is called
        // directly. It must not ask the Seam for a new record, which the empty newRecords confirms
        // after the picker has closed.
        picker.Command2_Click();
        EXPECT_FALSE(picker.Command2->isVisible());
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 5, 7);
    EXPECT_TRUE(seam->newRecords.isEmpty());
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

TEST_F(DataIndexTest, AddingARecordNeedsItsPermission)
{
    // UserQX lists permission numbers with a comma before and after each one. The clerk's 13 opens
    // none of the four kinds, while the keeper's 19, 41 and 53 open them all; kinds 2 and 3 lead
    // to the same customer dialog.
    add(u"T_User"_s, {{u"Zh"_s, u"clerk"_s}, {u"UserQX"_s, u",13,"_s}});
    add(u"T_User"_s, {{u"Zh"_s, u"keeper"_s}, {u"UserQX"_s, u",19,41,53,"_s}});
    struct Case {
        int kind;
        QString account, opened;
    } cases[] = {
        {1, u"clerk"_s, QString()},
        {2, u"clerk"_s, QString()},
        {3, u"clerk"_s, QString()},
        {4, u"clerk"_s, QString()},
        {1, u"keeper"_s, u"project"_s},
        {2, u"keeper"_s, u"customer"_s},
        {3, u"keeper"_s, u"customer"_s},
        {4, u"keeper"_s, u"goods"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(QString::number(c.kind) + c.account).toStdString());
        SeamGuard seam;
        gUserAccount = c.account;
        desktop->messages.clear();
        whileShown<frmDataIndex>([&](frmDataIndex &picker) {
            QTest::mouseClick(picker.Command2, Qt::LeftButton);
            EXPECT_TRUE(picker.isVisible());
            picker.reject();
        });
        frmDataIndex::Pick(nullptr, c.kind);
        if (c.opened.isEmpty()) {
            ASSERT_EQ(desktop->messages.size(), 1);
            EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
            EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
            EXPECT_EQ(desktop->messages[0].title, gSysTitle);
            EXPECT_TRUE(seam->newRecords.isEmpty());
        } else {
            EXPECT_TRUE(desktop->messages.isEmpty());
            EXPECT_EQ(seam->newRecords, QStringList {c.opened});
        }
    }
}

// The project dialog as the picker's 增加 opens it: it saves a new project
// in the category chosen in the picker and reloads the picker.
class SavingSeam : public QuietSeam {
public:
    // Runs inside the click on 增加, while the picker is still open, which is why Current() can find
    // it. The category comes from the node chosen in the tree, so a search made in between does
    // not change it.
    void newProject() override
    {
        frmDataIndex *picker = frmDataIndex::Current();
        ASSERT_NE(picker, nullptr);
        classId = picker->SelectedClassID();
        added = add(u"T_Project"_s, {{u"XMMC"_s, u"新项目"_s}, {u"ClassID"_s, classId}});
        picker->Command4_Click();
    }
    qint32 classId = -1;
    qint64 added = 0;
};

TEST_F(DataIndexTest, AfterANewRecordIsSavedThePickerShowsTheDefaultListAgain)
{
    gIsManager = true;
    // Seam::install takes the object over and hands back the one before it, so a plain pointer is
    // kept for reading the results later.
    auto owned = std::make_unique<SavingSeam>();
    SavingSeam *seam = owned.get();
    std::unique_ptr<Seam> previous = Seam::install(std::move(owned));
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        clickNode(picker.TreeView1, u"Child4"_s);
        search(picker, u"项目名称"_s, u"包含"_s, u"桥"_s);
        ASSERT_EQ(shownIds(picker), ids({u"P2"_s}));
        QTest::mouseClick(picker.Command2, Qt::LeftButton);
        // The new row leads and the five projects in use follow: neither the search for 桥 nor
        // category 4 narrows the list any more, although the node stays selected.
        EXPECT_EQ(shownIds(picker),
            (QList<qint64> {seam->added} + ids({u"P6"_s, u"P4"_s, u"P3"_s, u"P2"_s, u"P1"_s})));
        EXPECT_EQ(picker.TreeView1->selectedKey(), u"Child4"_s);
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);
    // Holding the returned object keeps the SavingSeam alive; if the result were dropped, it would
    // be destroyed here and seam would dangle in the next line.
    const std::unique_ptr<Seam> used = Seam::install(std::move(previous));
    EXPECT_EQ(seam->classId, 4);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

// A dialog of the kind that opens the record picker: every box a kind writes.
class Caller : public QWidget {
public:
    Caller()
    {
        for (const char16_t *name :
            {u"Text3", u"Text4", u"Text5", u"Text6", u"Text8", u"Text12", u"Text16"}) {
            auto *box = new QLineEdit(u"old "_s + QString::fromUtf16(name), this);
            box->setObjectName(QString::fromUtf16(name));
            box->setProperty("Tag", u"old tag"_s);
        }
    }
    // Puts the texts and Tags of all boxes into one map, under names such as Text8 and Text8.Tag,
    // so a single comparison also catches a write to a box that should be left alone.
    QMap<QString, QString> state() const
    {
        QMap<QString, QString> out;
        for (const QLineEdit *b : findChildren<QLineEdit *>()) {
            out[b->objectName()] = b->text();
            out[b->objectName() + u".Tag"_s] = b->property("Tag").toString();
        }
        return out;
    }
};

TEST_F(DataIndexTest, APickWritesTheRowIntoTheCallersBoxes)
{
    // Kinds 1 to 3 write one text, into Text8, Text16 or Text12. Kinds 4 and 5 fill five boxes,
    // the price with two decimals: 1234.5 + 22 becomes 1256.50 for G22.
    struct Case {
        int kind;
        QString row; // picked by double-click when the name is read afresh, else by 确定
        bool byDoubleClick;
        QMap<QString, QString> written;
    } cases[] = {
        {1, u"P2"_s, true, {{u"Text8"_s, u"改名桥梁"_s}}},
        {2, u"C1"_s, false, {{u"Text16"_s, u"甲公司"_s}}},
        {3, u"C2"_s, true, {{u"Text12"_s, u"乙公司"_s}}},
        {4, u"G22"_s, false,
            {{u"Text8"_s, u"H-22"_s}, {u"Text3"_s, u"货品22"_s}, {u"Text4"_s, u"规格22"_s},
                {u"Text5"_s, u"台"_s}, {u"Text6"_s, u"1256.50"_s}}},
        {5, u"G2"_s, true,
            {{u"Text8"_s, u"H-2"_s}, {u"Text3"_s, u"货品2"_s}, {u"Text4"_s, u"规格2"_s},
                {u"Text5"_s, u"台"_s}, {u"Text6"_s, u"1236.50"_s}}},
    };
    add(u"T_ContractShop"_s, {{u"Contract_ID"_s, 7}, {u"Shop_ID"_s, id[u"G2"_s]}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Caller caller;
        // Starts from the untouched boxes and lays over them what the pick should write. The
        // record's id goes into the Tag of one box: Text16 for kind 2, Text12 for kind 3 and Text8
        // for the others.
        QMap<QString, QString> expected = caller.state();
        for (auto it = c.written.cbegin(); it != c.written.cend(); ++it)
            expected[it.key()] = it.value();
        expected[(c.kind == 2          ? u"Text16"_s
                         : c.kind == 3 ? u"Text12"_s
                                       : u"Text8"_s)
            + u".Tag"_s]
            = QString::number(id[c.row]);
        whileShown<frmDataIndex>([&](frmDataIndex &picker) {
            // The name is read when the row is picked, not when it was listed.
            gConn.execute(
                u"UPDATE T_Project SET XMMC=? WHERE ID=?"_s, {u"改名桥梁"_s, id[u"P2"_s]});
            // indexOf counts from 0 below the single fixed row, so 1 is added to get the grid row.
            // A record that is not listed gives -1 and hence 0, which the next check catches.
            const int row = int(shownIds(picker).indexOf(id[c.row])) + 1;
            ASSERT_GT(row, 0);
            if (c.byDoubleClick) {
                doubleClickRow(picker, row);
            } else {
                picker.VSFlexGroup1->FlexGrid()->setRow(row);
                QTest::mouseClick(picker.Command5, Qt::LeftButton);
            }
            EXPECT_FALSE(picker.isVisible());
        });
        EXPECT_TRUE(frmDataIndex::PickInto(&caller, c.kind, 7));
        EXPECT_EQ(caller.state(), expected);
    }
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

TEST_F(DataIndexTest, NothingIsPickedFromAnEmptyGridAndAGoneRowKeepsTheCallersName)
{
    Caller caller;
    const QMap<QString, QString> before = caller.state();
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        search(picker, u"项目名称"_s, u"等于"_s, u"没有"_s);
        // One row is the header alone, so neither the double-click nor 确定 has a record to take,
        // and the picker stays open.
        ASSERT_EQ(picker.VSFlexGroup1->FlexGrid()->Rows(), 1);
        QTest::mouseDClick(
            picker.VSFlexGroup1->FlexGrid()->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
        QTest::mouseClick(picker.Command5, Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        // A row without id is no record either.
        picker.Command4_Click();
        // After the reload row 1 is P6. Its id is overwritten with a blank to get a row that can
        // be chosen but names no record.
        picker.VSFlexGroup1->FlexGrid()->setTextMatrix(1, 0, u" "_s);
        picker.VSFlexGroup1->FlexGrid()->setRow(1);
        QTest::mouseClick(picker.Command5, Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(picker.Command3, Qt::LeftButton);
    });
    EXPECT_FALSE(frmDataIndex::PickInto(&caller, 1));
    EXPECT_EQ(caller.state(), before);

    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        // P6 is deleted after it was listed, so row 1 still shows it. The pick still succeeds and
        // writes the id into Text8.Tag, but there is no name left to read and Text8 keeps its old
        // text.
        gConn.execute(u"DELETE FROM T_Project WHERE ID=?"_s, {id[u"P6"_s]});
        doubleClickRow(picker, 1);
    });
    EXPECT_TRUE(frmDataIndex::PickInto(&caller, 1));
    QMap<QString, QString> expected = before;
    expected[u"Text8.Tag"_s] = QString::number(id[u"P6"_s]);
    EXPECT_EQ(caller.state(), expected);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

TEST_F(DataIndexTest, AFailingDatabaseGivesOneMessageAndThePickerGoesOn)
{
    // The category table is gone before the picker opens, so Pick reports the failure, shows no
    // dialog and returns false.
    gConn.execute(u"DROP TABLE T_CustomerKind"_s);
    EXPECT_FALSE(frmDataIndex::Pick(nullptr, 2));
    expectOneFailure();
    EXPECT_TRUE(desktop->modalsShown.isEmpty());

    Caller caller;
    const QMap<QString, QString> before = caller.state();
    // Here the table disappears while the picker is open. Double-click, search, category and
    // reload each report one failure and leave the dialog in use, so the four steps can follow one
    // another in one picker.
    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        gConn.execute(u"DROP TABLE T_Project"_s);
        doubleClickRow(picker, 1);
        expectOneFailure();
        EXPECT_TRUE(picker.isVisible());
        search(picker, u"项目名称"_s, u"包含"_s, u"桥"_s);
        expectOneFailure();
        clickNode(picker.TreeView1, u"Child2"_s);
        expectOneFailure();
        picker.Command4_Click();
        expectOneFailure();
        QTest::mouseClick(picker.Command3, Qt::LeftButton);
    });
    EXPECT_FALSE(frmDataIndex::PickInto(&caller, 1));
    EXPECT_EQ(caller.state(), before);
}

} // namespace
