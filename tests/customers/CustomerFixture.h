/*
 * Gives the customer window tests a seeded database, an operator and a replaced main-window seam,
 * and drives the window through real mouse and key events. The constructor installs the recording
 * seam, resets the global page and filter, and inserts the lookup rows; a test then adds its own
 * records, calls open() and reads results back from the grids, the database, the seam or the
 * scripted desktop. Answers to dialogs have to be queued on the desktop before the click that
 * raises them. Teardown deletes the window first and puts the former seam back afterwards.
 */
#pragma once

#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "customers/frmCustomerList.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The main window's seam with a chosen node of the customer tree selected;
// it records the import and column settings it is asked for.
class CustomerSeam : public QuietSeam {
public:
    // Answers for tree 2 alone; a query about another tree gets an empty key, whatever the test
    // has chosen.
    QString selectedNodeKey(int tree) const override { return tree == 2 ? key : QString(); }
    void openDataInput(int kind) override { dataInputs << kind; }
    void openColumnSettings(const QString &table) override { columnSettings << table; }
    QString key = u"Root"_s;
    QList<int> dataInputs;
    QStringList columnSettings;
};

// A workstation with customer categories 1 > 2 and 3, departments 5 > 7 and
// 8, the customer types 20 and 21 under dictionary row 2, and the operator
// logged in as a manager.
class CustomerFixture : public ::testing::Test {
protected:
    // Declared ahead of the other members, so it is constructed before them and destroyed after
    // them.
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // Not owned: the object belongs to whatever Seam::install keeps, and this pointer is for
    // setting the key and reading the records while it is installed.
    CustomerSeam *seam;
    std::unique_ptr<Seam> previousSeam;
    frmCustomerList *window = nullptr;

    CustomerFixture()
    {
        auto s = std::make_unique<CustomerSeam>();
        // Taken before the move, because the unique_ptr is empty afterwards.
        seam = s.get();
        previousSeam = Seam::install(std::move(s));
        gSysTitle = QString::fromUtf16(SysTitleText);
        logIn(true, u"-1"_s, u"Admin"_s);
        // The page and the filter are globals that outlive a window, so values left by an earlier
        // test would otherwise steer this one.
        gCustomerPage = 1;
        gCustomerFilter = {};
        // UpID names the parent row and 0 marks a top-level one: category 2 hangs under 1, while 1
        // and 3 are roots.
        for (const auto &[id, up, mc] :
            {std::tuple {1, 0, u"国内"_s}, {2, 1, u"华东"_s}, {3, 0, u"国外"_s}})
            gConn.insert(u"T_CustomerKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        for (const auto &[id, up, mc] :
            {std::tuple {5, 0, u"销售部"_s}, {7, 5, u"华东区"_s}, {8, 0, u"采购部"_s}})
            gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        for (const auto &[id, mc] : {std::pair {20, u"客户"_s}, {21, u"供应商"_s}})
            gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 2, mc});
    }
    ~CustomerFixture() override
    {
        // The window goes while the test's seam and the scripted desktop still exist, so its
        // destructor never meets the former seam. Deleting null is harmless when a test never
        // called open().
        delete window;
        Seam::install(std::move(previousSeam));
    }

    // The scopes are rebuilt from the same three values as the globals. Setting the globals alone
    // would leave the previous operator's row scopes in force.
    static void logIn(bool manager, const QString &dept, const QString &account)
    {
        gIsManager = manager;
        gUserAccount = account;
        gUserDeptID = dept;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(manager, dept, account));
    }

    // An operator who holds exactly the permission items given.
    static void logInClerk(const QList<int> &items, const QString &dept = u"-1"_s)
    {
        // Every item ends up between two commas: {16, 19} gives ",16,19," and an empty list gives
        // just ",".
        QString rights = u","_s;
        for (int item : items)
            rights += QString::number(item) + u',';
        // Removing the earlier row first lets one test log the clerk in repeatedly with different
        // rights.
        gConn.execute(u"DELETE FROM T_User WHERE Zh=?"_s, {u"clerk"_s});
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"Xm"_s, u"BmID"_s, u"UserQX"_s},
            {u"clerk"_s, u"小李"_s, dept, rights});
        logIn(false, dept, u"clerk"_s);
    }

    // By default the customer is in category 1, department 5 and in use, since IsUse 0 means in
    // use and 1 out of use. The GUID is "G-" plus the name, so documents are attached by that text
    // and customers need distinct names to have distinct GUIDs.
    static qint64 addCustomer(const QString &name, int classId = 1, int ssbm = 5, int isUse = 0,
        const QString &addren = u"Admin"_s, const QString &jc = QString())
    {
        return gConn.insert(u"T_Customer"_s,
            {u"Customer_Name"_s, u"Customer_JC"_s, u"ClassID"_s, u"SSBM"_s, u"CustomerXZ"_s,
                u"IsUse"_s, u"AddRen"_s, u"GUID"_s},
            {name, jc, classId, ssbm, 20, isUse, addren, QString(u"G-"_s + name)});
    }

    // A party of 0 stands for no customer on that side, and isgd 1 makes the contract an archived
    // one.
    static qint64 addContract(const QString &bh, qint64 partyA, qint64 partyB, int isgd = 0,
        qint64 project = 0, int ssbm = 5)
    {
        return gConn.insert(u"T_Contract"_s,
            {u"Bh"_s, u"MC"_s, u"JFKHID"_s, u"YFKHID"_s, u"ISGD"_s, u"XmID"_s, u"SSBM"_s,
                u"ClassID"_s, u"ADDREN"_s, u"GUID"_s},
            {bh, QString(u"合同"_s + bh), partyA, partyB, isgd, project, ssbm, 1, u"Admin"_s,
                QString(u"C-"_s + bh)});
    }

    // Writes two rows joined by the file's ID; guid must equal the owner's GUID for the document
    // to show up under that customer.
    static qint64 addDocument(const QString &guid, const QString &name)
    {
        const qint64 file = gConn.insert(u"T_FileInfo"_s,
            {u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"GUID"_s, u"ClassID"_s},
            {name, u"txt"_s, 10, guid, 0});
        gConn.insert(u"T_FileData"_s, {u"FileID"_s, u"FileName"_s}, {file, name});
        return file;
    }

    static int count(const QString &sql, const QVariantList &binds = {})
    {
        return gConn.scalar(sql, binds).toInt();
    }

    // Loads no customers: the grid has only its header until the test refreshes, pages or
    // searches. Waiting for exposure comes before any simulated click, and the page size is set
    // explicitly so that page arithmetic is predictable. Call it once per test, as the destructor
    // deletes only the window stored last.
    frmCustomerList &open(const QString &pageSize = u"20"_s)
    {
        window = new frmCustomerList;
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->txtPageSize->setText(pageSize);
        return *window;
    }

    static QList<qint64> gridIds(const VSFlexGrid *grid)
    {
        // Row 0 is the header, so reading starts at 1; the order of the grid is kept, which lets
        // tests check sorting too.
        QList<qint64> ids;
        for (int r = 1; r < grid->Rows(); ++r)
            ids << grid->TextMatrix(r, 0).toLongLong();
        return ids;
    }

    static void clickButton(ToolBar *toolbar, const QString &key)
    {
        QTest::mouseClick(toolbar->widgetForAction(toolbar->button(key)), Qt::LeftButton);
    }

    // Clicks the grid row holding the record, as the operator would.
    static void clickRow(VSFlexGrid *grid, qint64 id)
    {
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toLongLong() == id) {
                // Grid rows count the fixed header and model rows do not: with one fixed row, grid
                // row 1 is model row 0. Scrolling has to precede visualRect, which gives the
                // position for the current scroll offset.
                const QModelIndex index = grid->model()->index(r - grid->FixedRows(), 1);
                grid->scrollTo(index);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "record " << id << " is not listed";
    }

    // Types the text key by key, Chinese characters too, as an input method would.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (QChar c : text) {
            // The character travels in the event's text, so no key code is needed for it.
            // sendEvent returns only after delivery, which is why the events can live on the
            // stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &release);
        }
    }

    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
};
