/*
 * Fills a contract database with random but repeatable test rows, either into an open database or
 * into a newly created SQLite file. One seeded generator drives nearly all the values, so the
 * order of draws is part of the result: an added or removed draw shifts all that follow. Parent
 * rows go in first, because contracts refer to them by ids kept in lists or by plain row numbers,
 * and each contract's dependent rows follow it at once. The file variant drops indexes and search
 * triggers before the load and rebuilds them afterwards, so those steps must stay around the data
 * generation.
 */
#include "bench/DataGenerator.h"

#include "core/schema/CreateDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/protect/PasswordHash.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Source of all random choices. Each call advances the one engine, so a call moved, added or
// skipped changes the values drawn after it.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    // Both ends are included, and lo must not exceed hi, since the distribution is undefined
    // otherwise.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    // Returns a reference into the list, which must be non-empty: a size of 0 would ask for a
    // number between 0 and -1.
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(between(0, int(list.size()) - 1));
    }
    // Builds 32 upper-case hex digits without dashes from the seeded engine, so the same seed can
    // repeat them; a system-made UUID would differ on each run.
    QString guid()
    {
        QString out;
        static const char hex[] = "0123456789ABCDEF";
        for (int i = 0; i < 32; ++i)
            out += QChar::fromLatin1(hex[between(0, 15)]);
        return out;
    }
    // Draws a day from 1 January of fromYear through 31 December of toYear, both included. For
    // 2019 to 2024 the offset runs from 0 to 2191, leap days counted.
    QDate day(int fromYear, int toYear)
    {
        const QDate a(fromYear, 1, 1);
        return a.addDays(between(0, int(a.daysTo(QDate(toYear, 12, 31)))));
    }

private:
    std::mt19937_64 m_engine;
};

// A prepared insert reused for every row of one table.
class Inserter {
public:
    // Table and column names are joined straight into the SQL, while values go through one
    // question mark per column: three columns give "?,?,?". The order of columns therefore fixes
    // the order in which add() expects its values.
    Inserter(Database &db, const QString &table, const QStringList &columns)
        : m_query(db.handle())
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        m_query.prepare(u"INSERT INTO "_s + table + u" ("_s + columns.join(u',') + u") VALUES ("_s
            + marks.join(u',') + u')');
    }
    // Takes exactly one value per column, in the constructor's order. A failed insert throws
    // DbError, which ends the whole load; on success the new row's id comes back, which the
    // contract loop needs for its dependent rows.
    qint64 add(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, text(values.at(i)));
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
        return m_query.lastInsertId().toLongLong();
    }

private:
    // Turns dates into text of one fixed layout, so that text order is also time order: a plain
    // date 2020-01-01 becomes "2020-01-01 00:00:00". Other values pass unchanged, and an empty
    // QVariant is thus stored as NULL.
    static QVariant text(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(u"yyyy-MM-dd 00:00:00"_s);
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        return v;
    }
    QSqlQuery m_query;
};

// Word lists for the made-up names. None may be empty, as pick() needs an element, and a changed
// length alters what a given seed produces.
const QStringList cities {u"北京"_s, u"上海"_s, u"广州"_s, u"深圳"_s, u"杭州"_s, u"南京"_s,
    u"武汉"_s, u"成都"_s, u"西安"_s, u"天津"_s, u"重庆"_s, u"苏州"_s};
const QStringList trades {u"建设"_s, u"科技"_s, u"贸易"_s, u"机电"_s, u"材料"_s, u"物流"_s,
    u"电子"_s, u"装饰"_s, u"化工"_s, u"信息"_s, u"能源"_s, u"医药"_s};
const QStringList words {u"华"_s, u"中"_s, u"兴"_s, u"达"_s, u"远"_s, u"鑫"_s, u"恒"_s, u"瑞"_s,
    u"通"_s, u"泰"_s, u"宏"_s, u"博"_s, u"安"_s, u"信"_s};
const QStringList surnames {u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s,
    u"周"_s, u"吴"_s, u"徐"_s, u"孙"_s};
const QStringList givenNames {u"伟"_s, u"芳"_s, u"娜"_s, u"敏"_s, u"静"_s, u"强"_s, u"磊"_s,
    u"军"_s, u"洋"_s, u"勇"_s, u"艳"_s, u"杰"_s};
const QStringList goodsNames {u"钢材"_s, u"水泥"_s, u"电缆"_s, u"服务器"_s, u"空调"_s, u"办公桌"_s,
    u"打印机"_s, u"阀门"_s, u"水泵"_s, u"变压器"_s, u"显示器"_s, u"涂料"_s};
const QStringList contractKinds {
    u"采购合同"_s, u"销售合同"_s, u"施工合同"_s, u"服务合同"_s, u"租赁合同"_s, u"技术合同"_s};

// Joins city, two words, trade and a fixed suffix, as in 北京华兴建设有限公司. Names can repeat, so the
// customer loop appends its row number.
QString company(Rng &r)
{
    return r.pick(cities) + r.pick(words) + r.pick(words) + r.pick(trades) + u"有限公司"_s;
}

// A surname with one given-name character, or with two in about half of the cases.
QString person(Rng &r)
{
    return r.pick(surnames) + r.pick(givenNames) + (r.chance(0.5) ? r.pick(givenNames) : QString());
}

// Formats whole cents as a decimal with two digits, avoiding floating point: 123456 gives
// "1234.56" and 5 gives "0.05". The amount must not be negative, because the remainder would carry
// its own minus sign.
QString money(qint64 cents)
{
    return QString::number(cents / 100) + u'.'
        + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
}

// A category tree of the given table: a few top rows, each with children and grandchildren.
QList<int> tree(Database &db, const QString &table, const QStringList &names, int firstId, Rng &r)
{
    Inserter ins(
        db, table, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s});
    // Collects the ids of all levels, so a later pick may attach a row to a top entry, a child or
    // a grandchild alike.
    QList<int> ids;
    int id = firstId;
    const QDateTime stamp(QDate(2020, 1, 1), QTime(8, 0));
    for (const QString &top : names) {
        // Ids are handed out depth first, so a parent is inserted before its children. If the
        // first top row has two children and only the first of them has a grandchild, they take 1,
        // 2, 3 and 4, and the next top row gets 5.
        const int topId = id++;
        ins.add({topId, 0, top, QString(u"C%1"_s.arg(topId)), 0, stamp});
        ids << topId;
        // The bound is drawn once in the initializer; drawing it in the condition would change the
        // limit on each pass and use up extra random numbers.
        for (int c = 1, n = r.between(1, 3); c <= n; ++c) {
            const int childId = id++;
            ins.add({childId, topId, QString(top + u"%1类"_s.arg(c)),
                QString(u"C%1"_s.arg(childId)), 0, stamp});
            ids << childId;
            if (r.chance(0.4)) {
                const int grandId = id++;
                ins.add({grandId, childId, QString(top + u"%1-1类"_s.arg(c)),
                    QString(u"C%1"_s.arg(grandId)), 0, stamp});
                ids << grandId;
            }
        }
    }
    return ids;
}

// Adds one row per name under the given parent and returns their ids. nextId is shared by
// reference between calls, so the groups follow each other without overlap: three names starting
// at 1000 take 1000 to 1002 and leave 1003 for the next call.
QList<int> dictionary(Inserter &ins, int parent, const QStringList &names, int &nextId)
{
    QList<int> ids;
    for (const QString &n : names) {
        ins.add({nextId, parent, n, QString(), 0, QDateTime(QDate(2020, 1, 1), QTime(8, 0))});
        ids << nextId++;
    }
    return ids;
}

// The secondary indexes and the search index's triggers, dropped: their
// statements to make them again (name, sql) come back.
QList<QStringList> dropIndexes(Database &db)
{
    QList<QStringList> dropped;
    // Entries without SQL are the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints. They cannot be dropped, so they are left out and those constraints still hold
    // during the load.
    QSqlQuery q = db.query(u"SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                           "(type='index' OR (type='trigger' AND name LIKE 'T_ContractSearch%'))"_s);
    while (q.next())
        dropped << QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    // The list is read completely and the query closed before the first DROP, since SQLite refuses
    // to drop objects while a read statement is still active.
    q.finish();
    for (const QStringList &d : std::as_const(dropped))
        db.query(u"DROP "_s + d.at(0).toUpper() + u' ' + d.at(1));
    return dropped;
}

// Runs the saved statements in one transaction, after the rows are in place.
void restoreIndexes(Database &db, const QList<QStringList> &dropped)
{
    Transaction tx(db);
    for (const QStringList &d : dropped)
        db.query(d.at(2));
    // A dropped trigger shows that the search table exists. With its triggers gone during the load
    // it has seen none of the new rows, so 'rebuild' reads them all from the content and
    // 'optimize' then merges the index pieces. Both are commands written as inserts into the
    // column named after the table.
    if (std::any_of(dropped.begin(), dropped.end(),
            [](const QStringList &d) { return d.at(0) == u"trigger"_s; })) {
        db.query(u"INSERT INTO T_ContractSearch(T_ContractSearch) VALUES ('rebuild')"_s);
        db.query(u"INSERT INTO T_ContractSearch(T_ContractSearch) VALUES ('optimize')"_s);
    }
    tx.commit();
}

} // namespace

// Expects tables in which the new rows are numbered from 1, because customers, projects and goods
// are later referred to by number. An insert error leaves by exception before the commit. The
// category and dictionary rows are not included in the returned counts.
GeneratedCounts GenerateData(Database &db, const GeneratorOptions &options)
{
    Rng r(options.seed);
    GeneratedCounts counts;
    // One transaction spans all the inserts; otherwise SQLite would commit after every single row,
    // which is far slower.
    Transaction tx(db);

    const QList<int> departments = tree(db, u"T_PactDeptKind"_s,
        {u"销售部"_s, u"采购部"_s, u"工程部"_s, u"财务部"_s, u"行政部"_s}, 1, r);
    const QList<int> contractClasses = tree(db, u"T_PactKind"_s, contractKinds, 1, r);
    const QList<int> customerClasses = tree(
        db, u"T_CustomerKind"_s, {u"重点客户"_s, u"普通客户"_s, u"供应商"_s, u"合作伙伴"_s}, 1, r);
    const QList<int> projectClasses = tree(db, u"T_ProjectKind"_s,
        {u"房建工程"_s, u"市政工程"_s, u"信息化项目"_s, u"维修项目"_s}, 1, r);
    const QList<int> goodsClasses = tree(db, u"T_ShopKind"_s,
        {u"建材"_s, u"电气设备"_s, u"办公用品"_s, u"计算机设备"_s, u"五金"_s}, 1, r);

    Inserter dict(db, u"T_DataDictionary"_s,
        {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s});
    // The parent ids passed below and the four statuses are fixed numbers under 1000 that are not
    // inserted here. Starting at 1000 keeps the new entries clear of them.
    int nextDict = 1000;
    const QList<int> customerTypes
        = dictionary(dict, 2, {u"客户"_s, u"供应商"_s, u"客户及供应商"_s}, nextDict);
    const QList<int> currencies
        = dictionary(dict, 4, {u"人民币"_s, u"美元"_s, u"欧元"_s}, nextDict);
    QStringList salesmanNames;
    for (int i = 0; i < 20; ++i)
        salesmanNames << person(r);
    const QList<int> salesmen = dictionary(dict, 80, salesmanNames, nextDict);
    const QList<int> contactWays
        = dictionary(dict, 32, {u"电话"_s, u"上门拜访"_s, u"邮件"_s}, nextDict);
    const QList<int> importance = dictionary(dict, 37, {u"一般"_s, u"重要"_s, u"紧急"_s}, nextDict);
    const QList<int> natures = dictionary(dict, 76, {u"新建"_s, u"改建"_s, u"扩建"_s}, nextDict);
    dictionary(dict, 104, {u"付款提醒"_s, u"到期提醒"_s, u"验收提醒"_s}, nextDict);
    dictionary(dict, 108, {u"仓库一"_s, u"仓库二"_s}, nextDict);
    const QList<int> payMethods
        = dictionary(dict, 117, {u"现金"_s, u"银行转账"_s, u"承兑汇票"_s}, nextDict);
    const QList<int> statuses {47, 48, 115, 116};

    // Hashed once and shared by the accounts added below, rather than once per account.
    const QString operatorHash = PasswordHash::hash(options.password);
    const QStringList operators {u"Admin"_s, u"zhang3"_s, u"li4"_s, u"wang5"_s, u"zhao6"_s};
    Inserter users(db, u"T_User"_s,
        {u"Zh"_s, u"Pwd"_s, u"BmID"_s, u"IsUse"_s, u"IsManager"_s, u"UserQX"_s, u"AddTime"_s,
            u"xm"_s});
    // Starts at 1 because Admin gets no row here, although the name is still drawn as the author
    // of other rows. This is also why the count below is one less than the list.
    for (int i = 1; i < operators.size(); ++i)
        users.add({operators[i], operatorHash, departments.at(i % departments.size()), 0, 0, u","_s,
            QDate(2020, 1, 1), person(r)});
    counts.otherRows += operators.size() - 1;

    // A tenth of the contracts, but at least 50: 100 contracts still get 50 customers, 10000 get
    // 1000. Projects and goods follow the same pattern with their own divisors and minimums.
    const qint64 customerCount = std::max<qint64>(50, options.contracts / 10);
    Inserter customers(db, u"T_Customer"_s,
        {u"Customer_Name"_s, u"Customer_JC"_s, u"ClassID"_s, u"SSBM"_s, u"CustomerXZ"_s,
            u"Customer_Address"_s, u"Office_Tel"_s, u"Office_Person"_s, u"Office_Email"_s,
            u"IsUse"_s, u"GUID"_s, u"AddRen"_s, u"AddTime"_s});
    for (qint64 i = 0; i < customerCount; ++i) {
        const QString name = company(r) + QString::number(i);
        customers.add({name, QString(u"GS"_s + QString::number(i)), r.pick(customerClasses),
            r.pick(departments), r.pick(customerTypes),
            QString(r.pick(cities) + u"市"_s + r.pick(words) + u"路%1号"_s.arg(r.between(1, 999))),
            QString(u"0%1-%2"_s.arg(r.between(10, 99)).arg(r.between(10000000, 99999999))),
            person(r), QString(u"info%1@example.com"_s.arg(i)), r.chance(0.05) ? 1 : 0, r.guid(),
            r.pick(operators), QDateTime(r.day(2019, 2024), QTime(9, 0))});
    }
    // Contracts and contact logs use the numbers 1 to this count as customer ids instead of ids
    // returned by add(), which holds only if the rows were numbered in that way.
    counts.customers = customerCount;

    const qint64 projectCount = std::max<qint64>(20, options.contracts / 20);
    Inserter projects(db, u"T_Project"_s,
        {u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"SSBM"_s, u"FZR"_s, u"LXDH"_s, u"GCMC"_s, u"GCWZ"_s,
            u"GCXZ"_s, u"GCTZ"_s, u"HTQSRQ"_s, u"HTJZRQ"_s, u"ISUSE"_s, u"GUID"_s, u"ADDREN"_s,
            u"ADDTIME"_s});
    for (qint64 i = 0; i < projectCount; ++i) {
        const QDate start = r.day(2019, 2025);
        // The project number is the row number padded to eight digits, as in XM00000001. The
        // budget is widened to 64 bits before multiplying, since 500000 * 10000 cents exceeds a
        // 32-bit int; it spans 10000.00 to 50000000.00.
        projects.add({QString(u"XM%1"_s.arg(i + 1, 8, 10, QChar(u'0'))),
            QString(
                r.pick(cities) + r.pick(words) + r.pick(words) + u"项目"_s + QString::number(i)),
            r.pick(projectClasses), r.pick(departments), person(r),
            QString(u"13%1"_s.arg(r.between(100000000, 999999999))),
            QString(r.pick(cities) + u"工程"_s), r.pick(cities), r.pick(natures),
            money(qint64(r.between(100, 500000)) * 10000), start, start.addDays(r.between(90, 900)),
            0, r.guid(), r.pick(operators), start});
    }
    counts.projects = projectCount;

    const qint64 goodsCount = std::max<qint64>(100, options.contracts / 50);
    Inserter goods(db, u"T_ShopList"_s,
        {u"Bh"_s, u"ClassID"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s, u"Bz"_s, u"IsUse"_s,
            u"GUID"_s});
    // Prices are drawn in cents, from 1.00 to 50000.00, and about 3 in 100 goods get the IsUse
    // value 1.
    for (qint64 i = 0; i < goodsCount; ++i)
        goods.add({QString(u"HP%1"_s.arg(i + 1, 8, 10, QChar(u'0'))), r.pick(goodsClasses),
            r.pick(goodsNames), QString(u"规格%1"_s.arg(r.between(1, 50))),
            r.chance(0.5) ? u"台"_s : u"吨"_s, money(r.between(100, 5000000)), QString(),
            r.chance(0.03) ? 1 : 0, r.guid()});
    counts.goods = goodsCount;

    Inserter contracts(db, u"T_Contract"_s,
        {u"Bh"_s, u"MC"_s, u"ClassID"_s, u"XmID"_s, u"YWY"_s, u"ZJE"_s, u"PZ"_s, u"QDRQ"_s,
            u"KSRQ"_s, u"JSRQ"_s, u"QDDZ"_s, u"SSBM"_s, u"JFKHID"_s, u"JFFZR"_s, u"YFKHID"_s,
            u"YFFZR"_s, u"HTZT"_s, u"SFLX"_s, u"HTZYNR"_s, u"S1"_s, u"S2"_s, u"S3"_s, u"ISSP"_s,
            u"ISGD"_s, u"ATHTZT"_s, u"ADDREN"_s, u"ADDTIME"_s, u"GUID"_s});
    Inserter payments(db, u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s, u"Kpje"_s,
            u"Ysdh"_s, u"Zffs"_s, u"ISSP"_s, u"Bz"_s, u"AddRen"_s, u"AddTime"_s});
    Inserter execs(db, u"T_ContractExec"_s,
        {u"Contract_ID"_s, u"Contract_Addtime"_s, u"Contract_Exec"_s, u"Contract_Fzr"_s,
            u"Contract_AddRen"_s, u"AddTime"_s});
    Inserter reminders(db, u"T_ContractTx"_s,
        {u"Contract_ID"_s, u"Txrq"_s, u"Swzt"_s, u"Xxms"_s, u"AddRen"_s, u"AddTime"_s});
    Inserter lines(db, u"T_ContractShop"_s,
        {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"BZ"_s, u"Addren"_s, u"Addtime"_s});
    Inserter deliveries(db, u"T_ContractFHXX"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"FHSJ"_s, u"Shr"_s, u"SHSJ"_s, u"Shdz"_s, u"ISSP"_s,
            u"Addren"_s, u"Addtime"_s});
    Inserter deliveryLines(db, u"T_FhxxShop"_s,
        {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"CCBH"_s, u"Addren"_s,
            u"Addtime"_s});
    Inserter changes(db, u"T_ContractBG"_s,
        {u"Contract_ID"_s, u"BgfiledName"_s, u"bgq"_s, u"bgh"_s, u"addren"_s, u"AddTime"_s});

    // Deliveries and their lines have their ids set explicitly, counted up across all contracts,
    // so that lines can name their delivery without asking the database.
    qint64 deliveryId = 0;
    qint64 deliveryLineId = 0;
    for (qint64 i = 0; i < options.contracts; ++i) {
        const QDate signedOn = r.day(2019, 2026);
        // The total is kept in cents, from 1000.00 to 5000000.99. Draws of 1234, 5 and 67 give
        // 1234 * 100 * 5 + 67 = 617067, stored as 6170.67.
        const qint64 total
            = qint64(r.between(1000, 50000)) * 100 * r.between(1, 100) + r.between(0, 99);
        const int status = r.pick(statuses);
        // Status 116 is never approved, and archiving needs both approval and status 115. The
        // conditions short-circuit, so the number of random draws depends on the status;
        // reordering the operands would change all later rows.
        const bool approved = status != 116 && r.chance(0.85);
        const bool archived = approved && status == 115 && r.chance(0.5);
        const int kind = r.chance(0.55) ? 10 : 11;
        const QString adder = r.pick(operators);
        // The returned id ties all rows below to this contract. About 3 in 10 contracts get
        // project 0 instead of a project number, and the two customers are drawn independently, so
        // they may coincide.
        const qint64 contractId = contracts.add(
            {QString(
                 u"HT%1%2"_s.arg(signedOn.toString(u"yyyyMMdd"_s)).arg(i + 1, 7, 10, QChar(u'0'))),
                QString(r.pick(cities) + r.pick(words) + r.pick(trades) + r.pick(contractKinds)),
                r.pick(contractClasses), r.chance(0.7) ? r.between(1, int(projectCount)) : 0,
                r.pick(salesmen), money(total), r.pick(currencies), signedOn,
                signedOn.addDays(r.between(0, 30)), signedOn.addDays(r.between(60, 1000)),
                r.pick(cities), r.pick(departments), r.between(1, int(customerCount)), person(r),
                r.between(1, int(customerCount)), person(r), status, kind,
                QString(u"合同主要内容：供货与服务条款第%1条。"_s.arg(r.between(1, 30))), 0, 0, 0,
                approved ? 1 : 0, archived ? 1 : 0, approved && r.chance(0.3) ? 1 : 0, adder,
                signedOn, r.guid()});

        // Payment plan: the total split into up to four lines, some settled.
        const int parts = r.between(1, 4);
        qint64 left = total;
        for (int p = 0; p < parts; ++p) {
            // Divides what is left by the lines still to come and gives the last line the rest, so
            // the lines add up to the total exactly. 1000 cents over three lines become 333, 333
            // and 334.
            const qint64 due = p == parts - 1 ? left : left / (parts - p);
            left -= due;
            const bool settled = r.chance(0.6);
            // Instalments fall due 30 days apart, the first 30 days after signing.
            const QDate dueOn = signedOn.addDays(30 * (p + 1));
            // The paid and invoiced amounts are either the full due sum or zero. An unsettled line
            // has a NULL payment date, an empty voucher number and payment method 0, and it is
            // never approved.
            payments.add({contractId, signedOn, money(due), dueOn, money(settled ? due : 0),
                settled ? QVariant(dueOn.addDays(r.between(0, 20))) : QVariant(),
                money(settled ? due : 0),
                settled ? QString(u"PZ%1"_s.arg(r.between(1, 99999))) : QString(),
                settled ? r.pick(payMethods) : 0, settled && r.chance(0.7) ? 1 : 0, QString(),
                adder, QDateTime(signedOn, QTime(10, 0))});
            ++counts.paymentLines;
        }
        // The counter sits in the loop's step, so it grows by one for each row inserted, and not
        // at all when n is 0.
        for (int e = 0, n = r.between(0, 2); e < n; ++e, ++counts.otherRows)
            execs.add({contractId, signedOn.addDays(r.between(1, 200)), u"按计划执行，进展正常。"_s,
                person(r), adder, QDateTime(signedOn, QTime(11, 0))});
        for (int t = 0, n = r.between(0, 2); t < n; ++t, ++counts.otherRows)
            reminders.add({contractId, signedOn.addDays(r.between(1, 400)), u"付款提醒"_s,
                u"请跟进本期款项。"_s, person(r), QDateTime(signedOn, QTime(12, 0))});
        // Remembers the goods of this contract so that a delivery can list the same ones. The same
        // goods number may occur twice.
        QList<int> contractGoods;
        for (int g = 0, n = r.between(0, 3); g < n; ++g, ++counts.otherRows) {
            const int shop = r.between(1, int(goodsCount));
            contractGoods << shop;
            lines.add({contractId, shop, r.between(1, 500), money(r.between(100, 500000)),
                QString(), adder, QDateTime(signedOn, QTime(13, 0))});
        }
        // A delivery needs at least one goods line, and about 4 in 10 such contracts get one, sent
        // 15 days after signing and received on day 18.
        if (!contractGoods.isEmpty() && r.chance(0.4)) {
            ++deliveryId;
            deliveries.add({deliveryId, contractId, u"仓库一"_s, signedOn.addDays(15), person(r),
                signedOn.addDays(18), QString(r.pick(cities) + u"市"_s), r.chance(0.5) ? 1 : 0,
                adder, QDateTime(signedOn.addDays(15), QTime(14, 0))});
            ++counts.otherRows;
            for (int shop : std::as_const(contractGoods)) {
                deliveryLines.add({++deliveryLineId, deliveryId, shop, r.between(1, 100),
                    money(r.between(100, 500000)), QString(u"SN%1"_s.arg(deliveryLineId)), adder,
                    QDateTime(signedOn.addDays(15), QTime(14, 0))});
                ++counts.otherRows;
            }
        }
        if (r.chance(0.3)) {
            changes.add({contractId, u"合同状态"_s, u"未执行"_s, u"执行"_s, adder,
                QDateTime(signedOn.addDays(5), QTime(15, 0))});
            ++counts.otherRows;
        }
    }
    counts.contracts = options.contracts;

    // The customers' contact logs, made after everything else and from a
    // generator of their own, so that the rows above stay as they were.
    Rng contactRng(options.seed + 1);
    Inserter contacts(db, u"T_CustomerJL"_s,
        {u"Customer_ID"_s, u"JLStyle"_s, u"JLContent"_s, u"JLZYD"_s, u"IsTX"_s, u"DayTx"_s,
            u"addren"_s, u"addtime"_s});
    for (qint64 c = 1; c <= customerCount; ++c) {
        // Between 5 and 25 entries per customer. These make up a large share of otherRows and grow
        // with the number of customers.
        for (int j = 0, n = contactRng.between(5, 25); j < n; ++j, ++counts.otherRows) {
            const QDate on = contactRng.day(2019, 2026);
            contacts.add({c, contactRng.pick(contactWays),
                QString(u"第%1次联系，沟通合同进展。"_s.arg(j + 1)),
                contactRng.chance(0.2) ? 0 : contactRng.pick(importance),
                contactRng.chance(0.8) ? 1 : 0, on.addDays(contactRng.between(1, 30)),
                person(contactRng), QDateTime(on, QTime(16, 0))});
        }
    }
    tx.commit();
    return counts;
}

// Creates the file, opens it, loads it and returns true only if every step succeeded. Both counts
// and error may be null in the code here; counts is written only at the very end, so it keeps its
// old value on failure.
bool GenerateDatabaseFile(
    const QString &path, const GeneratorOptions &options, GeneratedCounts *counts, QString *error)
{
    if (!CreateDatabase::createSqliteFile(path, options.password, error))
        return false;
    Database db;
    if (!db.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, error))
        return false;
    try {
        // A bulk load: the journal may stay in memory, the file is thrown away on failure anyway.
        db.query(u"PRAGMA journal_mode=MEMORY"_s);
        // Skips waiting for the disk. SQLite does not allow this setting to change inside a
        // transaction, so it has to come before the load opens one.
        db.query(u"PRAGMA synchronous=OFF"_s);
        // Dirty pages stay in memory until the commit instead of being spilled
        // and read back for every row.
        db.query(u"PRAGMA cache_size=-1048576"_s);
        // The indexes and the contracts' search index are made once after the
        // rows, each by one sort, instead of being kept up row by row at random
        // places; the file ends with the same schema as any new one.
        const QList<QStringList> deferred = dropIndexes(db);
        const GeneratedCounts c = GenerateData(db, options);
        restoreIndexes(db, deferred);
        // Gathers the planner's statistics, which cover indexes too, so it must run after the rows
        // are loaded and the indexes are back.
        db.query(u"ANALYZE"_s);
        if (counts)
            *counts = c;
    } catch (const DbError &e) {
        // Errors from the settings, the load and the index rebuild all arrive here as DbError and
        // become a message. The partly filled file is not removed here.
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}
