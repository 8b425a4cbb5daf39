#include "core/loaders/ListLoaders.h"

#include "core/loaders/RecordGrid.h"

#include "core/Globals.h"
#include "core/StatusPanel.h"
#include "core/common/CategoryTree.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/Aside.h"
#include "core/loaders/CellText.h"
#include "core/loaders/SplitSum.h"
#include "core/schema/Schema.h"
#include "core/schema/SearchIndex.h"
#include "core/schema/SettledTotals.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace Mod_DataManager {

namespace {

constexpr int DefaultPageSize = 20;
constexpr int MaxPageSize = 32767;

const QColor ApprovedText(0, 0, 255);
const QColor ArchivedText(255, 0, 0);
const QColor MarkedBack(225, 253, 254);
const QColor StoppedGoodsBack(240, 238, 238);

ListWindowParts &partsOf(ListWindow window)
{
    static ListWindowParts parts[4];
    return parts[static_cast<int>(window)];
}

// How the contract list turns a converted column's value into text; the
// look-ups are numbered as the tables they read.
enum class Conversion { PactKind, Project, Dictionary, Customer, Dept, Flag, None };

Conversion contractConversion(const QString &code)
{
    if (code == u"ClassID"_s)
        return Conversion::PactKind;
    if (code == u"XmID"_s)
        return Conversion::Project;
    if (code == u"PZ"_s || code == u"YWY"_s || code == u"HTZT"_s || code == u"SFLX"_s
        || code == u"HTDJ"_s)
        return Conversion::Dictionary;
    if (code == u"SSBM"_s)
        return Conversion::Dept;
    if (code == u"JFKHID"_s || code == u"YFKHID"_s)
        return Conversion::Customer;
    if (code == u"ISSP"_s || code == u"ISGD"_s || code == u"ISDD"_s || code == u"HTSFTJ"_s
        || code == u"DDQD"_s)
        return Conversion::Flag;
    return Conversion::None;
}

struct Column {
    QString code;
    QString name;
    int width = 0;
    QString selectItem;
    const Schema::Column *schemaColumn = nullptr; // how the stored value reads
    bool converted = false;
    bool constant = false; // a computed column, selected as 0
    bool isDate = false;
    Conversion conversion = Conversion::None; // the contract list's conversions
};

QList<Column> readSettings(const QString &list, const QString &table)
{
    static const QStringList dateCodes {
        u"QDRQ"_s, u"KSRQ"_s, u"JSRQ"_s, u"D1"_s, u"D2"_s, u"D3"_s, u"AddTime"_s};
    QList<Column> columns;
    QSqlQuery q = gConn.query(u"SELECT field_code, field_table, field_name, field_width, "
                              "field_getvalue FROM T_DataFiled WHERE field_gettable=? AND "
                              "field_show=1 ORDER BY field_order, ID"_s,
        {list});
    while (q.next()) {
        Column c;
        c.code = q.value(0).toString();
        const QString fieldTable = q.value(1).toString();
        c.name = q.value(2).toString();
        c.width = q.value(3).toInt();
        c.converted = !q.value(4).isNull() && q.value(4).toInt() == 0;
        // Codes come from settings rows: only real columns of the list's table
        // reach the statement; anything else reads as empty.
        if (fieldTable == u"0"_s) {
            c.selectItem = u"0"_s;
            c.constant = true;
        } else if (const Schema::Column *col = Schema::findColumn(table, c.code)) {
            c.selectItem = table + u'.' + QString::fromLatin1(col->name);
            c.schemaColumn = col;
        } else
            c.selectItem = u"NULL"_s;
        c.isDate = table == u"T_Contract"_s && dateCodes.contains(c.code);
        if (c.converted && table == u"T_Contract"_s)
            c.conversion = contractConversion(c.code);
        columns.append(c);
    }
    // Settings that hide every column would leave nothing to select; the list
    // then shows the record id alone, which its window's commands read.
    if (columns.isEmpty()) {
        Column id;
        id.code = u"ID"_s;
        id.name = u"ID"_s;
        id.width = 600;
        id.selectItem = table + u".ID"_s;
        id.schemaColumn = Schema::findColumn(table, id.code);
        columns.append(id);
    }
    return columns;
}

// The column settings of each list as last read, with the connection's
// change stamp of that moment: any write through the connection (the column
// settings dialog's among them) has them read again at the next load.
struct KeptSettings {
    QString list;
    QString table;
    quint64 stamp = 0;
    QList<Column> columns;
};

std::vector<KeptSettings> &keptSettings()
{
    static std::vector<KeptSettings> kept; // user-interface thread only
    return kept;
}

QList<Column> readColumns(const QString &list, const QString &table)
{
    const quint64 stamp = gConn.changeStamp();
    std::vector<KeptSettings> &kept = keptSettings();
    auto it = std::find_if(kept.begin(), kept.end(),
        [&](const KeptSettings &k) { return k.list == list && k.table == table; });
    if (it != kept.end() && it->stamp == stamp)
        return it->columns;
    QList<Column> columns = readSettings(list, table);
    if (it == kept.end())
        it = kept.insert(kept.end(), KeptSettings {list, table, 0, {}});
    it->stamp = stamp;
    it->columns = columns;
    return columns;
}

void prepareGrid(VSFlexGrid *grid, int cols)
{
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setCols(cols);
    grid->setRowHeight(0, RecordGridFill::RowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void prepareGrid(VSFlexGrid *grid, const QList<Column> &columns)
{
    const int cols = int(columns.size());
    // A grid laid out for as many columns keeps them and loses only its rows:
    // a reset of a shown grid's view (header, column sizes) costs more than
    // a short load. Only the settings that differ are written.
    if (grid->Cols() == cols && grid->FixedRows() == 1 && grid->Rows() >= 1) {
        grid->clearRows();
        if (grid->RowHeight(0) != RecordGridFill::RowHeight)
            grid->setRowHeight(0, RecordGridFill::RowHeight);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
        prepareGrid(grid, cols);
    }
    for (int j = 0; j < cols; ++j) {
        const Column &c = columns[j];
        if (grid->TextMatrix(0, j) != c.name)
            grid->setTextMatrix(0, j, c.name);
        if (grid->gridModel()->colWidth(j) != c.width
            || grid->columnWidth(j) != twipsToPixels(c.width))
            grid->setColWidth(j, c.width);
        const GridDataType type = c.isDate ? GridDataType::Date : GridDataType::Text;
        if (grid->ColDataType(j) != type)
            grid->setColDataType(j, type);
    }
}

QString selectList(const QList<Column> &columns)
{
    QStringList items;
    for (const Column &c : columns)
        items << c.selectItem;
    return items.join(u',');
}

int roundHalfEven(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return static_cast<int>(r);
}

// Which rows of the filter a load shows.
struct PageWindow {
    qint64 total = 0;
    qint32 pageCount = 0;
    qint32 page = 0;
    qint64 offset = 0;
    qint64 count = -1; // -1: every row
};

PageWindow pageWindow(
    const QString &table, const SqlFilter &filter, qint32 requested, bool paged, int pageSize)
{
    PageWindow w;
    if (requested == 0)
        requested = 1;
    if (!paged) {
        w.page = requested;
        return w;
    }
    const SqlFilter whole = filter.forWholeSet();
    w.total = gConn.scalar(u"SELECT COUNT(*) FROM "_s + table + whole.whereClause(), whole.binds)
                  .toLongLong();
    w.pageCount = static_cast<qint32>(
        std::min<qint64>((w.total + pageSize - 1) / pageSize, std::numeric_limits<qint32>::max()));
    w.page = requested < 0 || requested > w.pageCount ? w.pageCount : requested;
    w.offset = w.page > 0 ? qint64(w.page - 1) * pageSize : 0;
    w.count = pageSize;
    return w;
}

// The page a load shows, written back to the caller; a request for the last
// page also lands in the list's own page variable.
PageWindow startPage(const QString &table, const SqlFilter &filter, qint32 &page, bool paged,
    int pageSize, qint32 &listPage)
{
    const qint32 requested = page;
    const PageWindow w = pageWindow(table, filter, requested, paged, pageSize);
    page = w.page;
    if (paged && requested < 0)
        listPage = w.page;
    return w;
}

// The statement of a load's rows, newest first. A page in the older half of
// the result is read from the oldest end, so the last page costs what the
// first does; its few rows are then handed out in the list's order. A window
// whose total is not known yet (-1) is read from the newest end.
struct PageStatement {
    QString sql;
    QVariantList binds;
    bool fromOldest = false;
};

PageStatement pageStatement(
    const QString &items, const QString &table, const SqlFilter &filter, const PageWindow &w)
{
    PageStatement st;
    st.fromOldest = w.count >= 0 && w.total >= 0 && w.offset > (w.total - w.count) / 2;
    st.sql = u"SELECT "_s + items + u" FROM "_s + table + filter.whereClause() + u" ORDER BY "_s
        + table + (st.fromOldest ? u".ID ASC"_s : u".ID DESC"_s);
    st.binds = filter.binds;
    if (w.count >= 0) {
        const qint64 rows = w.total >= 0 ? std::min(w.count, w.total - w.offset) : w.count;
        const qint64 offset = st.fromOldest ? w.total - w.offset - rows : w.offset;
        st.sql = gConn.dialect().paged(st.sql);
        for (qint64 v : gConn.dialect().pagingBinds(offset, rows))
            st.binds << v;
    }
    return st;
}

QVariantList recordValues(const QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    QVariantList values;
    values.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        values << record.value(i);
    return values;
}

// The rows of a load, read from the statement as they come or handed over
// already read.
class PageRows {
public:
    PageRows(
        const QString &items, const QString &table, const SqlFilter &filter, const PageWindow &w)
    {
        const PageStatement st = pageStatement(items, table, filter, w);
        m_query = gConn.query(st.sql, st.binds);
        if (st.fromOldest) {
            m_buffered = true;
            while (m_query.next())
                m_rows.prepend(recordValues(m_query));
            m_query.finish();
        }
    }
    explicit PageRows(const PageStatement &st)
        : m_query(gConn.query(st.sql, st.binds))
    {
    }
    explicit PageRows(QList<QVariantList> rows)
        : m_buffered(true)
        , m_rows(std::move(rows))
    {
    }
    bool next()
    {
        if (!m_buffered)
            return m_query.next();
        return ++m_index < m_rows.size();
    }
    QVariant value(int i) const
    {
        return m_buffered ? m_rows.at(m_index).value(i) : m_query.value(i);
    }

private:
    QSqlQuery m_query;
    bool m_buffered = false;
    QList<QVariantList> m_rows;
    qsizetype m_index = -1;
};

QString pageLabel(const PageWindow &w)
{
    return u"当前第"_s + QString::number(w.page) + u"页，共"_s + QString::number(w.pageCount)
        + u"页,"_s + QString::number(w.total) + u"条记录。"_s;
}

void paintRow(VSFlexGrid *grid, int row, const QColor &text, const QColor &back)
{
    grid->setRowForeColor(row, text);
    grid->setRowBackColor(row, back);
}

// The table and name column a converted contract column reads its text from.
struct NameSource {
    const char16_t *table;
    const char16_t *name;
};

std::optional<NameSource> nameSource(Conversion conversion)
{
    switch (conversion) {
    case Conversion::PactKind:
        return NameSource {u"T_PactKind", u"MC"};
    case Conversion::Project:
        return NameSource {u"T_Project", u"XMMC"};
    case Conversion::Dictionary:
        return NameSource {u"T_DataDictionary", u"MC"};
    case Conversion::Customer:
        return NameSource {u"T_Customer", u"Customer_Name"};
    case Conversion::Dept:
        return NameSource {u"T_PactDeptKind", u"MC"};
    case Conversion::Flag:
    case Conversion::None:
        break;
    }
    return std::nullopt;
}

void writeStatus(const char16_t *text)
{
    StatusPanel::Set(QString::fromUtf16(text));
}

// Panel 1 of the status bar over one load: the loading text while it runs,
// "完成" when it ends, nothing when a database error ends it. A load taken
// over by a newer one leaves the panel to that load, which has finished by
// the time this one stops.
class LoadStatus {
public:
    explicit LoadStatus(const FillGuard &fill)
        : m_fill(fill)
        , m_exceptions(std::uncaught_exceptions())
    {
    }
    ~LoadStatus()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            StatusPanel::Set(QString());
        else if (!m_fill.takenOver())
            writeStatus(StatusPanel::Done);
    }
    LoadStatus(const LoadStatus &) = delete;
    LoadStatus &operator=(const LoadStatus &) = delete;
    void loading() { writeStatus(StatusPanel::Loading); }

private:
    const FillGuard &m_fill;
    int m_exceptions;
};

// The contract list's summary runs over the whole filter, which at a million
// contracts takes far longer than the page itself: its statements run on
// connections of their own in worker threads, side by side, and the caption
// shows the figures when all have arrived. Only the newest load's summary is
// shown; statements still waiting to run when a newer load asks are skipped.
std::atomic<int> latestSummary = 0;
constexpr int SummaryStatements = 3;
// The sums over the kept settled totals are added up from slices of the
// contracts' ids read side by side: one per core, less the two that the page
// and the count read on at the same moment, from two to six.
const int SummarySlices = std::clamp(QThread::idealThreadCount() - 2, 2, 6);

// Each kind of read beside the window on a pool of its own, so that a page
// never waits behind an older load's sums, nor a count behind a stream.
QThreadPool &summaryPool()
{
    return Pool(Readers::ListSummary);
}

QThreadPool &streamPool()
{
    return Pool(Readers::ListStreams);
}

QThreadPool &countPool()
{
    return Pool(Readers::ListCounts);
}

// What a page read beside the window brings back.
struct AsideRead {
    bool opened = false;
    QList<QVariantList> rows;
};

// Runs the page statement beside the window while the event loop turns, so
// that a page that takes long to find (a search that reads every contract)
// never freezes the window. Loads started meanwhile take the grid over as
// they do between rows.
AsideRead readAside(const PageStatement &st)
{
    AsideRead result;
    result.opened = RunAside(Readers::ListPages, [&](Database &db) {
        QSqlQuery q = db.query(st.sql, st.binds);
        while (q.next()) {
            if (st.fromOldest)
                result.rows.prepend(recordValues(q));
            else
                result.rows.append(recordValues(q));
        }
    });
    return result;
}

// The four figures of a summary, in cents.
struct SummaryFigures {
    qint64 receivable = 0, payable = 0, received = 0, paid = 0;
};

// When a summary was read, as far as the embedded engine tells: gConn's own
// change stamp (which a reopen changes too), the commits of other connections
// it has seen and its own changes.
// Equal stamps mean nothing was written in between.
struct DataStamp {
    quint64 changes = 0;
    qint64 version = 0;
    qint64 ownChanges = 0;
    bool operator==(const DataStamp &) const = default;
};

std::optional<DataStamp> dataStamp()
{
    // Within a transaction of its own, gConn may hold changes that the
    // summary's connections cannot see yet.
    if (gConn.engine() != SqlDialect::Engine::SQLite || gConn.inTransaction())
        return std::nullopt;
    return DataStamp {gConn.changeStamp(), gConn.scalar(u"PRAGMA data_version"_s).toLongLong(),
        gConn.scalar(u"SELECT total_changes()"_s).toLongLong()};
}

// The newest complete summary with its filter: a page turn under the same
// filter shows it again when nothing was written since.
struct KeptSummary {
    SqlFilter filter;
    DataStamp stamp;
    SummaryFigures figures;
};
std::optional<KeptSummary> keptSummary; // user-interface thread only

struct SummaryParts {
    int generation = 0;
    int expected = SummaryStatements;
    int arrived = 0;
    bool failed = false;
    // Held while the load has not shown a row yet: a load that finds none
    // leaves the caption as it was.
    bool held = true;
    QPointer<VSFlexGroup> target;
    SummaryFigures figures;
    SqlFilter filter;
    std::optional<DataStamp> stamp; // none: not to be kept
};

SummaryParts pendingSummary; // user-interface thread only

QString summaryCaption(const SummaryFigures &s)
{
    const auto f = &CellText::amountFromCents;
    return u"当前合同金额（应收:"_s + f(s.receivable) + u"  应付:"_s + f(s.payable) + u"  未收："_s
        + f(s.receivable - s.received) + u"  未付："_s + f(s.payable - s.paid) + u"）"_s;
}

void showSummary()
{
    const SummaryParts &p = pendingSummary;
    if (p.held || p.arrived < p.expected || !p.target)
        return;
    // Figures of a failed summary are not known: no caption rather than stale ones.
    p.target->setCaption(p.failed ? QString() : summaryCaption(p.figures));
}

// The load of the newest summary has rows: its caption may show.
void releaseSummary(int generation)
{
    if (pendingSummary.generation != generation)
        return;
    pendingSummary.held = false;
    showSummary();
}

// Adds rows of kind, amount and settled amount in cents by kind (10
// receipts, anything else payments).
void addSummaryRows(QSqlQuery &q, SummaryFigures &s)
{
    while (q.next()) {
        const bool receipts = q.value(0).toInt() == 10;
        (receipts ? s.receivable : s.payable) += q.value(1).toLongLong();
        (receipts ? s.received : s.paid) += q.value(2).toLongLong();
    }
}

// Runs one part of the summary beside the window and hands its sums to the
// caption.
void runSummaryPart(std::function<SummaryFigures(Database &)> part, int generation)
{
    const Database::CopySettings connection = ReaderSettings(Readers::ListSummary);
    summaryPool().start([=] {
        if (generation != latestSummary)
            return;
        std::optional<SummaryFigures> sums;
        try {
            OnThreadReader(connection, [&](Database &db) { sums = part(db); });
        } catch (const DbError &) {
        }
        PostToInterface([=] {
            if (generation != latestSummary || pendingSummary.generation != generation)
                return;
            SummaryParts &p = pendingSummary;
            if (!sums) {
                p.failed = true;
            } else {
                p.figures.receivable += sums->receivable;
                p.figures.payable += sums->payable;
                p.figures.received += sums->received;
                p.figures.paid += sums->paid;
            }
            if (++p.arrived == p.expected && !p.failed && p.stamp)
                keptSummary = KeptSummary {p.filter, *p.stamp, p.figures};
            showSummary();
        });
    });
}

void runSummaryPart(const QString &sql, const QVariantList &binds, int generation)
{
    runSummaryPart(
        [=](Database &db) {
            SummaryFigures s;
            QSqlQuery q = db.query(sql, binds);
            addSummaryRows(q, s);
            return s;
        },
        generation);
}

// The sums of one slice of the contracts' ids, where each contract's settled
// total is kept beside it. Each kind of the approved contracts is walked on
// its own through the covering index of kind, id and amount, so that the
// slice is a single run of that index, and each probe into the totals lands
// next to the one before. The filter's contracts of the slice are found by
// the filter's own index; the unary plus keeps the planner from fetching them
// one by one from the table, which costs seconds with a cold cache. A filter
// narrowed by the substring index holds few contracts, which are then
// fetched one by one after all.
SummaryFigures summarySlice(Database &db, const SqlFilter &whole, const SplitRange &range)
{
    SummaryFigures s;
    // The kinds the approved contracts have, found by seeks into the same
    // index rather than read from every contract.
    QVariantList kinds;
    if (db.scalar(u"SELECT 1 FROM T_Contract WHERE ISSP=1 AND SFLX IS NULL LIMIT 1"_s).isValid())
        kinds << QVariant();
    for (QVariant kind = db.scalar(
             u"SELECT MIN(SFLX) FROM T_Contract WHERE ISSP=1 AND SFLX IS NOT NULL"_s);
        !kind.isNull();
        kind = db.scalar(u"SELECT MIN(SFLX) FROM T_Contract WHERE ISSP=1 AND SFLX>?"_s, {kind}))
        kinds << kind;

    SqlFilter inSlice {u"T_Contract.ID BETWEEN ? AND ?"_s, {range.first, range.last}};
    SqlFilter chosen;
    if (!whole.isEmpty())
        chosen = SqlFilter {(SearchIndex::narrows(whole) ? u""_s : u"+"_s)
                + u"T_Contract.ID IN (SELECT T_Contract.ID FROM T_Contract"_s
                + (whole && inSlice).whereClause() + u')',
            (whole && inSlice).binds};
    const QString sums = u"SELECT T_Contract.SFLX, "_s + db.dialect().sumCents(u"T_Contract.ZJE"_s)
        + u", COALESCE(SUM(t.Cents),0) FROM T_Contract LEFT JOIN T_ContractSettled t ON "
          "t.Contract_ID=T_Contract.ID"_s;
    for (const QVariant &kind : std::as_const(kinds)) {
        const SqlFilter part
            = SqlFilter {kind.isNull() ? u"T_Contract.ISSP=1 AND T_Contract.SFLX IS NULL"_s
                                       : u"T_Contract.ISSP=1 AND T_Contract.SFLX=?"_s,
                  kind.isNull() ? QVariantList {} : QVariantList {kind}}
            && inSlice && chosen;
        QSqlQuery q = db.query(sums + part.whereClause(), part.binds);
        addSummaryRows(q, s);
    }
    return s;
}

bool sameFilter(const SqlFilter &a, const SqlFilter &b)
{
    return a.clause == b.clause && a.binds == b.binds;
}

// Whether the filter's contracts of one slice are found by a seek into the
// slice's ids (an index that ends in the id, or the table itself), so that
// the slices together read the filter once. A filter whose contracts are
// gathered otherwise (several indexes joined by an "or", the substring
// index) would be read whole for every slice: it is summed in one piece.
bool slicesSeek(const SqlFilter &whole)
{
    if (whole.isEmpty())
        return true;
    if (SearchIndex::narrows(whole))
        return false;
    const SqlFilter inSlice = whole && SqlFilter {u"T_Contract.ID BETWEEN ? AND ?"_s, {0, 0}};
    QSqlQuery plan = gConn.query(u"EXPLAIN QUERY PLAN SELECT T_Contract.ID FROM T_Contract"_s
            + inSlice.whereClause(),
        inSlice.binds);
    bool seeks = false;
    while (plan.next()) {
        const QString step = plan.value(3).toString();
        if (!step.startsWith(u"SEARCH"_s) && !step.startsWith(u"SCAN"_s))
            continue;
        static const QRegularExpression bySliceIds(u"[( ](rowid|ID)[<>]"_s);
        if (!step.contains(bySliceIds))
            return false;
        seeks = true;
    }
    return seeks;
}

void startSummary(const SqlFilter &filter, int generation, VSFlexGroup *group)
{
    pendingSummary = SummaryParts {};
    pendingSummary.generation = generation;
    pendingSummary.target = group;
    pendingSummary.filter = filter;
    pendingSummary.stamp = dataStamp();
    if (pendingSummary.stamp && keptSummary && keptSummary->stamp == *pendingSummary.stamp
        && sameFilter(keptSummary->filter, filter)) {
        pendingSummary.figures = keptSummary->figures;
        pendingSummary.arrived = pendingSummary.expected;
        return;
    }
    const SqlDialect &d = gConn.dialect();
    // Amounts in whole cents, so that a million of them still add up to the cent.
    const SqlFilter whole = filter.forWholeSet();
    const bool keptTotals = SettledTotals::present(gConn);
    if (keptTotals) {
        // One slice of the contracts' ids per reader, added up when all are in.
        // The slices are cut from one reading of the ids' ends: ends read by
        // each slice at its own moment would move between two slices when
        // another workstation adds or deletes a contract meanwhile, and the
        // contract at a boundary would be summed twice or not at all. Each end
        // is a subquery of its own: both in one select read every contract.
        QSqlQuery ends = gConn.query(
            u"SELECT (SELECT MIN(ID) FROM T_Contract), (SELECT MAX(ID) FROM T_Contract)"_s);
        std::vector<SplitRange> ranges;
        if (ends.next() && !ends.value(0).isNull())
            ranges = SplitRanges(ends.value(0).toLongLong(), ends.value(1).toLongLong(),
                slicesSeek(whole) ? SummarySlices : 1);
        ends.finish();
        pendingSummary.expected = int(ranges.size());
        for (const SplitRange &range : ranges)
            runSummaryPart(
                [=](Database &db) { return summarySlice(db, whole, range); }, generation);
        return;
    }
    // Otherwise the amounts are a statement of their own and the settlements
    // are read line by line, the long part, in two halves by kind that run
    // side by side. The filter's contracts are found as a slice's are.
    SqlFilter approved {u"T_Contract.ISSP=1"_s, {}};
    if (!whole.isEmpty())
        approved = approved
            && SqlFilter {(SearchIndex::narrows(whole) ? u""_s : u"+"_s)
                    + u"T_Contract.ID IN (SELECT T_Contract.ID FROM T_Contract"_s
                    + whole.whereClause() + u')',
                whole.binds};
    pendingSummary.expected = 3;
    runSummaryPart(u"SELECT T_Contract.SFLX, "_s + d.sumCents(u"T_Contract.ZJE"_s)
            + u", 0 FROM T_Contract"_s + approved.whereClause() + u" GROUP BY T_Contract.SFLX"_s,
        approved.binds, generation);
    const QString sums = u"0, "_s + d.sumCents(u"s.Sssfje"_s)
        + u" FROM T_Contract JOIN T_ContractSZ s ON s.Contract_ID=T_Contract.ID AND s.ISSP=1"_s;
    for (const QString &kind :
        {u"T_Contract.SFLX=10"_s, u"(T_Contract.SFLX<>10 OR T_Contract.SFLX IS NULL)"_s}) {
        const SqlFilter part = approved && SqlFilter {kind, {}};
        runSummaryPart(u"SELECT T_Contract.SFLX, "_s + sums + part.whereClause()
                + u" GROUP BY T_Contract.SFLX"_s,
            part.binds, generation);
    }
}

// Which load of each list window is the newest, for the counts that follow
// its page; the contract list's loads share the summary's generation.
std::atomic<int> &countGeneration(ListWindow window)
{
    static std::atomic<int> generations[4];
    return window == ListWindow::Contract ? latestSummary : generations[int(window)];
}

// Completes what a load showed once the count of the whole filter arrives
// from beside the window: the page label, and whatever else names the total.
// A newer load's figures are never overwritten by an older count.
void startCount(const QString &table, const SqlFilter &filter, PageWindow w, int pageSize,
    ListWindow window, int generation, std::function<void(const PageWindow &)> show)
{
    const Database::CopySettings connection = ReaderSettings(Readers::ListCounts);
    const SqlFilter whole = filter.forWholeSet();
    const QString sql = u"SELECT COUNT(*) FROM "_s + table + whole.whereClause();
    const QVariantList binds = whole.binds;
    std::atomic<int> *latest = &countGeneration(window);
    countPool().start([=] {
        if (generation != *latest)
            return;
        std::optional<qint64> total;
        try {
            OnThreadReader(
                connection, [&](Database &db) { total = db.scalar(sql, binds).toLongLong(); });
        } catch (const DbError &) {
        }
        if (!total)
            return;
        PostToInterface([=]() mutable {
            if (generation != *latest)
                return;
            w.total = *total;
            w.pageCount = static_cast<qint32>(std::min<qint64>(
                (w.total + pageSize - 1) / pageSize, std::numeric_limits<qint32>::max()));
            show(w);
        });
    });
}

// The page label before the count: the page alone.
QString uncountedLabel(const PageWindow &w)
{
    return u"当前第"_s + QString::number(w.page) + u"页"_s;
}

// A page of the list window's own, its total not known yet.
PageWindow uncountedPage(qint32 page, int pageSize)
{
    PageWindow w;
    w.page = std::max<qint32>(page, 1);
    w.offset = qint64(w.page - 1) * pageSize;
    w.count = pageSize;
    w.total = -1;
    return w;
}

} // namespace

void FinishListSummaries()
{
    Pool(Readers::ListPages).waitForDone();
    streamPool().waitForDone();
    countPool().waitForDone();
    summaryPool().waitForDone();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void ForgetListColumns()
{
    keptSettings().clear();
}

void RegisterListWindow(ListWindow window, const ListWindowParts &parts)
{
    partsOf(window) = parts;
}

int PageSizeFromBox(QLineEdit *box)
{
    if (!box)
        return DefaultPageSize;
    bool ok = false;
    const double wanted = box->text().trimmed().toDouble(&ok);
    int size = 0;
    bool substituted = false;
    if (ok && std::isfinite(wanted) && wanted > MaxPageSize) {
        size = MaxPageSize;
        substituted = true;
    } else if (ok && std::isfinite(wanted) && wanted > 0) {
        size = roundHalfEven(wanted);
    }
    if (size < 1) {
        size = DefaultPageSize;
        substituted = true;
    }
    if (substituted)
        box->setText(QString::number(size));
    return size;
}

namespace {

// How one row of the contract list reads in its cells, from the values of
// its statement: the columns' own values, the names of converted columns and
// the open balance after them. Used on any thread.
struct ContractRowText {
    QList<Column> columns;
    std::vector<int> nameItem;
    int amountItem = 0;
    int balanceCol = -1;
    int approvalCol = -1;
    int archiveCol = -1;

    template<typename Value>
    QStringList cells(const Value &value) const
    {
        QStringList cells;
        cells.reserve(columns.size());
        for (int j = 0; j < columns.size(); ++j) {
            const Column &c = columns[j];
            const QVariant v = value(j);
            QString text = c.constant ? u"0"_s : CellText::value(v, c.schemaColumn);
            switch (c.conversion) {
            case Conversion::None:
                break;
            case Conversion::Project:
                if (!text.isEmpty() && v.toLongLong() == 0)
                    text.clear();
                [[fallthrough]];
            case Conversion::PactKind:
            case Conversion::Dictionary:
            case Conversion::Dept:
            case Conversion::Customer:
                if (!text.isEmpty()) {
                    const QVariant name = value(nameItem[size_t(j)]);
                    if (!name.isNull())
                        text = name.toString();
                }
                break;
            case Conversion::Flag:
                text = CellText::flag(v);
                break;
            }
            cells.append(text);
        }
        if (balanceCol >= 0) {
            const qint64 owed
                = CellText::cents(value(amountItem)) - value(amountItem + 1).toLongLong();
            cells[balanceCol] = CellText::plainNumber(double(owed) / 100.0);
        }
        return cells;
    }

    // Appends the row to the grid with the colours of an approved or archived contract.
    void append(VSFlexGrid *grid, const QStringList &cells) const
    {
        marked(grid, AppendGridRow(grid, cells), [&cells](int col) { return cells[col]; });
    }
    void append(VSFlexGrid *grid, std::span<const QStringView> cells) const
    {
        marked(grid, AppendGridRow(grid, cells),
            [&cells](int col) { return cells[size_t(col)]; });
    }

private:
    template<typename Cell>
    void marked(VSFlexGrid *grid, int row, const Cell &cell) const
    {
        if (approvalCol >= 0 && cell(approvalCol) == u"是")
            paintRow(grid, row, ApprovedText, MarkedBack);
        if (archiveCol >= 0 && cell(archiveCol) == u"是")
            paintRow(grid, row, ArchivedText, MarkedBack);
    }
};

// Rows read beside the window on their way to the grid, in batches.
struct RowStream {
    QMutex lock;
    std::deque<TextRows> batches;
    bool finished = false;
    bool opened = false;
    std::optional<DbError> error;
    std::atomic<bool> stop = false;
};

// Fills the grid with every row of a statement read beside the window: the
// reader turns the rows into cell texts while the grid takes the batches it
// has sent already, so that reading and filling overlap and the window keeps
// turning. False, having shown nothing, when no second connection can be
// opened; an error of the statement is thrown once the rows read before it
// are in. Stops where it is when a newer load takes the grid over.
bool streamRows(const PageStatement &st, const ContractRowText &text, VSFlexGrid *grid,
    FillGuard &ticket)
{
    // Small enough that appending one batch never holds the event loop long.
    constexpr int BatchRows = 1000;
    // The rows come at hand, so the event loop can turn more often than
    // while they are read one by one.
    ticket.setTurnInterval(20);
    auto stream = std::make_shared<RowStream>();
    InterfaceWait wait;
    const std::function<void()> wake = wait.waker();
    const Database::CopySettings connection = ReaderSettings(Readers::ListStreams);
    streamPool().start([=] {
        try {
            // Not opened: the load tells its own failure, nothing was read.
            OnThreadReader(connection, [&](Database &db) {
                {
                    QMutexLocker lock(&stream->lock);
                    stream->opened = true;
                }
                QSqlQuery q = db.query(st.sql, st.binds);
            const int columns = int(text.columns.size());
            qsizetype textSize = 0;
            TextRows batch(columns);
            auto fresh = [&] {
                batch = TextRows(columns);
                batch.reserve(BatchRows, textSize + textSize / 8);
            };
            auto send = [&] {
                textSize = std::max(textSize, batch.chars());
                QMutexLocker lock(&stream->lock);
                stream->batches.push_back(std::move(batch));
                lock.unlock();
                fresh();
            };
            fresh();
            while (!stream->stop && q.next()) {
                batch.append(text.cells([&q](int i) { return q.value(i); }));
                if (batch.rows() == BatchRows) {
                    send();
                    wake();
                }
            }
                q.finish();
                if (batch.rows() > 0)
                    send();
            });
        } catch (const DbError &e) {
            QMutexLocker lock(&stream->lock);
            stream->error = e;
        }
        {
            QMutexLocker lock(&stream->lock);
            stream->finished = true;
        }
        wake();
    });
    TextRows::Cells cells;
    for (;;) {
        TextRows batch;
        bool done = false;
        {
            QMutexLocker lock(&stream->lock);
            if (!stream->batches.empty()) {
                batch = std::move(stream->batches.front());
                stream->batches.pop_front();
            } else {
                done = stream->finished;
            }
        }
        if (batch.rows() == 0) {
            if (done)
                break;
            // A wake posted once the check above was made ends this wait.
            wait.wait();
            if (ticket.superseded()) {
                stream->stop = true;
                return true;
            }
            continue;
        }
        for (qsizetype r = 0; r < batch.rows(); ++r) {
            batch.row(r, cells);
            text.append(grid, TextRows::span(cells));
            if (!ticket.turn()) {
                stream->stop = true;
                return true;
            }
        }
    }
    QMutexLocker lock(&stream->lock);
    if (stream->error)
        throw *stream->error;
    return stream->opened;
}

} // namespace

void LoadContractList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged)
{
    FillGuard ticket(grid);
    LoadStatus status(ticket);
    const QString table = u"T_Contract"_s;
    const QList<Column> columns = readColumns(u"Contract_list"_s, table);
    prepareGrid(grid, columns);
    status.loading();

    const ListWindowParts parts = partsOf(ListWindow::Contract);
    // Whatever this load ends in, a summary still being computed for an older one is not shown.
    const int summary = hostMode == 0 ? ++latestSummary : 0;
    const int pageSize = paged ? PageSizeFromBox(parts.txtPageSize) : 0;
    // The list window's own pages are shown before they are counted: the
    // count of a million contracts takes longer than the page, so it follows
    // beside the window with the summary. Only a request for the last page,
    // or for a page beyond it, needs the count first.
    const bool countAside = paged && hostMode == 0 && page >= 0;
    PageWindow w;
    if (countAside) {
        w = uncountedPage(page, pageSize);
    } else {
        w = startPage(table, filter, page, paged, pageSize, gContractPage);
        if (paged && w.total == 0)
            return;
    }

    int idCol = -1;
    ContractRowText text;
    text.columns = columns;
    int balanceCol = -1;
    for (int j = 0; j < columns.size(); ++j) {
        if (columns[j].name == u"ID"_s && idCol < 0)
            idCol = j;
        if (!columns[j].converted)
            continue;
        if (columns[j].code == u"ISSP"_s)
            text.approvalCol = j;
        else if (columns[j].code == u"ISGD"_s)
            text.archiveCol = j;
        else if (columns[j].code == u"Jsye"_s)
            balanceCol = j;
    }

    // The open balance: the contract amount less everything settled on it,
    // read with the row itself.
    const bool withBalance = balanceCol >= 0 && idCol >= 0;
    const int amountItem = int(columns.size());
    QString items = selectList(columns);
    if (withBalance)
        items += u", T_Contract.ZJE, (SELECT "_s + gConn.dialect().sumCents(u"s.Sssfje"_s)
            + u" FROM T_ContractSZ s WHERE s.Contract_ID=T_Contract.ID)"_s;
    // The names of converted columns are read with the row too, by the id the
    // column holds: empty for a row whose name is empty, none for an id that
    // names no row (the cell then shows the id).
    //
    // Unpaged, every row is shown and the names come by joins instead: a
    // statement per name and row opens and closes a cursor each time, which
    // makes a hundred thousand rows half as slow again. A page keeps the
    // statements per row, which the rows an offset skips never run.
    std::vector<int> nameItem(size_t(columns.size()), -1);
    int nextItem = amountItem + (withBalance ? 2 : 0);
    QString joinedItems = items;
    QString joins;
    for (int j = 0; j < columns.size(); ++j) {
        if (const std::optional<NameSource> source = nameSource(columns[j].conversion)) {
            const QString name = QString::fromUtf16(source->name);
            const QString nameTable = QString::fromUtf16(source->table);
            items += u", (SELECT COALESCE(n."_s + name + u", '') FROM "_s + nameTable
                + u" n WHERE n.ID="_s + columns[j].selectItem + u')';
            const QString alias = u"n"_s + QString::number(j);
            joinedItems += u", CASE WHEN "_s + alias + u".ID IS NOT NULL THEN COALESCE("_s + alias
                + u'.' + name + u", '') END"_s;
            joins += u" LEFT JOIN "_s + nameTable + u' ' + alias + u" ON "_s + alias + u".ID="_s
                + columns[j].selectItem;
            nameItem[size_t(j)] = nextItem++;
        }
    }
    text.nameItem = nameItem;
    text.amountItem = amountItem;
    text.balanceCol = withBalance ? balanceCol : -1;
    // The sums start once the page's rows are read, the count after them: a
    // page reads a few scattered pages of the file, the sums and the count
    // sweep all of it, and from a cold disk the page's reads would wait in
    // line behind theirs. They take the longest all the same.
    bool sumsStarted = false;
    auto startSums = [&] {
        if (hostMode == 0 && parts.VSFlexGroup1 && !std::exchange(sumsStarted, true))
            startSummary(filter, summary, parts.VSFlexGroup1);
    };
    std::optional<PageRows> read;
    if (countAside) {
        AsideRead aside = readAside(pageStatement(items, table, filter, w));
        if (ticket.superseded())
            return;
        if (aside.opened && !aside.rows.isEmpty()) {
            page = w.page;
            read.emplace(std::move(aside.rows));
        } else if (aside.opened && w.page == 1) {
            // No rows: the caption keeps what it showed, whatever sums are on their way.
            ++latestSummary;
            page = 0;
            return;
        } else {
            // Past the last page, or no second connection: the count comes
            // first and says which page there is to show.
            w = startPage(table, filter, page, paged, pageSize, gContractPage);
            if (w.total == 0) {
                ++latestSummary;
                return;
            }
            read.emplace(items, table, filter, w);
        }
    } else if (!paged) {
        startSums();
        releaseSummary(summary);
        // The filter is applied to the contracts alone, where its columns
        // cannot be mistaken for the names' own.
        auto all = [&](const SqlFilter &f) {
            return PageStatement {u"SELECT "_s + joinedItems + u" FROM (SELECT * FROM "_s + table
                    + f.whereClause() + u") "_s + table + joins + u" ORDER BY "_s + table
                    + u".ID DESC"_s,
                f.binds};
        };
        // The first rows come from this connection at once, which is what
        // a few rows need. A longer list reads the rest, the contracts
        // older than the last row shown, beside the window while the grid
        // fills, unless this connection holds changes of its own that no
        // other sees yet.
        constexpr int RowsAtOnce = 1000;
        PageRows first(all(filter));
        int shown = 0;
        while (first.next()) {
            if (shown == RowsAtOnce && idCol >= 0 && !gConn.inTransaction()) {
                const SqlFilter older = filter
                    && SqlFilter {table + u".ID<?"_s, {first.value(idCol).toLongLong() + 1}};
                first = PageRows(QList<QVariantList> {});
                if (streamRows(all(older), text, grid, ticket) || ticket.superseded())
                    return;
                read.emplace(all(older));
                break;
            }
            text.append(grid, text.cells([&first](int i) { return first.value(i); }));
            ++shown;
            if (!ticket.turn())
                return;
        }
        if (!read)
            return;
    } else {
        read.emplace(items, table, filter, w);
    }
    startSums();
    releaseSummary(summary);
    const bool counted = w.total >= 0;
    if (paged && !counted && parts.Label1) {
        parts.Label1->setText(uncountedLabel(w));
        startCount(table, filter, w, pageSize, ListWindow::Contract, summary,
            [label = parts.Label1](const PageWindow &counted) {
                if (label)
                    label->setText(pageLabel(counted));
            });
    }
    PageRows &q = *read;
    while (q.next()) {
        text.append(grid, text.cells([&q](int i) { return q.value(i); }));
        if (!ticket.turn())
            return;
    }

    if (paged && counted && parts.Label1)
        parts.Label1->setText(pageLabel(w));
}

namespace {

// The rows of a load of the customer, project or goods list. The list
// window's own pages are read before the whole filter is counted, as the
// contract list's are, and the count follows beside the window; a request
// for the last page, or a page past it, counts first to know which page
// there is. False: there is nothing to show.
bool openPage(const QString &items, const QString &table, const SqlFilter &filter, qint32 &page,
    bool paged, int pageSize, bool countAside, qint32 &listPage, PageWindow &w,
    std::optional<PageRows> &rows)
{
    if (countAside) {
        w = uncountedPage(page, pageSize);
        const PageStatement st = pageStatement(items, table, filter, w);
        QList<QVariantList> read;
        QSqlQuery q = gConn.query(st.sql, st.binds);
        while (q.next())
            read.append(recordValues(q));
        if (!read.isEmpty()) {
            page = w.page;
            rows.emplace(std::move(read));
            return true;
        }
        if (w.page == 1) {
            page = 0;
            return false;
        }
    }
    w = startPage(table, filter, page, paged, pageSize, listPage);
    if (paged && w.total == 0)
        return false;
    rows.emplace(items, table, filter, w);
    return true;
}

// The customer and project lists: columns from their settings, converted
// cell by cell while each row is built.
void loadKeptList(const QString &list, const QString &table, const QString &categoryTable,
    const QString &dictionaryCode, ListWindow window, qint32 &listPage, const SqlFilter &filter,
    VSFlexGrid *grid, int hostMode, qint32 &page, bool paged)
{
    FillGuard ticket(grid);
    LoadStatus status(ticket);
    const QList<Column> columns = readColumns(list, table);
    prepareGrid(grid, columns);
    status.loading();

    const ListWindowParts parts = partsOf(window);
    const int pageSize = hostMode == 0 ? PageSizeFromBox(parts.txtPageSize) : DefaultPageSize;
    // Whatever this load ends in, a count still on its way for an older one is not shown.
    const int generation = hostMode == 0 ? ++countGeneration(window) : 0;
    const bool countAside = paged && hostMode == 0 && page >= 0;
    PageWindow w;
    std::optional<PageRows> read;
    if (!openPage(selectList(columns), table, filter, page, paged, pageSize, countAside, listPage,
            w, read))
        return;

    // Rows of one load share categories and departments; each row is read once.
    Pub_Common::ClassPathCache categories(categoryTable);
    Pub_Common::ClassPathCache departments(u"T_PactDeptKind"_s);
    QHash<qint64, QString> names;
    auto lookup = [&](qint64 id, auto read) -> QString {
        auto it = names.constFind(id);
        if (it == names.cend())
            it = names.insert(id, read());
        return *it;
    };

    int stoppedCol = -1;
    for (int j = 0; j < columns.size(); ++j) {
        if (columns[j].converted && columns[j].code == u"IsUse"_s)
            stoppedCol = j;
    }
    PageRows &q = *read;
    QStringList cells;
    while (q.next()) {
        cells.clear();
        const int row = grid->Rows();
        for (int j = 0; j < columns.size(); ++j) {
            const Column &c = columns[j];
            const QVariant v = q.value(j);
            QString text = c.constant ? u"0"_s : CellText::value(v, c.schemaColumn);
            if (c.converted && !text.isEmpty()) {
                const qint64 id = v.toLongLong();
                if (c.code == u"ClassID"_s)
                    text = categories.path(qint32(id));
                else if (c.code == u"SSBM"_s)
                    text = departments.path(qint32(id));
                else if (c.code == dictionaryCode)
                    text = lookup(
                        id, [&] { return Pub_Common::GetMC(qint32(id), u"T_DataDictionary"_s); });
            }
            if (c.converted && c.code == u"IsUse"_s)
                text = CellText::flag(v);
            cells.append(text);
        }
        AppendGridRow(grid, cells);
        if (stoppedCol >= 0 && cells[stoppedCol] == u"是"_s)
            paintRow(grid, row, ArchivedText, MarkedBack);
        if (!ticket.turn())
            return;
    }
    if (paged && hostMode == 0 && parts.Label1) {
        if (w.total >= 0) {
            parts.Label1->setText(pageLabel(w));
        } else {
            parts.Label1->setText(uncountedLabel(w));
            startCount(table, filter, w, pageSize, window, generation,
                [label = parts.Label1](const PageWindow &counted) {
                    if (label)
                        label->setText(pageLabel(counted));
                });
        }
    }
}

} // namespace

void LoadCustomerList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged)
{
    loadKeptList(u"Customer_list"_s, u"T_Customer"_s, u"T_CustomerKind"_s, u"CustomerXZ"_s,
        ListWindow::Customer, gCustomerPage, filter, grid, hostMode, page, paged);
}

void LoadProjectList(
    const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged)
{
    loadKeptList(u"Project_list"_s, u"T_Project"_s, u"T_ProjectKind"_s, u"GCXZ"_s,
        ListWindow::Project, gProjectPage, filter, grid, hostMode, page, paged);
}

void LoadShopList(const SqlFilter &filter, VSFlexGrid *grid, int hostMode, qint32 &page, bool paged)
{
    FillGuard ticket(grid);
    LoadStatus status(ticket);
    status.loading();
    struct Fixed {
        const char16_t *header;
        int width;
    };
    static constexpr Fixed fixed[]
        = {{u"ID", 800}, {u"货品编号", 1000}, {u"类别", 2000}, {u"名称", 3100}, {u"规格", 1500},
            {u"单位", 1500}, {u"单价", 1500}, {u"备注", 4000}, {u"禁用", 500}};
    prepareGrid(grid, int(std::size(fixed)));
    for (int j = 0; j < int(std::size(fixed)); ++j) {
        grid->setTextMatrix(0, j, QString::fromUtf16(fixed[j].header));
        grid->setColWidth(j, fixed[j].width);
        grid->setColDataType(j, GridDataType::Text);
    }

    const QString table = u"T_ShopList"_s;
    const ListWindowParts parts = partsOf(ListWindow::Shop);
    const int pageSize = hostMode == 0 ? PageSizeFromBox(parts.txtPageSize) : DefaultPageSize;
    const int generation = hostMode == 0 ? ++countGeneration(ListWindow::Shop) : 0;
    const bool countAside = paged && hostMode == 0 && page >= 0;
    PageWindow w;
    std::optional<PageRows> read;
    if (!openPage(u"T_ShopList.ID, Bh, ClassID, MC, Gg, Dw, Dj, Bz, IsUse"_s, table, filter, page,
            paged, pageSize, countAside, gShopPage, w, read))
        return;

    Pub_Common::ClassPathCache paths(u"T_ShopKind"_s);
    qint64 loaded = 0;
    PageRows &q = *read;
    while (q.next()) {
        const QString path = q.value(2).isNull() ? QString() : paths.path(q.value(2).toInt());
        const bool stopped = CellText::isSet(q.value(8));
        const int row = AppendGridRow(grid,
            {q.value(0).toString(), q.value(1).toString(), path, q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(),
                q.value(6).isNull() ? QString() : CellText::amount(q.value(6)),
                q.value(7).toString(), stopped ? u"是"_s : u"否"_s});
        if (stopped)
            paintRow(grid, row, ArchivedText, StoppedGoodsBack);
        ++loaded;
        if (!ticket.turn())
            return;
    }
    if (hostMode != 0)
        return;
    auto show = [label = parts.Label1, group = parts.VSFlexGroup1](
                    const PageWindow &counted, bool paged, qint64 loaded) {
        if (paged && label)
            label->setText(pageLabel(counted));
        if (group)
            group->setCaption(
                u"共有"_s + QString::number(paged ? counted.total : loaded) + u"条货品信息"_s);
    };
    if (!paged || w.total >= 0) {
        show(w, paged, loaded);
        return;
    }
    // The caption keeps its figure until the count arrives.
    if (parts.Label1)
        parts.Label1->setText(uncountedLabel(w));
    startCount(table, filter, w, pageSize, ListWindow::Shop, generation,
        [show](const PageWindow &counted) { show(counted, true, 0); });
}

} // namespace Mod_DataManager
