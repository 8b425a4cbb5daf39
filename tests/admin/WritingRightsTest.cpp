// The routines that write test the operator's item themselves, whoever calls
// them: called directly by an operator without the item they write nothing,
// and with the item alone they do their work.
#include "contracts/list/ContractDeliveriesTab.h"
#include "contracts/list/ContractListCommands.h"
#include "contracts/records/ContractRules.h"
#include "contracts/records/Deliveries.h"
#include "contracts/records/PaymentPlan.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "customers/CustomerCommands.h"
#include "documents/store/DocumentStore.h"
#include "projects/RecordListCommon.h"
#include "reports/ReportActions.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TableRows.h"
#include "tests/support/Workstation.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QDateTime Moment(QDate(2024, 3, 5), QTime(9, 30, 15));

// What a case acts on: an approved, completed contract with three plan lines
// (the last settled in full), a delivery with a goods line and a document; an
// unapproved contract; a customer with a contact record; an unused project.
struct Rows {
    // The ids stay 0 until the fixture's constructor has inserted the rows.
    qint64 contract = 0, draft = 0;
    qint64 line = 0, otherLine = 0, settledLine = 0;
    qint64 delivery = 0, document = 0;
    qint64 customer = 0, contact = 0, project = 0;
};

// The call takes the ids as an argument because the table of cases is built before a fixture has
// inserted any rows.
struct Case {
    const char *name;
    qint32 item;
    std::function<void(const Rows &)> call;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its reports instead of
// the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const PaymentPlan::PlanValues Plan {QDate(2024, 4, 1), 30000, QDate(2024, 5, 1), u"新计划"_s, u"li"_s};

// The same amount goes into both leading fields.
PaymentPlan::Settlement settlement(qint64 cents)
{
    return {cents, cents, QDate(2024, 3, 1), u"V9"_s, 118, u"结算"_s};
}

// An item number may occur more than once, because several routines can depend on one item: 65
// covers both ways of settling, 96 both ways of approving a plan line, and 35 both adding and
// deleting a contact.
const Case Cases[] = {
    {"archive", 14, [](const Rows &r) { ContractListCommands::ArchiveContracts({r.contract}); }},
    {"contract delete", 17, [](const Rows &r) { ContractListCommands::DeleteContracts({r.draft}); }},
    {"plan line add", 60,
        [](const Rows &r) { PaymentPlan::InsertPlanLine(r.contract, Plan, Moment); }},
    {"plan line change", 61,
        [](const Rows &r) { PaymentPlan::UpdatePlanLine(r.line, Plan, Moment); }},
    {"plan line delete", 62, [](const Rows &r) { PaymentPlan::DeleteLines({{r.line, false}}); }},
    {"plan line merge", 63,
        [](const Rows &r) {
            PaymentPlan::MergeLines({{r.line, false}, {r.otherLine, false}}, Moment);
        }},
    {"settlement", 65,
        [](const Rows &r) { PaymentPlan::SettlePlain(r.line, settlement(10000)); }},
    {"settlement with split", 65,
        [](const Rows &r) { PaymentPlan::SettleSplit(r.line, 10000, settlement(4000), Moment); }},
    {"plan line approval", 96,
        [](const Rows &r) { PaymentPlan::SetApproval(r.settledLine, true); }},
    {"plan line approval of the report window", 96,
        [](const Rows &r) {
            // The line is read first because the approval takes the line as it was read. A failed
            // assertion returns from this lambda only; the test itself goes on.
            ReportActions::PaymentLine line;
            ASSERT_TRUE(ReportActions::ReadPaymentLine(r.settledLine, &line));
            ReportActions::SetPaymentLineApproval(line, true);
        }},
    {"delivery approval", 100,
        [](const Rows &r) { Deliveries::SetDeliveryApproval({r.delivery, 0}, true); }},
    {"delivery delete", 92,
        [](const Rows &r) { ContractDeliveriesTab::DeleteDeliveries({r.delivery}); }},
    {"document delete", 84,
        [](const Rows &r) { DocumentStore::DeleteDocuments({r.document}, 84); }},
    {"document import", 82,
        [](const Rows &) {
            // A temporary file has a name only once it is open. It is closed before the import so
            // that its content is flushed, and it is removed when the lambda ends, after the
            // import has returned.
            QTemporaryFile file;
            ASSERT_TRUE(file.open());
            file.write("scanned page");
            file.close();
            DocumentStore::StoreDocument(file.fileName(),
                {u"扫描件"_s, u"pdf"_s, u"clerk"_s, QDate(2024, 3, 5), 68, u"GA"_s}, 82);
        }},
    {"customer add", 19,
        [](const Rows &) { CustomerCommands::AddCustomer({.name = u"新客商"_s}); }},
    {"customer change", 25,
        [](const Rows &r) { CustomerCommands::UpdateCustomer(r.customer, {.name = u"改名"_s}); }},
    {"customer delete", 20,
        [](const Rows &r) { CustomerCommands::DeleteCustomers({r.customer}); }},
    {"contact add", 35,
        [](const Rows &r) {
            CustomerCommands::AddContact(r.customer, {.content = u"来访"_s});
        }},
    {"contact delete", 35, [](const Rows &r) { CustomerCommands::DeleteContacts({r.contact}); }},
    {"project delete", 42,
        [](const Rows &r) { RecordList::DeleteUnused(u"T_Project"_s, {r.project}, u"1=0"_s, 42); }},
};

class WritingRightsFixture : public ::testing::Test {
protected:
    // Members are constructed in this order, before the constructor's body starts to insert rows.
    Workstation ws;
    ScriptedDesktopGuard desktop;
    Rows rows;

    WritingRightsFixture()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        // The contract must come before the plan lines, since line() reads rows.contract and would
        // otherwise attach them to id 0.
        rows.contract = contract(u"A"_s, 1, 115);
        rows.draft = contract(u"B"_s, 0, 116);
        rows.line = line(100);
        rows.otherLine = line(200);
        // The one line with a settled amount, equal to the amount due; the approval cases use it.
        rows.settledLine = line(50, 50);
        rows.delivery = gConn.insert(
            u"T_ContractFHXX"_s, {u"Contract_ID"_s, u"ISSP"_s}, {rows.contract, 0});
        gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s, u"SL"_s}, {1, rows.delivery, 3});
        rows.document = gConn.insert(
            u"T_FileInfo"_s, {u"FileName"_s, u"GUID"_s}, {u"合同原件"_s, u"GA"_s});
        gConn.insert(
            u"T_FileData"_s, {u"FileID"_s, u"FileName"_s}, {rows.document, u"合同原件0"_s});
        rows.customer = gConn.insert(
            u"T_Customer"_s, {u"Customer_Name"_s, u"GUID"_s}, {u"客商甲"_s, u"GC"_s});
        rows.contact = gConn.insert(
            u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s}, {rows.customer, u"电话"_s});
        rows.project
            = gConn.insert(u"T_Project"_s, {u"Bh"_s, u"XMMC"_s, u"GUID"_s}, {u"P1"_s, u"项目"_s, u"GP"_s});
        // The clerk starts with an empty item list and is no manager, so what a call may do
        // depends on the list that grant() stores.
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s}, {u"clerk"_s, -1, u","_s});
        gUserAccount = u"clerk"_s;
        gIsManager = false;
    }

    static qint64 contract(const QString &bh, int issp, int htzt)
    {
        return gConn.insert(u"T_Contract"_s,
            {u"Bh"_s, u"MC"_s, u"ZJE"_s, u"ISSP"_s, u"ISGD"_s, u"HTZT"_s, u"GUID"_s},
            {bh, QString(u"合同"_s + bh), 1000, issp, 0, htzt, QString(u"G"_s + bh)});
    }
    // Without a settled amount the column is stored as NULL, which is different from a settlement
    // of 0.
    qint64 line(double due, std::optional<double> settled = std::nullopt) const
    {
        return gConn.insert(u"T_ContractSZ"_s,
            {u"Contract_ID"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s, u"AddRen"_s},
            {rows.contract, due, settled ? QVariant(*settled) : QVariant(), 0, u"li"_s});
    }

    // Every row of every table a case may write.
    static QStringList everything()
    {
        // A case that writes to some other table needs that table added here, or a forbidden write
        // to it would go unnoticed. T_User is among them, so a snapshot has to be taken after
        // grant(), never across it.
        return TableRows({u"T_Contract", u"T_ContractSZ", u"T_ContractFHXX", u"T_FhxxShop",
            u"T_FileInfo", u"T_FileData", u"T_Customer", u"T_CustomerJL", u"T_Project",
            u"T_User"});
    }
    // Replaces the whole list in the database, so items granted earlier are gone.
    static void grant(const QString &list)
    {
        gConn.execute(u"UPDATE T_User SET UserQX=? WHERE Zh='clerk'"_s, {list});
    }
};

// The parameter is added here and not in the fixture, so that the same rows also serve plain
// TEST_F tests.
class WritingRightsTest : public WritingRightsFixture, public ::testing::WithParamInterface<Case> { };

// Each case runs twice on the same rows: first refused, then granted. The second run relies on the
// first having left the rows untouched.
TEST_P(WritingRightsTest, WithoutItsItemNothingIsWrittenWithItTheWorkIsDone)
{
    const Case &c = GetParam();
    // Every other item, so the refusal can only come from the routine's own one.
    QStringList others;
    // The range has to reach the highest item among the cases, now 100. For item 14 the list is 1
    // to 13 and 15 to 100, 99 items in all.
    for (int item = 1; item <= 100; ++item) {
        if (item != c.item)
            others << QString::number(item);
    }
    grant(Pub_Common::WriteList(others));
    const QStringList before = everything();

    try {
        // Only a Refusal is caught. Any other exception leaves the test body and is reported by
        // GoogleTest as a failure.
        c.call(rows);
        ADD_FAILURE() << "not refused";
    } catch (const Pub_Common::Refusal &refusal) {
        EXPECT_EQ(refusal.text(), QString::fromUtf16(Pub_Common::NoPurviewText));
    }
    // A routine that refuses after starting a transaction must also have ended it, or later writes
    // would join it.
    EXPECT_FALSE(gConn.inTransaction());
    EXPECT_EQ(everything(), before);

    // Now the item stands alone, so a routine that also demands a second one would throw here and
    // fail the case.
    grant(Pub_Common::WriteList({QString::number(c.item)}));
    const QStringList granted = everything();
    c.call(rows);
    // This shows that something was written, not that it was the right thing.
    EXPECT_NE(everything(), granted);
}

INSTANTIATE_TEST_SUITE_P(Routines, WritingRightsTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Case> &info) {
        // GoogleTest allows no spaces in test names: "plan line add" becomes plan_line_add. The
        // names must stay distinct after the replacement.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

using ArchivedContractTest = WritingRightsFixture;

// An archived contract's records are kept as they are, whatever the operator holds.
TEST_F(ArchivedContractTest, ItsRecordsAreNotChangedByAManagerEither)
{
    // A manager is used and the text compared below is the archive one, so a refusal for lack of
    // an item would not pass.
    gIsManager = true;
    gConn.execute(u"UPDATE T_Contract SET ISGD=1 WHERE ID=?"_s, {rows.contract});
    // One snapshot serves all the calls, since none of them may change a row.
    const QStringList before = everything();
    const std::function<void()> calls[] = {
        [&] { PaymentPlan::InsertPlanLine(rows.contract, Plan, Moment); },
        [&] { PaymentPlan::UpdatePlanLine(rows.line, Plan, Moment); },
        [&] { PaymentPlan::DeleteLines({{rows.line, false}}); },
        [&] { PaymentPlan::MergeLines({{rows.line, false}, {rows.otherLine, false}}, Moment); },
        [&] { PaymentPlan::SettlePlain(rows.line, settlement(10000)); },
        [&] { PaymentPlan::SettleSplit(rows.line, 10000, settlement(4000), Moment); },
        [&] { PaymentPlan::SetApproval(rows.settledLine, true); },
        [&] { ContractDeliveriesTab::DeleteDeliveries({rows.delivery}); },
    };
    int i = 0;
    for (const auto &call : calls) {
        // The trace gives the position of the failing call, from 0 for the insertion to 7 for the
        // delivery. The checks below do not stop the loop, so the later calls still run after a
        // failure.
        SCOPED_TRACE(i++);
        try {
            call();
            ADD_FAILURE() << "not refused";
        } catch (const Pub_Common::Refusal &refusal) {
            EXPECT_EQ(refusal.text(), QString::fromUtf16(ContractRules::ArchivedText));
        }
        EXPECT_EQ(everything(), before);
    }
}

} // namespace
