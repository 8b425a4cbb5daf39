#pragma once
// Fixtures of the project and goods list tests: a workstation with a small
// set of categories, departments, projects, goods, customers and contracts,
// an operator whose rights and scope each test chooses, and the main
// window's seam with a chosen node selected in each tree.
#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "core/common/Purview.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/RecordingSeam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

// Readable texts in the failure reports.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(u" | "_s).toStdString() << ']';
}

class NodeSeam : public RecordingSeam {
public:
    QString selectedNodeKey(int tree) const override { return keys.at(tree); }
    std::array<QString, 6> keys {u"Root"_s, u"Root"_s, u"Root"_s, u"Root"_s, {}, {}};
};

class MasterFixture : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    NodeSeam *seam;
    std::unique_ptr<Seam> previousSeam;
    QTemporaryDir sources;

    MasterFixture()
    {
        auto s = std::make_unique<NodeSeam>();
        seam = s.get();
        previousSeam = Seam::install(std::move(s));
        gSysTitle = QString::fromUtf16(SysTitleText);
        AppFolder::ensureWorkFolders();
        Mod_Main::SeedNumberingRows();
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s, u"IsUse"_s, u"BmID"_s},
            {u"li"_s, u","_s, 0, u"-1"_s});
        login(Scope::Manager);
        gProjectPage = gShopPage = gContractPage = gCustomerPage = 1;
        gProjectFilter = gShopFilter = gContractFilter = gCustomerFilter = {};
    }
    ~MasterFixture() override { Seam::install(std::move(previousSeam)); }

    enum class Scope { Manager, OwnRows, Department5 };
    static void login(Scope scope)
    {
        gUserAccount = u"li"_s;
        gIsManager = scope == Scope::Manager;
        const QString bm = scope == Scope::OwnRows ? u"0"_s
            : scope == Scope::Department5          ? u"5"_s
                                                   : u"-1"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(gIsManager, bm, gUserAccount));
    }
    // The operator is no manager and holds exactly these permission items.
    static void grantOnly(const QString &rights)
    {
        gIsManager = false;
        gConn.execute(u"UPDATE T_User SET UserQX=? WHERE Zh=?"_s, {rights, u"li"_s});
    }

    // Categories: projects 1 市政 > 2 道路, 3 房建; goods 31 钢材 > 32 型钢, 33 水泥.
    // Departments 5 > 7, 8.
    static void addCategories()
    {
        for (const auto &[table, id, up, mc, code] :
            {std::tuple {u"T_ProjectKind"_s, 1, 0, u"市政"_s, u"SZ"_s},
                {u"T_ProjectKind"_s, 2, 1, u"道路"_s, u"DL"_s},
                {u"T_ProjectKind"_s, 3, 0, u"房建"_s, u"FJ"_s},
                {u"T_ShopKind"_s, 31, 0, u"钢材"_s, u"GC"_s},
                {u"T_ShopKind"_s, 32, 31, u"型钢"_s, u"XG"_s},
                {u"T_ShopKind"_s, 33, 0, u"水泥"_s, u"SN"_s},
                {u"T_PactDeptKind"_s, 5, 0, u"工程部"_s, u""_s},
                {u"T_PactDeptKind"_s, 7, 5, u"一分部"_s, u""_s},
                {u"T_PactDeptKind"_s, 8, 0, u"财务部"_s, u""_s}})
            gConn.insert(table, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s}, {id, up, mc, code});
    }

    static void addProject(int id, const QString &bh, const QString &name, int classId, int ssbm,
        int isuse = 0, const QString &addren = u"li"_s)
    {
        gConn.insert(u"T_Project"_s,
            {u"ID"_s, u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"SSBM"_s, u"ISUSE"_s, u"ADDREN"_s,
                u"GUID"_s, u"GCTZ"_s},
            {id, bh, name, classId, ssbm, isuse, addren, u"P%1"_s.arg(id), 0});
    }
    static void addGoods(int id, const QString &bh, const QString &name, int classId, int isuse = 0,
        const QString &bz = QString())
    {
        gConn.insert(u"T_ShopList"_s,
            {u"ID"_s, u"Bh"_s, u"MC"_s, u"ClassID"_s, u"IsUse"_s, u"GUID"_s, u"Dj"_s, u"Bz"_s},
            {id, bh, name, classId, isuse, u"S%1"_s.arg(id), 1.5, bz});
    }
    static void addCustomer(int id, const QString &name, int ssbm)
    {
        gConn.insert(u"T_Customer"_s,
            {u"ID"_s, u"Customer_Name"_s, u"SSBM"_s, u"ClassID"_s, u"IsUse"_s, u"ADDREN"_s,
                u"GUID"_s},
            {id, name, ssbm, 1, 0, u"li"_s, u"K%1"_s.arg(id)});
    }
    static void addContract(int id, int project, int partyA, int partyB, int ssbm, int archived)
    {
        gConn.insert(u"T_Contract"_s,
            {u"ID"_s, u"Bh"_s, u"MC"_s, u"XmID"_s, u"JFKHID"_s, u"YFKHID"_s, u"SSBM"_s,
                u"ClassID"_s, u"ISGD"_s, u"ISSP"_s, u"ADDREN"_s, u"GUID"_s},
            {id, u"HT%1"_s.arg(id), u"合同%1"_s.arg(id), project, partyA, partyB, ssbm, 1, archived,
                archived, u"li"_s, u"C%1"_s.arg(id)});
    }
    static qint64 addLine(int contract, int goods)
    {
        return gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
            {contract, goods, 2, 3});
    }

    qint64 storeDocument(const QString &name, const QString &guid)
    {
        QFile f(sources.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("content of " + name.toUtf8());
        f.close();
        const auto parts = DocumentStore::SplitName(name);
        // Put in as a manager would, whatever the operator under test holds.
        const bool manager = std::exchange(gIsManager, true);
        const DocumentStore::StoreResult r = DocumentStore::StoreDocument(
            f.fileName(), {parts->fileName, parts->extName, u"li"_s, QDate(2024, 3, 5), 64, guid},
            44);
        gIsManager = manager;
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.id;
    }

    static qint64 count(const QString &sql, const QVariantList &binds = {})
    {
        return gConn.scalar(sql, binds).toLongLong();
    }
    static QSet<int> gridIds(const VSFlexGrid *grid, int column = 0)
    {
        QSet<int> ids;
        for (int r = 1; r < grid->Rows(); ++r)
            ids.insert(grid->TextMatrix(r, column).toInt());
        return ids;
    }
    QStringList prompts() const
    {
        QStringList list;
        for (const auto &m : desktop->messages)
            list << m.prompt;
        return list;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void clickButton(ToolBar *toolbar, const QString &key)
    {
        QTest::mouseClick(toolbar->widgetForAction(toolbar->button(key)), Qt::LeftButton);
    }
    // Clicks the grid row whose column 0 holds the id, as the operator would.
    static void clickRow(VSFlexGrid *grid, int id)
    {
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == id) {
                const QModelIndex index = grid->model()->index(r - grid->FixedRows(), 1);
                grid->scrollTo(index);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "row " << id << " is not listed";
    }
    // A list window made and shown as the main window shows it.
    template <class List> static List *showList(const QString &pageSize = u"20"_s)
    {
        auto *list = new List;
        list->resize(1200, 800);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        list->txtPageSize->setText(pageSize);
        return list;
    }
    // The main window's click on a node of a list's tree: every list starts
    // afresh, the list loads page 1 of the node and presses its first tab.
    template <class List> void clickNode(List *list, int tree, const QString &key, qint32 &page)
    {
        seam->keys[tree] = key;
        gProjectPage = gShopPage = 1;
        gProjectFilter = gShopFilter = {};
        list->LoadPage(NodeCondition(list->binding(), key), page);
        list->Toolbar2_ButtonClick(1);
    }

    // Each command is refused with the refusal alone without its permission
    // item, and goes past the test with it (a question is answered No).
    struct Guarded {
        const char16_t *key;
        const char16_t *right;
    };
    void expectGuarded(ToolBar *toolbar, std::initializer_list<Guarded> commands)
    {
        const QString refusal = QString::fromUtf16(Pub_Common::NoPurviewText);
        for (const Guarded &c : commands) {
            const QString key = QString::fromUtf16(c.key);
            grantOnly(u",1,2,3,"_s);
            desktop->messages.clear();
            desktop->modalsShown.clear();
            clickButton(toolbar, key);
            EXPECT_EQ(prompts(), QStringList {refusal}) << key.toStdString();
            EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical);
            EXPECT_TRUE(desktop->modalsShown.isEmpty());
            grantOnly(u","_s + QString::fromUtf16(c.right) + u","_s);
            desktop->messages.clear();
            desktop->answers.enqueue(vbNo);
            clickButton(toolbar, key);
            EXPECT_FALSE(prompts().contains(refusal)) << key.toStdString();
        }
    }

    static void setRule(const QString &ruleName, const QString &memo)
    {
        gConn.execute(u"UPDATE T_DataDictionary SET MemoValue=? WHERE MC=?"_s, {memo, ruleName});
    }
    // The numbers of the table's rows from the id on, in id order.
    static QStringList numbers(const QString &table, int fromId = 0)
    {
        QStringList list;
        QSqlQuery q
            = gConn.query(u"SELECT Bh FROM "_s + table + u" WHERE ID>=? ORDER BY ID"_s, {fromId});
        while (q.next())
            list << q.value(0).toString();
        return list;
    }

    // Shows the window and checks that every control lies inside it; with
    // ZENTARO_SHOTS naming a folder the window is saved there as a picture.
    static void look(QWidget &window, const QString &name)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect inside = window.rect();
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (!w->isVisible() || w->parentWidget() != &window)
                continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r))
                << name.toStdString() << " " << w->objectName().toStdString();
        }
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    }
    // Selects the rows of the ids from the first to the last, as a shift-click does.
    static void selectRows(VSFlexGrid *grid, int firstId, int lastId)
    {
        int first = -1, last = -1;
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == firstId)
                first = r;
            if (grid->TextMatrix(r, 0).toInt() == lastId)
                last = r;
        }
        ASSERT_GT(first, 0);
        ASSERT_GT(last, 0);
        grid->setRow(first);
        grid->setRowSel(last);
    }
};
