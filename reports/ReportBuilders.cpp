#include "reports/ReportBuilders.h"

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "core/loaders/CellText.h"
#include "core/loaders/RecordGrid.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportFrame.h"
#include "reports/ReportKinds.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <map>

#include <vector>

using namespace Qt::StringLiterals;
using ReportCells::Stored;

namespace {

// A stored text, number or id as its plain text; "" for a missing value.
QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString centsText(const QVariant &cents)
{
    return CellText::amountFromCents(cents.toLongLong());
}

QString sumCents(const QString &amount)
{
    return gConn.dialect().sumCents(amount);
}

// A grouped value in the order the engine sorts it: missing first, then
// numbers, then texts.
struct SortKey {
    explicit SortKey(const QVariant &v)
        : value(v)
        , rank(v.isNull()                                                                     ? 0
                  : (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) ? 2
                                                                                              : 1)
    {
    }
    bool operator<(const SortKey &o) const
    {
        if (rank != o.rank)
            return rank < o.rank;
        if (rank == 1)
            return value.toDouble() < o.value.toDouble();
        return rank == 2 && value.toString() < o.value.toString();
    }
    QVariant value;
    int rank;
};

// The reports that list one sub-record of a contract per row: its id, the
// contract's number and name, then its own fields as stored, newest first.
void subRecordReport(VSFlexGrid &grid, std::span<const ReportColumn> columns, const char16_t *table,
    std::initializer_list<const char16_t *> fields, const SqlFilter &condition)
{
    ReportFrame frame(grid, columns);
    const QString t = QString::fromUtf16(table);
    QString select = u"SELECT "_s + t + u".ID, T_Contract.Bh, T_Contract.MC"_s;
    std::vector<Stored> cells;
    for (const char16_t *field : fields) {
        select += u", "_s + t + u'.' + QString::fromUtf16(field);
        cells.emplace_back(table, field);
    }
    select
        += u" FROM T_Contract INNER JOIN "_s + t + u" ON T_Contract.ID="_s + t + u".Contract_ID"_s;
    frame.fill({select, condition, u" ORDER BY "_s + t + u".ID DESC"_s, t + u".ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2));
            for (size_t i = 0; i < cells.size(); ++i)
                row << cells[i](q.value(int(i) + 3));
        });
}

} // namespace

namespace Mod_DataManager {

void ReportPayments(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"ID", 600}, {u"BH$T_Contract", 2000}, {u"MC$T_Contract", 3000}, {u"原始单号", 1500},
            {u"SFLX$T_Contract", 900}, {u"ZJE$T_Contract", 1600}, {u"结算款", 1600},
            {u"结算月", 1600}, {u"结算日期", 1600}, {u"开票金额", 1600}};
    ReportFrame frame(grid, columns);
    const Stored settled(u"T_ContractSZ", u"Sssfrq");
    frame.fill({u"SELECT T_ContractSZ.ID, T_Contract.Bh, T_Contract.MC, T_ContractSZ.Ysdh, "
                "T_Contract.SFLX, T_Contract.ZJE, T_ContractSZ.Sssfje, T_ContractSZ.Sssfrq, "
                "T_ContractSZ.Kpje FROM T_Contract INNER JOIN T_ContractSZ ON "
                "T_Contract.ID=T_ContractSZ.Contract_ID"_s,
                   condition, u" ORDER BY T_ContractSZ.ID DESC"_s, u"T_ContractSZ.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            const QVariant date = q.value(7);
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2)) << text(q.value(3))
                << ReportCells::receivePay(q.value(4)) << ReportCells::amount(q.value(5))
                << ReportCells::amount(q.value(6)) << ReportCells::month(date) << settled(date)
                << ReportCells::amount(q.value(8));
        });
}

void ReportSalesmen(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"YWY$T_Contract", 2000}, {u"SFLX$T_Contract", 1500}, {u"ZJE$T_Contract", 3500},
            {u"应收(付)款", 1500}, {u"实收(付)款", 1500}, {u"应收(付)差额", 1600}};
    ReportFrame frame(grid, columns);
    // Each contract is one row of the inner grouping, so its amount counts
    // once however many of its lines match, and two contracts of equal
    // amounts count twice.
    const ReportStatement statement {u"SELECT g.YWY, g.SFLX, "_s + sumCents(u"g.ZJE"_s)
            + u", COALESCE(SUM(g.ys),0), COALESCE(SUM(g.ss),0), d.MC FROM (SELECT T_Contract.ID, "
              "T_Contract.YWY, T_Contract.SFLX, MAX(T_Contract.ZJE) AS ZJE, "_s
            + sumCents(u"T_ContractSZ.Ysyfje"_s) + u" AS ys, "_s
            + sumCents(u"T_ContractSZ.Sssfje"_s)
            + u" AS ss FROM T_Contract INNER JOIN T_ContractSZ ON "
              "T_Contract.ID=T_ContractSZ.Contract_ID"_s,
        condition,
        u" GROUP BY T_Contract.ID, T_Contract.YWY, T_Contract.SFLX) g LEFT JOIN "
        "T_DataDictionary d ON d.ID=g.YWY GROUP BY g.YWY, g.SFLX, d.MC ORDER BY g.YWY, "
        "g.SFLX"_s,
        u"T_Contract.ID"_s, true};
    // The grouping reads every contract it counts: it is read in ranges of
    // contracts, each contract whole in one range, and the ranges' sums of a
    // salesman and a kind add up here, in the statement's order.
    struct Sums {
        qint64 amount = 0, due = 0, settled = 0;
        QString name;
    };
    std::map<std::pair<SortKey, SortKey>, Sums> totals;
    frame.read(statement, [&](const QSqlQuery &q) {
        Sums &s = totals[{SortKey(q.value(0)), SortKey(q.value(1))}];
        s.amount += q.value(2).toLongLong();
        s.due += q.value(3).toLongLong();
        s.settled += q.value(4).toLongLong();
        s.name = text(q.value(5));
    });
    Mod_DataManager::TextRows rows(grid.Cols());
    for (const auto &[key, s] : totals) {
        rows.append({s.name, ReportCells::receivePay(key.second.value),
            CellText::amountFromCents(s.amount), CellText::amountFromCents(s.due),
            CellText::amountFromCents(s.settled), CellText::amountFromCents(s.due - s.settled)});
    }
    frame.show({std::move(rows)});
}

void ReportReceivables(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 600}, {u"BH$T_Contract", 1000},
        {u"MC$T_Contract", 3000}, {u"SFLX$T_Contract", 1000}, {u"ZJE$T_Contract", 1500},
        {u"JFKHID$T_Contract", 2500}, {u"JFFZR$T_Contract", 1000}, {u"YFKHID$T_Contract", 2500},
        {u"YFFZR$T_Contract", 1000}, {u"YWY$T_Contract", 1000}, {u"应收(付)日期", 1800},
        {u"应收(付)金额", 1800}, {u"实收(付)金额", 2000}, {u"备注", 2800}, {u"审批", 1800}};
    ReportFrame frame(grid, columns);
    // Both kinds list the lines still to be approved, whatever the caller asks.
    const SqlFilter where = condition && SqlFilter {u"T_ContractSZ.ISSP=0"_s, {}};
    const Stored due(u"T_ContractSZ", u"Ysyfrq");
    frame.fill({u"SELECT T_ContractSZ.ID, T_Contract.Bh, T_Contract.MC, T_Contract.SFLX, "
                "T_Contract.ZJE, pa.Customer_Name, T_Contract.JFFZR, pb.Customer_Name, "
                "T_Contract.YFFZR, sm.MC, T_ContractSZ.Ysyfrq, T_ContractSZ.Ysyfje, "
                "T_ContractSZ.Sssfje, T_ContractSZ.Bz, T_ContractSZ.ISSP FROM T_Contract INNER "
                "JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID LEFT JOIN T_Customer "
                "pa ON pa.ID=T_Contract.JFKHID LEFT JOIN T_Customer pb ON pb.ID=T_Contract.YFKHID "
                "LEFT JOIN T_DataDictionary sm ON sm.ID=T_Contract.YWY"_s,
                   where, u" ORDER BY T_ContractSZ.ID DESC"_s, u"T_ContractSZ.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2))
                << ReportCells::receivePay(q.value(3)) << ReportCells::amount(q.value(4))
                << text(q.value(5)) << text(q.value(6)) << text(q.value(7)) << text(q.value(8))
                << text(q.value(9)) << due(q.value(10)) << ReportCells::amount(q.value(11))
                << ReportCells::amount(q.value(12)) << text(q.value(13))
                << CellText::flag(q.value(14));
        });
}

void ReportBalances(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 600}, {u"BH$T_Contract", 2000},
        {u"MC$T_Contract", 3500}, {u"SFLX$T_Contract", 1500}, {u"ZJE$T_Contract", 1500},
        {u"应收(付)款", 1600}, {u"实收(付)款", 1600}, {u"应收(付)差额", 1600}, {u"合同差额", 1600},
        {u"开票金额", 1600}, {u"未开票金额", 1600}, {u"YWY$T_Contract", 1600}};
    ReportFrame frame(grid, columns);
    // The sums cover the lines the caller's condition selects; the contract
    // itself must be approved and visible to the operator.
    SqlFilter where = gContractScope;
    where = where && SqlFilter {u"T_Contract.ISSP=1"_s, {}};
    where = where && condition;
    frame.fill(
        {u"SELECT T_Contract.ID, T_Contract.Bh, T_Contract.MC, T_Contract.SFLX, "
         "T_Contract.ZJE, sm.MC, "_s
                + sumCents(u"T_ContractSZ.Ysyfje"_s) + u", "_s + sumCents(u"T_ContractSZ.Sssfje"_s)
                + u", "_s + sumCents(u"T_ContractSZ.Kpje"_s)
                + u" FROM T_Contract INNER JOIN T_ContractSZ ON "
                  "T_Contract.ID=T_ContractSZ.Contract_ID LEFT JOIN T_DataDictionary sm ON "
                  "sm.ID=T_Contract.YWY"_s,
            where,
            u" GROUP BY T_Contract.ID, T_Contract.Bh, T_Contract.MC, T_Contract.SFLX, "
            "T_Contract.ZJE, sm.MC ORDER BY T_Contract.ID DESC"_s,
            u"T_Contract.ID"_s, true},
        [&](const QSqlQuery &q, QStringList &row) {
            const qint64 amount = CellText::cents(q.value(4));
            const qint64 planned = q.value(6).toLongLong();
            const qint64 settled = q.value(7).toLongLong();
            const qint64 invoiced = q.value(8).toLongLong();
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2))
                << ReportCells::receivePay(q.value(3)) << ReportCells::amount(q.value(4))
                << CellText::amountFromCents(planned) << CellText::amountFromCents(settled)
                << CellText::amountFromCents(planned - settled)
                << CellText::amountFromCents(amount - settled) << ReportCells::plainCents(invoiced)
                << ReportCells::plainCents(settled - invoiced) << text(q.value(5));
        });
}

void ReportExec(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 600}, {u"BH$T_Contract", 1000},
        {u"MC$T_Contract", 3000}, {u"执行日期", 1000}, {u"执行描述", 3000}, {u"负责人", 1000},
        {u"填写人", 1000}, {u"填写时间", 2000}, {u"备注", 4000}};
    subRecordReport(grid, columns, u"T_ContractExec",
        {u"Contract_Addtime", u"Contract_Exec", u"Contract_Fzr", u"Contract_AddRen", u"AddTime",
            u"Contract_Memo"},
        condition);
}

void ReportChanges(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"ID", 600}, {u"BH$T_Contract", 1500}, {u"MC$T_Contract", 3000}, {u"变更字段", 3000},
            {u"变更前", 3000}, {u"变更后", 3000}, {u"变更人", 1500}, {u"变更时间", 2500}};
    subRecordReport(grid, columns, u"T_ContractBG",
        {u"BgfiledName", u"bgq", u"bgh", u"addren", u"AddTime"}, condition);
}

void ReportDeliveries(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"ID", 600}, {u"BH$T_Contract", 1500}, {u"MC$T_Contract", 3000}, {u"发货人", 1500},
            {u"实际发货时间", 1500}, {u"收货时间", 1000}, {u"收货人", 1500}, {u"收货地址", 2500},
            {u"收货人座机", 1500}, {u"收货人手机", 1500}, {u"备注", 2500}};
    subRecordReport(grid, columns, u"T_ContractFHXX",
        {u"Fhr", u"FHSJ", u"SHSJ", u"Shr", u"Shdz", u"Shrzj", u"Shrsj", u"BZ"}, condition);
}

void ReportContractGoods(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 800}, {u"BH$T_Contract", 1000},
        {u"MC$T_Contract", 2000}, {u"货品编号", 1000}, {u"货品名称", 2000}, {u"货品规格", 2000},
        {u"单位", 1500}, {u"数量", 2000}, {u"单价", 1500}, {u"备注", 2000}};
    ReportFrame frame(grid, columns);
    const Stored quantity(u"T_ContractShop", u"SL"), price(u"T_ContractShop", u"DJ");
    // The lines of one contract stand together, newest contract first.
    frame.fill({u"SELECT T_ContractShop.ID, T_Contract.Bh, T_Contract.MC, gs.Bh, gs.MC, gs.Gg, "
                "gs.Dw, T_ContractShop.SL, T_ContractShop.DJ, T_ContractShop.BZ FROM T_Contract "
                "INNER JOIN T_ContractShop ON T_Contract.ID=T_ContractShop.Contract_ID LEFT JOIN "
                "T_ShopList gs ON gs.ID=T_ContractShop.Shop_ID"_s,
                   condition, u" ORDER BY T_Contract.ID DESC, T_ContractShop.ID DESC"_s,
                   u"T_Contract.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            for (int i = 0; i < 7; ++i)
                row << text(q.value(i));
            row << quantity(q.value(7)) << price(q.value(8)) << text(q.value(9));
        });
}

} // namespace Mod_DataManager

namespace Mod_Main {

void ReportReminders(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"ID", 1000}, {u"BH$T_Contract", 1000}, {u"MC$T_Contract", 2300}, {u"提醒日期", 1000},
            {u"事务主题", 2800}, {u"详细描述", 3500}, {u"添加人", 1000}};
    subRecordReport(
        grid, columns, u"T_ContractTx", {u"Txrq", u"Swzt", u"Xxms", u"AddRen"}, condition);
}

void ReportProjectTotals(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[]
        = {{u"ID", 1000}, {u"Bh$T_Project", 1000}, {u"XMMC$T_Project", 3000},
            {u"GCTZ$T_Project", 2000}, {u"收款合同金额", 2800}, {u"付款合同金额", 2800}};
    ReportFrame frame(grid, columns);
    // Every approved contract of the project counts: receive contracts (10)
    // on one side, all others together on the other.
    auto total = [](const QString &amount) -> QString {
        return u"(SELECT "_s + sumCents(amount)
            + u" FROM T_Contract c WHERE c.XmID=T_Project.ID AND c.ISSP=1)"_s;
    };
    frame.fill(
        {u"SELECT T_Project.ID, T_Project.Bh, T_Project.XMMC, T_Project.GCTZ, "_s
                + total(u"(CASE WHEN c.SFLX=10 THEN c.ZJE END)"_s) + u", "_s
                + total(u"(CASE WHEN c.SFLX=10 THEN NULL ELSE c.ZJE END)"_s) + u" FROM T_Project"_s,
            condition, u" ORDER BY T_Project.ID DESC"_s, u"T_Project.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2))
                << ReportCells::amount(q.value(3)) << centsText(q.value(4))
                << centsText(q.value(5));
        });
}

void ReportProjectContracts(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 1000}, {u"Bh$T_Project", 1000},
        {u"XMMC$T_Project", 3000}, {u"ClassID$T_Project", 2000}, {u"SSBM$T_Project", 2800},
        {u"FZR$T_Project", 2800}, {u"LXDH$T_Project", 2800}, {u"GCMC$T_Project", 2800},
        {u"GCWZ$T_Project", 2800}, {u"GCXZ$T_Project", 2800}, {u"GCTZ$T_Project", 2800},
        {u"HTQSRQ$T_Project", 2800}, {u"HTJZRQ$T_Project", 2800}, {u"Bh$T_Contract", 2800},
        {u"MC$T_Contract", 2800}, {u"ZJE$T_Contract", 2800}};
    ReportFrame frame(grid, columns);
    TreePaths categories(u"T_ProjectKind"_s);
    TreePaths departments(u"T_PactDeptKind"_s);
    const Stored starts(u"T_Project", u"HTQSRQ"), ends(u"T_Project", u"HTJZRQ"),
        amount(u"T_Contract", u"ZJE");
    frame.fill(
        {u"SELECT T_Project.ID, T_Project.Bh, T_Project.XMMC, T_Project.ClassID, "
         "T_Project.SSBM, T_Project.FZR, T_Project.LXDH, T_Project.GCMC, T_Project.GCWZ, "
         "nt.MC, T_Project.GCTZ, T_Project.HTQSRQ, T_Project.HTJZRQ, T_Contract.Bh, "
         "T_Contract.MC, T_Contract.ZJE FROM T_Project INNER JOIN T_Contract ON "
         "T_Project.ID=T_Contract.XmID LEFT JOIN T_DataDictionary nt ON "
         "nt.ID=T_Project.GCXZ"_s,
            condition, u" ORDER BY T_Project.ID DESC, T_Contract.ID DESC"_s, u"T_Project.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            row << text(q.value(0)) << text(q.value(1)) << text(q.value(2))
                << categories.path(q.value(3)) << departments.path(q.value(4));
            for (int i = 5; i < 10; ++i)
                row << text(q.value(i));
            row << ReportCells::amount(q.value(10)) << starts(q.value(11)) << ends(q.value(12))
                << text(q.value(13)) << text(q.value(14)) << amount(q.value(15));
        });
}

void ReportCustomerContacts(VSFlexGrid &grid, const SqlFilter &condition)
{
    static constexpr ReportColumn columns[] = {{u"ID", 500}, {u"ClassID$T_Customer", 2000},
        {u"Customer_Name$T_Customer", 3400}, {u"SSBM$T_Customer", 1500},
        {u"Customer_JC$T_Customer", 800}, {u"Customer_Address$T_Customer", 3000},
        {u"提醒日期", 1500}, {u"重要重度", 1500}, {u"提醒内容", 3000}, {u"添加人", 1000}};
    ReportFrame frame(grid, columns);
    TreePaths categories(u"T_CustomerKind"_s);
    TreePaths departments(u"T_PactDeptKind"_s);
    const Stored reminded(u"T_CustomerJL", u"DayTx");
    frame.fill({u"SELECT T_Customer.ID, T_Customer.ClassID, T_Customer.Customer_Name, "
                "T_Customer.SSBM, T_Customer.Customer_JC, T_Customer.Customer_Address, "
                "T_CustomerJL.DayTx, im.MC, T_CustomerJL.JLContent, T_CustomerJL.addren FROM "
                "T_Customer INNER JOIN T_CustomerJL ON T_Customer.ID=T_CustomerJL.Customer_ID "
                "LEFT JOIN T_DataDictionary im ON im.ID=T_CustomerJL.JLZYD"_s,
                   condition, u" ORDER BY T_CustomerJL.ID DESC"_s, u"T_CustomerJL.ID"_s},
        [&](const QSqlQuery &q, QStringList &row) {
            row << text(q.value(0)) << categories.path(q.value(1)) << text(q.value(2))
                << departments.path(q.value(3)) << text(q.value(4)) << text(q.value(5))
                << reminded(q.value(6)) << text(q.value(7)) << text(q.value(8)) << text(q.value(9));
        });
}

} // namespace Mod_Main

namespace {

// Where-clause terms of one report request, joined by "and".
class Terms {
public:
    explicit Terms(const ReportRequest &request)
        : m_request(request)
        , m_start(request.from, QTime(0, 0))
        , m_endNext(request.to.addDays(1), QTime(0, 0))
    {
    }

    void add(const QString &term, const QVariantList &binds = {})
    {
        m_terms << term;
        m_binds += binds;
    }
    // A row-visibility condition stands in brackets, so that its "or" never
    // escapes into the other terms.
    void add(const SqlFilter &filter)
    {
        if (!filter.isEmpty())
            add(u'(' + filter.clause + u')', filter.binds);
    }
    // Whole days: from the first second of the start day to the last second
    // of the end day, whatever fraction of a second a stamp carries.
    QString within(const QString &column, QVariantList &binds) const
    {
        binds << m_start << m_endNext;
        return column + u">=? AND "_s + column + u"<?"_s;
    }
    void period(const QString &column)
    {
        if (!m_request.applyPeriod)
            return;
        QVariantList binds;
        const QString term = within(column, binds);
        add(term, binds);
    }
    // The period of a kind's dated rows. One that holds a third of their
    // table or more (every year of them, for one) keeps off the date's
    // index: the rows are then walked, newest first, which costs no more
    // than gathering them through the index and sorting them, and which the
    // report reads in short ranges rather than in one read of seconds. A
    // year of eight keeps the index, which reads only its rows.
    void rowPeriod(const QString &column)
    {
        if (!m_request.applyPeriod)
            return;
        QVariantList binds;
        const QString term = within(column, binds);
        period(manyRows(column.section(u'.', 0, 0), term, binds, MostRowsShare) ? u'+' + column
                                                                                : column);
    }
    // The period of a date of the rows the report lists newest first (the
    // payment lines, the contact records), with the terms of the same rows
    // that an index of their table also leads with (rowTerms, may be empty).
    // A period that holds a large share of the rows is found faster by
    // walking them newest first, the order the report lists them in, than
    // through the date index, which then looks each row and its parent up at
    // random and sorts them (several times slower over a year of rows); the
    // unary plus keeps the planner off the indexes. A short period keeps the
    // index. The share is counted through the index itself. Without a
    // period the row terms alone decide.
    void linePeriod(const QString &column, const QString &rowTerms, qint64 share)
    {
        QStringList terms;
        QVariantList binds;
        if (!rowTerms.isEmpty())
            terms << rowTerms;
        if (m_request.applyPeriod)
            terms << within(column, binds);
        if (terms.isEmpty())
            return;
        const bool walk
            = manyRows(column.section(u'.', 0, 0), terms.join(u" AND "_s), binds, share);
        if (!rowTerms.isEmpty())
            add(walk ? u'+' + rowTerms : rowTerms);
        if (m_request.applyPeriod)
            period(walk ? u'+' + column : column);
    }
    // Lines that an index of their own holds (those still due, those settled
    // in full and awaiting approval), gathered through it by a statement over
    // the lines alone and then read by their ids. Over the joined tables the
    // planner walks every line newest first instead, in the report's order,
    // and tests each: ten times slower than the index for a year's lines. A
    // short period still finds its lines through the date's own index. Where
    // they are one line in ten or more (every year of them, for one), the
    // walk costs no more, and it can be read in ranges of lines, each a short
    // read: the kind's own terms of the lines select them then, with the
    // period kept off its index.
    void indexedLines(const QString &lineTerms, const QString &column)
    {
        QString terms = lineTerms;
        QVariantList binds;
        if (m_request.applyPeriod)
            terms += u" AND "_s + within(column, binds);
        if (manyRows(u"T_ContractSZ"_s, terms, binds, ManyLinesShare)) {
            period(u'+' + column);
            return;
        }
        // A period holding many lines keeps off the date's index, so that
        // the lines' own index gathers them.
        QString lines = u"SELECT T_ContractSZ.ID FROM T_ContractSZ WHERE "_s + lineTerms;
        binds.clear();
        if (m_request.applyPeriod) {
            QVariantList period;
            const QString term = within(column, period);
            const bool walk = manyRows(u"T_ContractSZ"_s, term, period, ManyLinesShare);
            lines += u" AND "_s + within(walk ? u'+' + column : column, binds);
        }
        add(u"T_ContractSZ.ID IN ("_s + lines + u')', binds);
    }
    void eitherPeriod(const QString &first, const QString &second)
    {
        if (!m_request.applyPeriod)
            return;
        QVariantList binds;
        QString a = within(first, binds);
        QString b = within(second, binds);
        const QString either = u"(("_s + a + u") OR ("_s + b + u"))"_s;
        // As a kind's period: a share of one in three or more is walked.
        if (manyRows(first.section(u'.', 0, 0), either, binds, MostRowsShare)) {
            binds.clear();
            a = within(u'+' + first, binds);
            b = within(u'+' + second, binds);
        }
        add(u"(("_s + a + u") OR ("_s + b + u"))"_s, binds);
    }
    // Projects whose contract dates lie inside the period.
    void projectPeriod()
    {
        if (!m_request.applyPeriod)
            return;
        add(u"T_Project.HTQSRQ>=?"_s, {m_start});
        add(u"T_Project.HTJZRQ<?"_s, {m_endNext});
    }

    SqlFilter filter() const { return {m_terms.join(u" AND "_s), m_binds}; }

private:
    // Whether the rows of table that terms select are one in share or more
    // of all its rows, so that a walk of the table beats an index. Counted
    // through the index no further than that share (a year of a large table
    // otherwise costs a count as long as the report), beside the window as
    // the report's statement is, so that the window keeps turning meanwhile.
    static bool manyRows(
        const QString &table, const QString &terms, const QVariantList &binds, qint64 share)
    {
        if (gConn.engine() != SqlDialect::Engine::SQLite)
            return false;
        const QString rowsSql = u"SELECT COALESCE(MAX(ID),0) FROM "_s + table;
        const QString countSql = u"SELECT COUNT(*) FROM (SELECT 1 FROM "_s + table + u" WHERE "_s
            + terms + u" LIMIT ?)"_s;
        bool many = false;
        // Only a choice of plan: a failing count leaves it to the report's
        // own statement to fail, after the grid is back to its headers.
        try {
            Mod_DataManager::RunAside(Mod_DataManager::Readers::Reports, [&](Database &db) {
                const qint64 enough = db.scalar(rowsSql).toLongLong() / share + 1;
                many = db.scalar(countSql, binds + QVariantList {enough}).toLongLong() >= enough;
            });
        } catch (const DbError &) {
        }
        return many;
    }

public:
    // One line in ten or more: there the walk was faster, or as fast, with
    // a small page cache and a large one alike.
    static constexpr qint64 ManyLinesShare = 10;
    // The contact records carry more text each, which the walk reads whole:
    // from one in twenty on it was faster (a year of them twice as fast, a
    // quarter 1.5 times slower).
    static constexpr qint64 ManyContactsShare = 20;
    // The other dated rows, whose reports have not been measured at every
    // share: only a period of most of them is walked.
    static constexpr qint64 MostRowsShare = 3;

private:
    const ReportRequest &m_request;
    QDateTime m_start;
    QDateTime m_endNext;
    QStringList m_terms;
    QVariantList m_binds;
};

// One term of a kind's condition, in the order the kind lists them.
struct Term {
    enum Kind {
        Text,
        ContractScope,
        ProjectScope,
        CustomerScope,
        Period,
        LinePeriod,
        IndexedLines,
        EitherPeriod,
        Projects
    };
    Kind kind;
    const char16_t *column = nullptr; // the text, or the period's column
    // The second column of EitherPeriod, the lines' own terms of IndexedLines
    // and of LinePeriod.
    const char16_t *other = nullptr;
    qint64 share = Terms::ManyLinesShare; // of LinePeriod
};

Term text(const char16_t *term)
{
    return {Term::Text, term};
}
Term period(const char16_t *column)
{
    return {Term::Period, column};
}
Term linePeriod(const char16_t *column, const char16_t *rowTerms = nullptr,
    qint64 share = Terms::ManyLinesShare)
{
    return {Term::LinePeriod, column, rowTerms, share};
}

// The kinds' own terms. Every contract kind requires the contract to be
// approved, as the openers do, so that a re-query with the same dates shows
// what the window opened with; amounts are compared to the cent, never as
// doubles.
const QHash<QString, std::vector<Term>> &kindTerms()
{
    const Term contracts {Term::ContractScope};
    const Term approved = text(u"T_Contract.ISSP=1");
    const Term settled = text(u"ROUND(T_ContractSZ.Sssfje,2)<>0");
    static const QHash<QString, std::vector<Term>> table {
        {u"sfkjsbb"_s,
            {text(u"T_ContractSZ.ISSP=1"), settled, contracts, approved,
                linePeriod(u"T_ContractSZ.Sssfrq")}},
        // The balance report applies the row visibility itself.
        {u"sfkhz"_s,
            {text(u"T_ContractSZ.ISSP=1"),
                {Term::EitherPeriod, u"T_ContractSZ.Sssfrq", u"T_ContractSZ.Ysyfrq"}}},
        {u"zxqkmx"_s, {contracts, approved, period(u"T_ContractExec.AddTime")}},
        {u"bgqk"_s, {contracts, approved, period(u"T_ContractBG.AddTime")}},
        {u"fhjlmx"_s,
            {contracts, approved, text(u"T_ContractFHXX.ISSP=1"),
                period(u"T_ContractFHXX.Addtime")}},
        {u"hpmx"_s, {contracts, approved, period(u"T_Contract.ADDTIME")}},
        {u"ywyhtsfktj"_s,
            {contracts, text(u"T_ContractSZ.ISSP=1"), period(u"T_ContractSZ.AddTime"), approved}},
        {u"httx"_s, {contracts, approved, period(u"T_ContractTx.Txrq")}},
        {u"xmsfktj"_s, {{Term::ProjectScope}, {Term::Projects}}},
        {u"xmhtmx"_s, {{Term::ProjectScope}, approved, {Term::Projects}}},
        // A reminder report: the records whose reminder date falls in the period.
        {u"kstx"_s,
            {{Term::CustomerScope},
                linePeriod(
                    u"T_CustomerJL.DayTx", u"T_CustomerJL.IsTX=1", Terms::ManyContactsShare)}},
        {u"ysyf"_s,
            {contracts, approved, text(u"T_ContractSZ.ISSP=0"),
                text(u"ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2)"),
                {Term::IndexedLines, u"T_ContractSZ.Ysyfrq",
                    u"T_ContractSZ.ISSP=0 AND "
                    u"ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2)"}}},
        {u"dsjejs"_s,
            {settled, contracts, approved, text(u"T_ContractSZ.ISSP=0"),
                text(u"ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2)"),
                {Term::IndexedLines, u"T_ContractSZ.Sssfrq",
                    u"T_ContractSZ.ISSP=0 AND "
                    u"ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2) AND "
                    u"ROUND(T_ContractSZ.Sssfje,2)<>0"}}},
        {u"dsfhjl"_s,
            {contracts, approved, text(u"T_ContractFHXX.ISSP=0"),
                period(u"T_ContractFHXX.Addtime")}},
    };
    return table;
}

void addTerm(Terms &t, const Term &term)
{
    const QString column = QString::fromUtf16(term.column);
    switch (term.kind) {
    case Term::Text:
        t.add(column);
        break;
    case Term::ContractScope:
        t.add(gContractScope);
        break;
    case Term::ProjectScope:
        t.add(gProjectScope);
        break;
    case Term::CustomerScope:
        t.add(gCustomerScope);
        break;
    case Term::Period:
        t.rowPeriod(column);
        break;
    case Term::LinePeriod:
        t.linePeriod(column, QString::fromUtf16(term.other), term.share);
        break;
    case Term::IndexedLines:
        t.indexedLines(QString::fromUtf16(term.other), column);
        break;
    case Term::EitherPeriod:
        t.eitherPeriod(column, QString::fromUtf16(term.other));
        break;
    case Term::Projects:
        t.projectPeriod();
        break;
    }
}

using Builder = void (*)(VSFlexGrid &, const SqlFilter &);

Builder builderOf(const QString &kind)
{
    static const struct {
        const char16_t *kind;
        Builder build;
    } builders[] = {
        {u"sfkjsbb", Mod_DataManager::ReportPayments},
        {u"sfkhz", Mod_DataManager::ReportBalances},
        {u"zxqkmx", Mod_DataManager::ReportExec},
        {u"bgqk", Mod_DataManager::ReportChanges},
        {u"fhjlmx", Mod_DataManager::ReportDeliveries},
        {u"hpmx", Mod_DataManager::ReportContractGoods},
        {u"ywyhtsfktj", Mod_DataManager::ReportSalesmen},
        {u"httx", Mod_Main::ReportReminders},
        {u"xmsfktj", Mod_Main::ReportProjectTotals},
        {u"xmhtmx", Mod_Main::ReportProjectContracts},
        {u"kstx", Mod_Main::ReportCustomerContacts},
        {u"ysyf", Mod_DataManager::ReportReceivables},
        {u"dsjejs", Mod_DataManager::ReportReceivables},
        {u"dsfhjl", Mod_DataManager::ReportDeliveries},
    };
    for (const auto &b : builders) {
        if (kind == QStringView(b.kind))
            return b.build;
    }
    return nullptr;
}

} // namespace

SqlFilter ReportCondition(const ReportRequest &request)
{
    const auto kind = kindTerms().constFind(request.kind);
    if (kind == kindTerms().cend())
        return {};
    Terms terms(request);
    for (const Term &term : *kind)
        addTerm(terms, term);
    terms.add(request.openerTerms);
    return terms.filter();
}

void BuildReport(VSFlexGrid &grid, const ReportRequest &request)
{
    const Builder build = builderOf(request.kind);
    if (!build)
        return;
    // The choice of the statement's plan reads beside the window while the
    // event loop turns: a build started meanwhile on the same grid wins.
    const Mod_DataManager::FillGuard claim(&grid);
    const SqlFilter condition = ReportCondition(request);
    if (claim.superseded())
        return;
    build(grid, condition);
}
