// The report window driven as the operator drives it: opened from the
// statistics tree, re-queried, its approvals and settlement, print and export.
// The record commands find their record through column 0 of the current grid
// row, so the tests put the rows they act on into the grid themselves.
#include "contracts/records/Deliveries.h"
#include "contracts/records/PaymentPlan.h"
#include "contracts/records/frmContractSZSPJS.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportActions.h"
#include "reports/frmReport.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString NoPurview = QString::fromUtf16(Pub_Common::NoPurviewText);

// A scripted desktop that also lets a test act while a message box is up,
// the moment between the command's read and its write.
class HookedDesktop : public ScriptedDesktop {
public:
    // Left empty, it changes nothing and the class behaves as its base does.
    std::function<void(const QString &)> onMessage;

    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        // The hook runs to its end before the base class deals with the box, so its changes are in
        // the database by the time the command gets its answer.
        if (onMessage)
            onMessage(prompt);
        return ScriptedDesktop::messageBox(prompt, style, title);
    }
};

// Each test opens report windows through OpenReport or the tree, queues answers on the scripted
// desktop, clicks toolbar keys and then reads the recorded messages and the database. Nothing
// waits for a person, so answers and hooks must be set before the click that needs them.
class ReportWindowTest : public ::testing::Test {
protected:
    Workstation ws;
    // Ownership passes to install on the next line. This plain pointer only gives the tests access
    // and is usable until the destructor installs the previous desktop. It must stay declared
    // before previousDesktop, which is initialised from it.
    HookedDesktop *desktop = new HookedDesktop;
    std::unique_ptr<Desktop> previousDesktop = Desktop::install(std::unique_ptr<Desktop>(desktop));
    std::unique_ptr<Seam> previousSeam = Seam::install(std::make_unique<MainWindowSeam>());

    ReportWindowTest()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        Pub_Common::SetScopes(Pub_Common::BuildScopes(false, u"-1"_s, u"li"_s));
        // The rights are one string of numbers with a comma before and after each. This set
        // includes the right to open reports and the rights behind the three record buttons.
        logIn(u",39,96,100,65,"_s);
    }
    ~ReportWindowTest() override
    {
        frmMDIForm::unload();
        // Windows shown without a main window stand on their own; their
        // calendar pop-ups are top-level widgets too and go with them.
        QList<QPointer<frmReport>> reports;
        // The windows are collected first and deleted afterwards, because deleting changes the set
        // of top-level widgets. The QPointer turns null if one deletion takes another report
        // along, and deleting null does nothing.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *report = qobject_cast<frmReport *>(w))
                reports << report;
        }
        for (const QPointer<frmReport> &report : reports)
            delete report.data();
        // The earlier seam and desktop come back only after the windows are gone, so that closing
        // them still runs against the test's own.
        Seam::install(std::move(previousSeam));
        Desktop::install(std::move(previousDesktop));
    }

    // An operator who is no manager, with the rights given.
    static void logIn(const QString &rights)
    {
        gIsManager = false;
        gUserAccount = u"li"_s;
        // Removing the account first lets a test log in again with other rights. The row is
        // replaced, and a report window that is already open meets the new rights at its next
        // command.
        gConn.execute(u"delete from T_User where Zh=?"_s, {gUserAccount});
        gConn.insert(u"T_User"_s,
            {u"Zh"_s, u"Pwd"_s, u"IsUse"_s, u"IsManager"_s, u"BmID"_s, u"UserQX"_s},
            {gUserAccount, u"x"_s, 0, 0, u"-1"_s, rights});
    }

    static void addContract(int id, double total, bool automatic)
    {
        // Contracts start with HTZT 47, the value the tests compare with later to see whether a
        // command touched the contract. The automatic flag goes into ATHTZT, and SFLX 10 is the
        // value the receivables filter asks for.
        gConn.insert(u"T_Contract"_s,
            {u"ID"_s, u"Bh"_s, u"MC"_s, u"ZJE"_s, u"ISSP"_s, u"ATHTZT"_s, u"HTZT"_s, u"SFLX"_s},
            {id, u"HT%1"_s.arg(id), u"合同%1"_s.arg(id), total, 1, automatic ? 1 : 0, 47, 10});
    }
    static qint64 addLine(int contract, double due, const QVariant &settled, int issp)
    {
        // An invalid QVariant stores null for an amount never entered, which differs from 0.0. The
        // date, 2 March 2024, lies within the period that open() asks for. The returned id is what
        // goes into column 0 of the grid.
        return gConn.insert(u"T_ContractSZ"_s,
            {u"Contract_ID"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s, u"Ysyfrq"_s},
            {contract, due, settled, issp, QDateTime(QDate(2024, 3, 2), QTime(0, 0))});
    }
    static qint64 addDelivery(int contract, int issp)
    {
        return gConn.insert(u"T_ContractFHXX"_s,
            {u"Contract_ID"_s, u"ISSP"_s, u"Fhr"_s, u"AddTime"_s},
            {contract, issp, u"王五"_s, QDateTime(QDate(2024, 3, 3), QTime(10, 0))});
    }
    // The statement must have exactly one placeholder, for the id. A record that is gone gives an
    // invalid QVariant.
    static QVariant value(const QString &sql, qint64 id) { return gConn.scalar(sql, {id}); }

    // A report window of the kind as the tree opens it, shown on its own.
    frmReport *open(const QString &kind)
    {
        // The kind must be one that FindReportKind knows, as the result is dereferenced at once
        // for its caption.
        const ReportKind *k = FindReportKind(kind);
        // The request has no opener's terms and applies the period. Tests delete the window
        // themselves, and one left behind by a failed assertion is picked up by the fixture's
        // destructor as a top-level widget.
        frmReport *report
            = OpenReport({kind, QDate(2024, 3, 1), QDate(2024, 3, 5), {}, true}, k->caption);
        return report;
    }
    // Puts data rows into the report grid, headed "ID" in column 0, and
    // makes the first one current.
    static void putRows(frmReport *report, const QList<QStringList> &rows,
        const QStringList &header = {u"ID"_s, u"合同编号"_s, u"金额"_s})
    {
        VSFlexGrid *grid = report->VSFlexGroup1->FlexGrid();
        // Drops the rows the report's own build made, so the tests do not depend on what the
        // builder found in the database.
        grid->setRows(1);
        grid->setCols(int(header.size()));
        for (int c = 0; c < header.size(); ++c)
            grid->setTextMatrix(0, c, header[c]);
        for (const QStringList &row : rows)
            grid->AddItem(row);
        // With an empty list only the header is left and no row is made current, which is how the
        // tests stand for an empty report.
        if (grid->Rows() > 1)
            grid->setRow(1);
    }
    static QStringList column0(frmReport *report)
    {
        QStringList ids;
        VSFlexGrid *grid = report->VSFlexGroup1->FlexGrid();
        // Starts below the header, so a grid with a header alone gives an empty list.
        for (int r = 1; r < grid->Rows(); ++r)
            ids << grid->TextMatrix(r, 0);
        return ids;
    }
    QStringList prompts() const
    {
        // Lists the messages since the last clear, in the order they appeared.
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }
    static void click(frmReport *report, const char16_t *key)
    {
        report->Toolbar1->click(QString::fromUtf16(key));
    }
    static bool shown(frmReport *report, const char16_t *key)
    {
        // isVisible() is true only if the window around the button is showing as well, so this
        // needs a report that is on the screen.
        return report->Toolbar1->button(QString::fromUtf16(key))->isVisible();
    }
    // Whether the kind's builder reaches the database (not a header-only stand-in).
    bool builderFills(const QString &kind)
    {
        // The probe is a local window that is never shown and goes away on return. Columns are
        // counted rather than rows, so a builder that finds no records still counts as filling.
        frmReport probe;
        probe.setRequest({kind, QDate(2024, 3, 1), QDate(2024, 3, 5), {}, true});
        probe.Requery();
        return probe.VSFlexGroup1->FlexGrid()->Cols() > 1;
    }
};

// Another workstation's connection to the same database.
class OtherConnection {
public:
    explicit OtherConnection(const QString &file)
    {
        // The connection has a name of its own, so it works beside the application's connection
        // instead of replacing it. Its name is fixed, so only one of these objects may exist at a
        // time.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name());
        db.setDatabaseName(file);
        db.open();
    }
    // Qt wants no open handle or query on a connection that is removed. The handle in the
    // constructor and the query in execute are both local and gone by now.
    ~OtherConnection() { QSqlDatabase::removeDatabase(name()); }
    void execute(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name()));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

private:
    static QString name() { return u"other-workstation"_s; }
};

// Opens each kind through the tree in one main window, then takes away permission 39 and tries
// again. The number of report windows is compared before and after each click.
TEST_F(ReportWindowTest, StatisticsTreeOpensANewWindowPerClickAfterPermission39)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TreeView *tree = main.TreeView1[4];
    // An empty key clicks the group node of the reports awaiting approval.
    const auto clickNode = [&](const QString &key) {
        QTreeWidgetItem *node = key.isEmpty() ? tree->topLevelItem(0)->child(0) : tree->node(key);
        // An ASSERT inside a lambda leaves only the lambda. A missing node fails the test, but the
        // caller carries on.
        ASSERT_NE(node, nullptr) << key.toStdString();
        // The handler is called directly, so the current item is set by hand as a real click would
        // have done.
        tree->setCurrentItem(node);
        main.TreeView1_NodeClick(4, node);
    };
    const auto reports = [&] {
        QList<frmReport *> out;
        // The list is in order of creation by default, so its last report is the one opened last.
        // The closing step below relies on that.
        for (QMdiSubWindow *sub : main.MDIClient->subWindowList()) {
            if (auto *r = qobject_cast<frmReport *>(sub->widget()))
                out << r;
        }
        return out;
    };

    // The node's key and the window's tag are separate fields because they can differ: hpmxcx
    // opens a report tagged hpmx.
    struct Case {
        const char16_t *node;
        const char16_t *tag;
        const char16_t *caption;
        const char16_t *button; // the one action button shown, or none
    };
    const Case cases[] = {
        {u"dsjejs", u"dsjejs", u"待审金额结算汇总表", u"sfksp"},
        {u"dsfhjl", u"dsfhjl", u"待审发货记录汇总表", u"fhsp"},
        {u"ysyf", u"ysyf", u"未收(付)款汇总表", u"jsje"},
        {u"hpmxcx", u"hpmx", u"合同货品明细汇总表", nullptr},
        {u"httx", u"httx", u"合同备忘汇总表", nullptr},
        {u"kstx", u"kstx", u"客商备忘汇总表", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.node).toStdString());
        const qsizetype before = reports().size();
        clickNode(QString::fromUtf16(c.node));
        ASSERT_EQ(reports().size(), before + 1);
        auto *report = qobject_cast<frmReport *>(main.MDIClient->activeSubWindow()->widget());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->Tag(), QString::fromUtf16(c.tag));
        EXPECT_EQ(report->windowTitle(), QString::fromUtf16(c.caption));
        // The month so far by the clock (5 March 2024).
        EXPECT_EQ(report->DTPicker13->date(), QDate(2024, 3, 1));
        EXPECT_EQ(report->DTPicker14->date(), QDate(2024, 3, 5));
        EXPECT_EQ(report->DTPicker13->displayFormat(), u"yyyy-MM-dd"_s);
        // A button is expected to be visible exactly when it is the one named in the case. For
        // ysyf only jsje may show, and for a null button none of the three. The null test comes
        // first, so a null pointer is never converted to a string.
        for (const char16_t *key : {u"sfksp", u"fhsp", u"jsje"})
            EXPECT_EQ(shown(report, key),
                c.button && QString::fromUtf16(key) == QString::fromUtf16(c.button))
                << QString::fromUtf16(key).toStdString();
        for (const char16_t *key : {u"dy", u"dc", u"sx", u"gb"})
            EXPECT_TRUE(shown(report, key));
    }
    // The same node again is one more window; a group node opens none.
    const qsizetype open = reports().size();
    clickNode(u"ysyf"_s);
    EXPECT_EQ(reports().size(), open + 1);
    clickNode(QString());
    main.TreeView1_NodeClick(4, tree->topLevelItem(0));
    EXPECT_EQ(reports().size(), open + 1);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'\n').toStdString();

    // Without permission 39 every node of the tree is refused, group nodes too.
    logIn(u",96,100,65,"_s);
    // Set to something other than 1, so that the check below shows the refused clicks putting it
    // back to 1.
    gContractPage = 4;
    clickNode(u"dsjejs"_s);
    clickNode(QString());
    EXPECT_EQ(prompts(), (QStringList {NoPurview, NoPurview}));
    EXPECT_EQ(desktop->messages.first().icon(), int(vbCritical));
    EXPECT_EQ(reports().size(), open + 1);
    EXPECT_EQ(gContractPage, 1);

    // 关闭 closes the window without a question.
    frmReport *last = reports().last();
    // The pointer turns null when the window is really destroyed, which a plain pointer could not
    // show.
    QPointer<frmReport> watch(last);
    click(last, u"gb");
    // Closing only posts a deferred delete, which would wait for the event loop. It is carried out
    // here so the window is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(reports().size(), open);
    // Still the two refusals from above, so closing added no question.
    EXPECT_EQ(desktop->messages.size(), 2);
}

TEST_F(ReportWindowTest, RequeryKeepsTheOpenersTermsUntilTheDatesChange)
{
    // The dashboard's receivables: only receivables, its own period.
    const SqlFilter receivables {u"T_Contract.Sflx=?"_s, {10}};
    // The period is given but not applied: the pickers get dates, while the opener's own terms
    // alone limit the rows.
    frmReport *report
        = OpenReport({u"dsfhjl"_s, QDate(2024, 3, 1), QDate(2024, 3, 5), receivables, false},
            u"待审发货记录汇总表"_s);
    ASSERT_NE(report, nullptr);

    const auto expect = [&](QDate from, QDate to, bool applyPeriod) {
        // Reads the request afresh on every call, so each check sees what the last click left
        // behind.
        const ReportRequest &r = report->request();
        EXPECT_EQ(r.kind, u"dsfhjl"_s);
        EXPECT_EQ(r.from, from);
        EXPECT_EQ(r.to, to);
        EXPECT_EQ(r.applyPeriod, applyPeriod);
        EXPECT_EQ(r.openerTerms.clause, receivables.clause);
        EXPECT_EQ(r.openerTerms.binds, receivables.binds);
    };
    // 统计 and 刷新 with the dates as the opener set them build what it built.
    QTest::mouseClick(report->CurtButton1, Qt::LeftButton);
    expect(QDate(2024, 3, 1), QDate(2024, 3, 5), false);
    click(report, u"sx");
    expect(QDate(2024, 3, 1), QDate(2024, 3, 5), false);

    // Other dates: the period applies from now on, the opener's terms stay.
    report->DTPicker13->setDate(QDate(2024, 2, 1));
    // 2024 is a leap year, so 29 February is a valid date. In an ordinary year this QDate would be
    // invalid.
    report->DTPicker14->setDate(QDate(2024, 2, 29));
    QTest::mouseClick(report->CurtButton1, Qt::LeftButton);
    expect(QDate(2024, 2, 1), QDate(2024, 2, 29), true);
    // The pickers now agree with the request again. This click shows that applyPeriod stays true
    // once the operator has changed the dates, and is not reset because they match.
    click(report, u"sx");
    expect(QDate(2024, 2, 1), QDate(2024, 2, 29), true);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ReportWindowTest, ApprovalsOfPaymentLinesAndDeliveries)
{
    // A case gives the record's state, the operator's answer, the exact messages in order, and the
    // values left in the record and its contract.
    struct Case {
        const char *name;
        const char16_t *kind;
        const char16_t *key;
        double due;
        QVariant settled; // of a payment line; unused for deliveries
        int issp;
        int answer;
        QStringList prompts;
        int isspAfter;
        int statusAfter; // of the contract
    };
    const QString approve = u"确定审批吗？"_s;
    const QString withdraw = u"确定撤消审批吗？"_s;
    const QString amounts
        = u"应收(付)金额不等于实收(付)金额，不允许执行结算审批。请先填写好结算金额。"_s;
    const QString completed
        = u"该合同金额与实收（付）金额之和相等，已自动将该合同状态修改为【完成】状态。"_s;
    // In the first case 500 is due, 500 is settled and the contract totals 500, so approval sets
    // ISSP to 1 and moves the contract from 47 to 115. With 300 or nothing settled against 500,
    // the refusal is the only message and no question is asked. Withdrawing an approval leaves the
    // contract's status alone.
    const Case cases[] = {
        {"settled line completes its contract", u"dsjejs", u"sfksp", 500, 500.0, 0, vbYes,
            {approve, completed}, 1, 115},
        {"approved line is withdrawn, status kept", u"dsjejs", u"sfksp", 500, 500.0, 1, vbYes,
            {withdraw}, 0, 47},
        {"part-settled line is refused", u"dsjejs", u"sfksp", 500, 300.0, 0, vbYes, {amounts}, 0,
            47},
        {"unsettled line is refused", u"dsjejs", u"sfksp", 500, QVariant(), 0, vbYes, {amounts}, 0,
            47},
        {"No leaves the line", u"dsjejs", u"sfksp", 500, 500.0, 0, vbNo, {approve}, 0, 47},
        {"delivery is approved", u"dsfhjl", u"fhsp", 0, QVariant(), 0, vbYes, {approve}, 1, 47},
        {"delivery approval is withdrawn", u"dsfhjl", u"fhsp", 0, QVariant(), 1, vbYes, {withdraw},
            0, 47},
        {"No leaves the delivery", u"dsfhjl", u"fhsp", 0, QVariant(), 0, vbNo, {approve}, 0, 47},
    };
    // Raised before use, so the first case gets contract 11. Each case has its own contract, which
    // keeps one case's completed status or settled sum out of the next.
    int contract = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, prompts() would still list the messages of the cases before.
        desktop->messages.clear();
        addContract(++contract, 500, true);
        // The button decides which table the record lives in, and this flag picks the helper that
        // creates it and the table read back.
        const bool line = QString::fromUtf16(c.key) == u"sfksp"_s;
        const qint64 id
            = line ? addLine(contract, c.due, c.settled, c.issp) : addDelivery(contract, c.issp);
        frmReport *report = open(QString::fromUtf16(c.kind));
        ASSERT_NE(report, nullptr);
        // A row of no record below the line's: only a re-query takes it away.
        putRows(report,
            {{u"%1"_s.arg(id), u"HT%1"_s.arg(contract), u"500.00"_s}, {u"999999"_s, u""_s, u""_s}});
        // Queued ahead, because the question is put and answered inside the click.
        desktop->answers.enqueue(c.answer);
        click(report, c.key);
        EXPECT_EQ(prompts(), c.prompts);
        const QString table = line ? u"T_ContractSZ"_s : u"T_ContractFHXX"_s;
        EXPECT_EQ(
            value(u"select ISSP from "_s + table + u" where ID=?"_s, id).toInt(), c.isspAfter);
        EXPECT_EQ(
            value(u"select HTZT from T_Contract where ID=?"_s, contract).toInt(), c.statusAfter);
        // A change re-queries the report, which replaces the rows it was built on.
        EXPECT_EQ(column0(report).contains(u"999999"_s), c.isspAfter == c.issp);
        delete report;
    }
}

TEST_F(ReportWindowTest, RecordCommandsNeedTheirPermissionAndARecordRow)
{
    // One contract, line and delivery serve all three cases, as no click here may change them. The
    // last two checks of the test confirm that.
    addContract(1, 500, false);
    const qint64 line = addLine(1, 500, 500.0, 0);
    const qint64 delivery = addDelivery(1, 0);
    struct Case {
        const char16_t *kind;
        const char16_t *key;
        // The missing number differs by button: 96 for sfksp, 100 for fhsp and 65 for jsje.
        const char16_t *rights; // permission 39 and all but the button's own
        qint64 id;
    };
    const Case cases[] = {
        {u"dsjejs", u"sfksp", u",39,100,65,", line},
        {u"dsfhjl", u"fhsp", u",39,96,65,", delivery},
        {u"ysyf", u"jsje", u",39,96,100,", line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        // The window is opened with full rights and the right is taken away afterwards, so the
        // refusal must come from a check made at the click, not at opening.
        logIn(u",39,96,100,65,"_s);
        frmReport *report = open(QString::fromUtf16(c.kind));
        ASSERT_NE(report, nullptr);

        // Refused even on an empty report.
        logIn(QString::fromUtf16(c.rights));
        desktop->messages.clear();
        putRows(report, {});
        click(report, c.key);
        putRows(report, {{u"%1"_s.arg(c.id), u"HT1"_s, u"500.00"_s}});
        click(report, c.key);
        // One refusal for each click, so the permission is checked before the command looks for a
        // row.
        EXPECT_EQ(prompts(), (QStringList {NoPurview, NoPurview}));
        EXPECT_EQ(desktop->messages.last().icon(), int(vbCritical));

        // With the right: no data row, the header row current, a heading row
        // of the grouping, an id of no record and a grouped grid do nothing.
        logIn(u",39,96,100,65,"_s);
        desktop->messages.clear();
        putRows(report, {});
        click(report, c.key);
        putRows(report, {{u"%1"_s.arg(c.id), u"HT1"_s, u"500.00"_s}});
        // putRows made the first data row current, so the header has to be chosen again by hand.
        report->VSFlexGroup1->FlexGrid()->setRow(0);
        click(report, c.key);
        // Column 0 holds a contract number instead of a numeric id, as on a heading row.
        putRows(report, {{u"HT1"_s, u""_s, u""_s}});
        click(report, c.key);
        putRows(report, {{u"999"_s, u"HT1"_s, u"500.00"_s}});
        click(report, c.key);
        // Column 0 still holds a valid id here but is no longer headed ID. Only a check of the
        // heading can stop the command from acting on this row.
        putRows(report, {{u"%1"_s.arg(c.id), u"HT1"_s, u"500.00"_s}},
            {u"合同编号"_s, u"ID"_s, u"金额"_s});
        click(report, c.key);
        EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'\n').toStdString();
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
        delete report;
    }
    EXPECT_EQ(value(u"select ISSP from T_ContractSZ where ID=?"_s, line).toInt(), 0);
    EXPECT_EQ(value(u"select ISSP from T_ContractFHXX where ID=?"_s, delivery).toInt(), 0);
}

TEST_F(ReportWindowTest, ARecordChangedByAnotherWorkstationIsNotOverwritten)
{
    // Opens the same database file as the workstation, so its changes are ones the command under
    // test can meet.
    OtherConnection other(ws.databaseFile());
    addContract(1, 900, true);
    // The SQL in meanwhile takes the record's id at %1, and isspAfter is -1 where the record is
    // deleted.
    struct Case {
        const char *name;
        const char16_t *kind;
        const char16_t *key;
        bool line;
        int issp;
        // What the other workstation does while the question is up.
        QString meanwhile;
        const char16_t *told;
        int isspAfter;
    };
    // In the first case both amounts go from 500 to 400 and so are still equal. A command that
    // only tested again whether they match would approve the line, so it has to compare them with
    // the values it read before asking.
    const Case cases[] = {
        {"both amounts changed, still equal", u"dsjejs", u"sfksp", true, 0,
            u"update T_ContractSZ set Ysyfje=400, Sssfje=400 where ID=%1"_s,
            PaymentPlan::ChangedText, 0},
        {"approved meanwhile", u"dsjejs", u"sfksp", true, 0,
            u"update T_ContractSZ set ISSP=1 where ID=%1"_s, PaymentPlan::ChangedText, 1},
        {"settled amount changed before a withdrawal", u"dsjejs", u"sfksp", true, 1,
            u"update T_ContractSZ set Sssfje=499.99 where ID=%1"_s, PaymentPlan::ChangedText, 1},
        {"line deleted", u"dsjejs", u"sfksp", true, 0, u"delete from T_ContractSZ where ID=%1"_s,
            PaymentPlan::ChangedText, -1},
        {"delivery approved meanwhile", u"dsfhjl", u"fhsp", false, 0,
            u"update T_ContractFHXX set ISSP=1 where ID=%1"_s, Deliveries::DeliveryChangedText,
            1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->messages.clear();
        const qint64 id = c.line ? addLine(1, 500, 500.0, c.issp) : addDelivery(1, c.issp);
        frmReport *report = open(QString::fromUtf16(c.kind));
        ASSERT_NE(report, nullptr);
        putRows(report, {{u"%1"_s.arg(id), u"HT1"_s, u"500.00"_s}});
        desktop->answers.enqueue(vbYes);
        // The hook refers to this round's case and id, so it is cleared straight after the click,
        // before they go out of scope.
        desktop->onMessage = [&](const QString &prompt) {
            // Only the question starts the other workstation's change. The message that follows
            // comes through the same hook and must not run the statement again.
            if (prompt.startsWith(u"确定"_s))
                other.execute(c.meanwhile.arg(id));
        };
        click(report, c.key);
        desktop->onMessage = nullptr;
        // The question and then the notice. Stopping here on any other number keeps the index
        // below within the list.
        ASSERT_EQ(desktop->messages.size(), 2) << prompts().join(u'\n').toStdString();
        EXPECT_EQ(desktop->messages[1].prompt, QString::fromUtf16(c.told));
        EXPECT_EQ(desktop->messages[1].icon(), int(vbCritical));
        const QString table = c.line ? u"T_ContractSZ"_s : u"T_ContractFHXX"_s;
        const QVariant issp = value(u"select ISSP from "_s + table + u" where ID=?"_s, id);
        // A deleted line gives an invalid value, which is turned into the -1 of the table.
        EXPECT_EQ(issp.isValid() ? issp.toInt() : -1, c.isspAfter);
        delete report;
    }
    // Nothing was completed on the strength of a line that changed.
    EXPECT_EQ(value(u"select HTZT from T_Contract where ID=?"_s, 1).toInt(), 47);
}

TEST_F(ReportWindowTest, SettlementSplitsTheLineAndLeavesTheReportAsItWas)
{
    // Gives the dialog's list a payment method to choose. The dialog looks it up by its text, and
    // 901 is the id expected in the settled line later.
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {901, 117, u"转账"_s});
    addContract(1, 1000, false);
    // The settled amount is null, so the dialog has to propose the due amount, 500, itself.
    const qint64 line = addLine(1, 500, QVariant(), 0);
    frmReport *report = open(u"ysyf"_s);
    ASSERT_NE(report, nullptr);
    putRows(report, {{u"%1"_s.arg(line), u"HT1"_s, u"500.00"_s}});

    QStringList seen;
    // Plays the operator while the dialog is up. It notes what the dialog proposes before changing
    // anything, enters its own values and confirms. Any other dialog is turned down.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmContractSZSPJS *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        seen << d->windowTitle() << d->Text5->text() << d->Label3->text()
             << d->DTPicker3->date().toString(Qt::ISODate)
             << QString::number(d->Combo1->currentIndex());
        // 300 against 500 due makes the settlement a partial one, which brings up the question
        // about splitting.
        d->Text5->setText(u"300"_s);
        d->Combo1->setCurrentIndex(d->Combo1->findText(u"转账"_s));
        d->Command1->click();
        return d->result();
    };
    // The answer is for the split question, which comes up while the dialog's confirm button is
    // being handled.
    desktop->answers.enqueue(vbYes);
    click(report, u"jsje");

    // Due amount for an unsettled line, today for its date, no payment method.
    EXPECT_EQ(seen, (QStringList {u"审批结算"_s, u"500"_s, u"1"_s, u"2024-03-05"_s, u"-1"_s}));
    EXPECT_EQ(prompts(),
        (QStringList {
            u"实收（付）金额小于应收（付）金额。自动改变本计划金额并将余额拆分为新的收付计划吗？"_s}));
    // Ordered by id, so the original line comes before the one made for the remainder.
    QSqlQuery q = gConn.query(
        u"select Ysyfje, Sssfje, ISSP, Zffs from T_ContractSZ where Contract_ID=1 order by ID"_s);
    QStringList lines;
    while (q.next())
        lines << u"%1/%2/%3/%4"_s.arg(q.value(0).toDouble())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt());
    EXPECT_EQ(lines, (QStringList {u"300/300/1/901"_s, u"200/0/0/0"_s}));
    // The report shows the change after the operator's refresh only.
    EXPECT_EQ(column0(report), QStringList {u"%1"_s.arg(line)});
    delete report;
}

TEST_F(ReportWindowTest, AFailingDatabaseShowsOneMessage)
{
    addContract(1, 500, false);
    const qint64 line = addLine(1, 500, 500.0, 0);
    frmReport *report = open(u"dsjejs"_s);
    ASSERT_NE(report, nullptr);
    putRows(report, {{u"%1"_s.arg(line), u"HT1"_s, u"500.00"_s}});
    // Dropped after the window was built, so opening succeeds and the failure falls in the command
    // itself.
    gConn.execute(u"drop table T_ContractSZ"_s);
    click(report, u"sfksp");
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"T_ContractSZ"_s))
        << desktop->messages[0].prompt.toStdString();
    EXPECT_EQ(desktop->messages[0].icon(), int(vbCritical));
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    delete report;
}

TEST_F(ReportWindowTest, AFailingBuildShowsItsErrorAndClearsTheGrid)
{
    addContract(1, 500, false);
    addLine(1, 500, 500.0, 0);
    // A builder that fills only a header never reads the table, so dropping it would cause no
    // error to check.
    if (!builderFills(u"ysyf"_s))
        GTEST_SKIP() << "the report builders fill a header row only";
    frmReport *report = open(u"ysyf"_s);
    ASSERT_NE(report, nullptr);
    // Two rows are put in by hand so that the check at the end can fail: a build that broke off
    // and left the grid alone would still show three rows.
    putRows(report, {{u"1"_s, u"HT1"_s, u"500.00"_s}, {u"2"_s, u"HT2"_s, u"600.00"_s}});
    // Leaves out anything shown while opening, so the count below belongs to the refresh alone.
    desktop->messages.clear();
    gConn.execute(u"drop table T_ContractSZ"_s);
    click(report, u"sx");
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"T_ContractSZ"_s))
        << desktop->messages[0].prompt.toStdString();
    EXPECT_EQ(desktop->messages[0].icon(), int(vbCritical));
    // Allows for a header row that is kept as well as for a grid emptied altogether.
    EXPECT_LE(report->VSFlexGroup1->FlexGrid()->Rows(), 1);
    delete report;
}

TEST_F(ReportWindowTest, ASecondRequeryOrACloseDuringABuildWaitsForIt)
{
    addContract(1, 100000, false);
    {
        // One transaction spares 3000 separate commits, and the block ends its object before the
        // reports are opened. The lines add up to 30,000, well under the contract's 100,000.
        Transaction tx(gConn);
        // Open lines due in the period, each one row of the receivables report.
        for (int i = 0; i < 3000; ++i)
            addLine(1, 10, 0.0, 0);
        tx.commit();
    }
    if (!builderFills(u"ysyf"_s))
        GTEST_SKIP() << "the report builders fill a header row only";
    frmReport *report = open(u"ysyf"_s);
    ASSERT_NE(report, nullptr);
    // The size of an undisturbed build, for comparison with the disturbed one.
    const int full = report->VSFlexGroup1->FlexGrid()->Rows();
    QPointer<frmReport> watch(report);
    bool sawBuilding = false;
    bool secondRefused = false;
    // A timer of zero fires at the next turn of the event loop. As Requery is called right after
    // this, that turn can only come from inside the build. With the report as its context, the
    // timer is dropped if the report is deleted first.
    QTimer::singleShot(0, report, [&] {
        sawBuilding = report->isBuilding();
        // Refusal is tried through the method itself, through the button and through closing, all
        // while the outer build is still on the stack.
        secondRefused = !report->Requery();
        QTest::mouseClick(report->CurtButton1, Qt::LeftButton);
        click(report, u"gb");
        // Still there: the build writes into its grid.
        EXPECT_FALSE(watch.isNull());
    });
    report->Requery();
    // No turn of the event loop means nothing could interrupt the build, so there is nothing to
    // judge. Deleting the report also removes the waiting timer, which refers to locals of this
    // test.
    if (!sawBuilding) {
        delete report;
        GTEST_SKIP() << "the build gave the event loop no turn";
    }
    EXPECT_TRUE(secondRefused);
    ASSERT_FALSE(watch.isNull());
    // The same number of rows as before, so the refused requests neither doubled the rows nor cut
    // the build short.
    EXPECT_EQ(report->VSFlexGroup1->FlexGrid()->Rows(), full);
    // The close asked for during the build is carried out only now, once the deferred delete is
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ReportWindowTest, PrintShowsEachKindUnderItsTitle)
{
    QString title;
    // Stands in for the operator at the preview: it takes the title, checks the settings while the
    // dialog exists, and accepts.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<frmVSPrintReport *>(dialog)) {
            title = preview->strReportTitle1;
            EXPECT_EQ(preview->orientationFlag(), 1);
            EXPECT_EQ(preview->VsGrid->FixedRows(), 0);
        }
        return int(QDialog::Accepted);
    };
    for (const ReportKind &kind : ReportKinds()) {
        SCOPED_TRACE(kind.key.toStdString());
        frmReport *report = open(kind.key);
        ASSERT_NE(report, nullptr);
        // A leftover title, so that a kind whose preview never appears fails the comparison
        // instead of passing on the value of the kind before.
        title = u"上次的标题"_s;
        putRows(report, {{u"1"_s, u"HT1"_s, u"500.00"_s}});
        click(report, u"dy");
        // The kinds without a print title of their own print under their caption.
        EXPECT_EQ(title, kind.printTitle.isEmpty() ? kind.caption : kind.printTitle);
        // The preview saw no fixed rows, yet the report's grid must have its fixed header row once
        // printing is over.
        EXPECT_EQ(report->VSFlexGroup1->FlexGrid()->FixedRows(), 1);
        delete report;
    }
    EXPECT_EQ(desktop->modalsShown.size(), ReportKinds().size());
    EXPECT_TRUE(desktop->messages.isEmpty());

    // An empty report shows the notice and no preview.
    frmReport *report = open(u"hpmx"_s);
    putRows(report, {});
    click(report, u"dy");
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有要输出的内容。"_s);
    EXPECT_EQ(desktop->messages[0].style, int(vbQuestion | vbOKOnly));
    // The count has not moved since the loop, so the empty report opened no dialog.
    EXPECT_EQ(desktop->modalsShown.size(), ReportKinds().size());
    delete report;
}

TEST_F(ReportWindowTest, ExportWritesTheGridIntoAWorkbook)
{
    frmReport *report = open(u"sfkhz"_s);
    ASSERT_NE(report, nullptr);
    const QList<QStringList> rows {{u"7"_s, u"HT7"_s, u"1,234.50"_s}, {u"8"_s, u"HT8"_s, u""_s}};
    putRows(report, rows);
    click(report, u"dc");
    // The export hands the finished workbook to the desktop to be opened, and the scripted desktop
    // keeps the path, which is where the test finds the file.
    ASSERT_EQ(desktop->opened.size(), 1);
    const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(desktop->opened[0]);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    EXPECT_EQ(
        sheet.rows, (QList<QStringList> {{u"ID"_s, u"合同编号"_s, u"金额"_s}, rows[0], rows[1]}));

    // The header row alone still gives a workbook, with that row.
    putRows(report, {});
    click(report, u"dc");
    // The list of opened files is not cleared, so the second workbook is entry 1.
    ASSERT_EQ(desktop->opened.size(), 2);
    EXPECT_EQ(XlsxReader::ReadFirstSheet(desktop->opened[1]).rows,
        (QList<QStringList> {{u"ID"_s, u"合同编号"_s, u"金额"_s}}));
    EXPECT_TRUE(desktop->messages.isEmpty());
    delete report;
}

} // namespace
