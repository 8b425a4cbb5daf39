/*
 * Checks how a user's rights become row filters and yes-or-no permission answers, by running them
 * against a real scratch database. Department trees and rows go in through gConn, BuildScopes
 * turns manager flag, department id and account into three SqlFilter values, and the tests compare
 * both the clause text and the rows it selects. GetChildIDs is tested on its own, since the
 * department filter depends on its subtree list. HasPurview also reads the global gIsManager, so
 * those tests set it before each group of calls. A Workstation must exist first, because it
 * supplies the open connection.
 */
#include "core/common/Purview.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The id is given explicitly so that a test can predict the subtree lists; up is 0 for a
// department at the top.
void addDept(int id, int up)
{
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s},
        {id, up, QString(u"部门"_s + QString::number(id))});
}

// Bh of the contracts the filter lets through, in id order.
QStringList visibleContracts(const SqlFilter &scope)
{
    QStringList out;
    // Clause and binds must travel together: a filter by account has a ? that only its own binds
    // fill.
    QSqlQuery q = gConn.query(
        u"SELECT Bh FROM T_Contract"_s + scope.whereClause() + u" ORDER BY ID"_s, scope.binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TEST(ScopeTest, TheThreeFormsAgainstTheDatabase)
{
    Workstation ws;
    // Department 5 holds 7, which holds 9, so choosing 5 must reach two levels down to 9.
    // Department 6 stands apart.
    addDept(5, 0);
    addDept(7, 5);
    addDept(9, 7);
    addDept(6, 0);
    const struct {
        const char16_t *bh;
        int dept, classId;
        const char16_t *addren;
    } rows[] = {
        {u"A", 5, 4, u"li4"}, {u"B", 9, 4, u"wang5"}, {u"C", 6, 4, u"li4"}, {u"D", 6, 0, u"zhao6"}};
    for (const auto &r : rows)
        gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"SSBM"_s, u"ClassID"_s, u"ADDREN"_s},
            {QString::fromUtf16(r.bh), r.dept, r.classId, QString::fromUtf16(r.addren)});

    // The manager flag wins over any department, and -1 lifts the limit for an ordinary user. 0
    // means own rows only, and a positive id means that department's subtree plus category 0. For
    // 5, A (department 5) and B (9) match by department and D by its category 0, while C
    // (department 6, category 4) stays out.
    const struct Case {
        bool manager;
        QString bmId;
        QString contract, project, customer;
        QVariantList binds;
        QStringList visible;
    } cases[] = {
        {true, u"0"_s, u" 1=1"_s, u" 1=1"_s, u" 1=1"_s, {}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {true, u"5"_s, u" 1=1"_s, u" 1=1"_s, u" 1=1"_s, {}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {false, u"-1"_s, u" 1=1"_s, u" 1=1"_s, u" 1=1"_s, {}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {false, u"0"_s, u"T_Contract.ADDREN=?"_s, u"T_Project.ADDREN=?"_s, u"T_Customer.ADDREN=?"_s,
            {u"li4"_s}, {u"A"_s, u"C"_s}},
        {false, u"5"_s, u"T_Contract.SSBM in(5,7,9) or T_Contract.ClassID=0"_s,
            u"T_Project.SSBM in(5,7,9) or T_Project.ClassID=0"_s,
            u"T_Customer.SSBM in(5,7,9) or T_Customer.ClassID=0"_s, {}, {u"A"_s, u"B"_s, u"D"_s}},
        {false, u"6"_s, u"T_Contract.SSBM in(6) or T_Contract.ClassID=0"_s,
            u"T_Project.SSBM in(6) or T_Project.ClassID=0"_s,
            u"T_Customer.SSBM in(6) or T_Customer.ClassID=0"_s, {}, {u"C"_s, u"D"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bmId.toStdString());
        const auto s = Pub_Common::BuildScopes(c.manager, c.bmId, u"li4"_s);
        EXPECT_EQ(s.contract.clause, c.contract);
        EXPECT_EQ(s.project.clause, c.project);
        EXPECT_EQ(s.customer.clause, c.customer);
        // The three filters differ only in the table they name, so they carry the same binds: the
        // account for own rows, none otherwise.
        for (const SqlFilter *f : {&s.contract, &s.project, &s.customer})
            EXPECT_EQ(f->binds, c.binds);
        EXPECT_EQ(visibleContracts(s.contract), c.visible);
    }
}

TEST(ScopeTest, AnyAccountSeesExactlyItsOwnRows)
{
    Workstation ws;
    // The quotes matter: pasted into the SQL text, O'Brien would break the statement and the third
    // account would turn the condition into one that is true for every row.
    const QString accounts[] = {u"li4"_s, u"O'Brien"_s, u"x' or '1'='1"_s, u"张三"_s};
    for (const QString &account : accounts) {
        // Each row's name equals its owner's account, so the expected result for an account is
        // simply a list holding that account.
        gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"ADDREN"_s}, {account, account});
        gConn.insert(u"T_Project"_s, {u"XMMC"_s, u"ADDREN"_s}, {account, account});
        gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"AddRen"_s}, {account, account});
    }
    for (const QString &account : accounts) {
        SCOPED_TRACE(account.toStdString());
        const auto s = Pub_Common::BuildScopes(false, u"0"_s, account);
        const struct {
            const char16_t *select;
            const SqlFilter &scope;
        } tables[] = {{u"SELECT Bh FROM T_Contract", s.contract},
            {u"SELECT XMMC FROM T_Project", s.project},
            {u"SELECT Customer_Name FROM T_Customer", s.customer}};
        for (const auto &t : tables) {
            // The account may reach the database only as a bound value, so its text must not
            // appear in the clause.
            EXPECT_FALSE(t.scope.clause.contains(account));
            QStringList seen;
            QSqlQuery q
                = gConn.query(QString::fromUtf16(t.select) + t.scope.whereClause(), t.scope.binds);
            while (q.next())
                seen << q.value(0).toString();
            EXPECT_EQ(seen, QStringList {account});
        }
    }
}

TEST(ScopeTest, DepartmentConditionWorksInsideAQueryAndInJoins)
{
    Workstation ws;
    addDept(5, 0);
    addDept(7, 5);
    addDept(8, 0);
    // The number is built from both arguments, so category 4 in department 5 becomes HT45. XmID is
    // 1 throughout, to join with the one project added below.
    auto contract = [](int classId, int dept) {
        gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"ClassID"_s, u"SSBM"_s, u"XmID"_s},
            {QString(u"HT"_s + QString::number(classId * 10 + dept)), classId, dept, 1});
    };
    contract(4, 5);
    contract(4, 7);
    contract(4, 8);
    contract(0, 8);
    contract(3, 5);
    // The project has its own ClassID and SSBM, which would make unqualified names ambiguous in
    // the join. Its values, 2 and 8, match neither part of the condition. Of the five contracts
    // only category 4 in department 8 is dropped, hence 4 joined rows.
    gConn.insert(u"T_Project"_s, {u"XMMC"_s, u"ClassID"_s, u"SSBM"_s}, {u"P"_s, 2, 8});
    const SqlFilter scope = Pub_Common::BuildScopes(false, u"5"_s, u"x"_s).contract;

    // Limited to category 4: only its rows in departments 5 and 7; category 0 does not leak in.
    const SqlFilter category4 = SqlFilter {u"ClassID=?"_s, {4}} && scope;
    // Joining two conditions has to keep the department filter's "or" in brackets. Without them
    // the contract of category 0 in department 8 would be counted too, giving 3 instead of 2.
    EXPECT_EQ(
        gConn
            .scalar(u"SELECT count(*) FROM T_Contract"_s + category4.whereClause(), category4.binds)
            .toInt(),
        2);
    // Joined with a table that also has ClassID: the condition still names its own.
    EXPECT_EQ(
        gConn
            .scalar(
                u"SELECT count(*) FROM T_Contract JOIN T_Project ON T_Project.ID=T_Contract.XmID"_s
                    + scope.whereClause(),
                scope.binds)
            .toInt(),
        4);
}

TEST(ChildIDsTest, DepthFirstAndSafeFromCycles)
{
    Workstation ws;
    addDept(2, 0);
    addDept(5, 2);
    addDept(7, 5);
    addDept(6, 2);
    addDept(9, 0);
    addDept(11, 9);
    // Depth first puts 7, the child of 5, before 5's sibling 6; level by level would give 5,6,7.
    // The starting id itself is not part of the list.
    EXPECT_EQ(Pub_Common::GetChildIDs(2, u"T_PactDeptKind"_s), u"5,7,6"_s);
    EXPECT_EQ(Pub_Common::GetChildIDs(9, u"T_PactDeptKind"_s), u"11"_s);
    // A leaf and an id that does not exist both give an empty text, not an error.
    EXPECT_EQ(Pub_Common::GetChildIDs(7, u"T_PactDeptKind"_s), u""_s);
    EXPECT_EQ(Pub_Common::GetChildIDs(404, u"T_PactDeptKind"_s), u""_s);

    // 20 -> 21 -> 22 -> 20, and 23 its own parent.
    addDept(20, 22);
    addDept(21, 20);
    addDept(22, 21);
    addDept(23, 23);
    // Coming back to 20 ends the walk, and the starting id stays out of the list even though the
    // cycle makes it its own descendant.
    EXPECT_EQ(Pub_Common::GetChildIDs(20, u"T_PactDeptKind"_s), u"21,22"_s);
    EXPECT_EQ(Pub_Common::GetChildIDs(23, u"T_PactDeptKind"_s), u""_s);
    // T_Contract has no UpID column to follow, and the call has to throw instead of returning an
    // empty list.
    EXPECT_THROW(Pub_Common::GetChildIDs(1, u"T_Contract"_s), DbError);
}

TEST(HasPurviewTest, GrantsOnlyTheListedIds)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // The granted id stands between commas. Asking for 1 and 3 below shows that whole ids are
    // compared, since both are digits of 13.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s, u"IsManager"_s}, {u"li4"_s, u",13,"_s, 0});
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"IsManager"_s}, {u"wang5"_s, 0});
    // HasPurview answers yes for a manager before looking at the list, so the flag must be off for
    // UserQX to count.
    gIsManager = false;
    EXPECT_TRUE(Pub_Common::HasPurview(u"li4"_s, 13));
    EXPECT_FALSE(Pub_Common::HasPurview(u"li4"_s, 1));
    EXPECT_FALSE(Pub_Common::HasPurview(u"li4"_s, 3));
    EXPECT_FALSE(Pub_Common::HasPurview(u"wang5"_s, 13)); // NULL UserQX grants nothing
    EXPECT_TRUE(desktop->endedWith.isEmpty());
}

TEST(HasPurviewTest, ManagerNeedsNoDatabaseAndDeletedAccountEndsTheProgram)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"li4"_s, u",18,"_s});
    gConn.execute(u"DELETE FROM T_User WHERE Zh=?"_s, {u"li4"_s});

    gIsManager = true;
    // With the connection closed, a yes can only come from the flag, without reading T_User.
    gConn.close();
    EXPECT_TRUE(Pub_Common::HasPurview(u"Admin"_s, 97));

    ws.openConnection();
    gIsManager = false;
    // The account no longer has a row, so the call ends the program instead of returning false.
    // The test sees this as an exception, with a single 0 recorded and no message shown.
    EXPECT_THROW(Pub_Common::HasPurview(u"li4"_s, 18), ProgramEnded);
    EXPECT_EQ(desktop->endedWith, QList<int> {0});
    EXPECT_TRUE(desktop->messages.isEmpty());
}

} // namespace
