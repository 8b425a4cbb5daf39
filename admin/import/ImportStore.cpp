/*
 * Checks the rows of a workbook and stores them in the table of the chosen kind. Run goes over the
 * sheet twice through an Importer: the first pass only looks for a bad cell, the second prepares
 * each row again and inserts it inside one transaction. Each cell is converted by the type its
 * column has in the schema, then by the column's empty value, leniency and role. Rows whose number
 * is already taken are skipped and listed, while a failure in the second pass discards the whole
 * result.
 */
#include "admin/import/ImportStore.h"

#include "admin/import/ImportKinds.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Pinyin.h"
#include "core/common/Purview.h"
#include "core/common/TextRoutines.h"
#include "core/common/UniCaption.h"
#include "core/schema/Schema.h"
#include "core/schema/SearchIndex.h"
#include "platform/ui/Desktop.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ImportKinds::Empty;
using ImportKinds::Role;
using XlsxReader::CellType;

namespace ImportStore {
namespace {

// The contract's approval and status when the importer may not approve:
// what a newly added contract starts with.
constexpr qint64 UnapprovedStatus = 116;
// The right to approve contracts.
constexpr qint32 ApprovePurview = 15;

// What a cell has to read as. WholeNumber and Flag go through the same number reading as Number
// and are then narrowed.
enum class Type { Number, WholeNumber, Flag, Date, Text };

struct Target {
    const ImportKinds::Column *column;
    Type type;
    int length; // texts of limited length; 0 without a limit
};

// Schema kinds not named here are read as text; only Schema::Kind::Text brings a length limit with
// it.
Type TypeOf(Schema::Kind kind)
{
    switch (kind) {
    case Schema::Kind::Int:
    case Schema::Kind::IdentityId:
    case Schema::Kind::ProgramId:
        return Type::WholeNumber;
    case Schema::Kind::Flag:
        return Type::Flag;
    case Schema::Kind::Amount:
    case Schema::Kind::Number:
        return Type::Number;
    case Schema::Kind::DateTime:
        return Type::Date;
    default:
        return Type::Text;
    }
}

std::optional<double> ReadNumber(const QString &text, CellType type)
{
    // A boolean cell counts as 1 or 0, so it can fill a flag column.
    if (type == CellType::Boolean)
        return text == u"TRUE"_s ? 1.0 : 0.0;
    // A date cell is no number, even though Excel keeps dates as numbers.
    if (type != CellType::Number && type != CellType::Text)
        return std::nullopt;
    bool ok = false;
    // The C locale makes the point the decimal sign whatever the machine is set to. Texts such as
    // "nan" can parse too, hence the test for a finite value.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A date cell, or a text that reads as a date in one of the forms people
// write them; the locale of the machine plays no part.
std::optional<QDate> ReadDate(const QString &text, CellType type)
{
    if (type != CellType::Date && type != CellType::Text)
        return std::nullopt;
    // The readers write a date cell as yyyy-MM-dd, with or without a time.
    if (type == CellType::Date) {
        // The first ten characters drop a time: "2024-03-05 14:30" gives 2024-03-05. If they are
        // no valid date, the pattern below still gets its try.
        const QDate date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
        if (date.isValid())
            return date;
    }
    // Takes "2024-3-5", "2024/3/5", "2024.3.5" and "2024年3月5日", with an optional time that is read
    // over and dropped. The year comes first with four digits, and other text before or after the
    // date makes it fail.
    static const QRegularExpression pattern(
        u"^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
        "(?:[ T]+\\d{1,2}:\\d{1,2}(?::\\d{1,2})?)?\\s*$"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern lets impossible days through; 2024-2-30 matches it and is turned away by
    // isValid.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString TooLongMessage(int row, int col, int length)
{
    return u"第%1行，第%2列的内容超过%3个字符，请检查。"_s.arg(row).arg(col).arg(length);
}

QString DepartmentMessage(int row, int col)
{
    return u"第%1行，第%2列的部门不在您的数据范围内，请检查。"_s.arg(row).arg(col);
}

// The departments an operator may file rows under; empty for every department.
QSet<qint64> AllowedDepartments(const Operator &importer)
{
    bool isNumber = false;
    const qint64 dept = importer.deptId.trimmed().toLongLong(&isNumber);
    if (importer.isManager || !isNumber || dept == -1 || dept == 0)
        return {};
    QSet<qint64> allowed {dept};
    const QString children = Pub_Common::GetChildIDs(qint32(dept), u"T_PactDeptKind"_s);
    // Empty pieces are skipped because toLongLong would turn them into department 0 and add it to
    // the set.
    for (const QString &id : children.split(u',', Qt::SkipEmptyParts))
        allowed.insert(id.toLongLong());
    return allowed;
}

// Converts the rows of one sheet for one kind and one operator. It keeps references to all three,
// so they must outlive it; its methods change nothing in it, which lets both passes of Run share
// one object.
class Importer {
public:
    Importer(const ImportKinds::KindInfo &kind, const XlsxReader::CellTable &sheet,
        const Operator &importer)
        : m_kind(kind)
        , m_sheet(sheet)
        , m_operator(importer)
        , m_today(Now().date())
    {
        // Pairs each workbook column with its schema entry, so position c in m_targets is sheet
        // column c. Each name in the kind's list has to exist in the schema, since its type and
        // length are taken from there.
        for (const ImportKinds::Column &column : kind.columns) {
            const Schema::Column *schema
                = Schema::findColumn(QStringView(kind.table), QStringView(column.name));
            Q_ASSERT(schema);
            m_targets.push_back({&column, TypeOf(schema->kind),
                schema->kind == Schema::Kind::Text ? schema->length : 0});
        }
        m_allowedDepartments = AllowedDepartments(importer);
    }

    // Row index 1 (sheet row 2) down to the first empty cell in column 1.
    int dataRows() const
    {
        // Counts from index 1, below the heading: five sheet rows with column 1 filled give 4, a
        // sheet with only a heading gives 0. Rows after a gap in column 1 are not imported.
        int rows = 0;
        while (rows + 1 < m_sheet.rowCount() && !m_sheet.isEmpty(rows + 1, 0))
            ++rows;
        return rows;
    }

    // The values of one row, or the message of its first bad cell; the
    // columns the program sets only when the row is to be stored.
    QString prepare(int index, QVariantList *values, bool toStore) const
    {
        // The caller passes the same list for row after row. On a bad cell it is left partly
        // filled and must not be stored.
        values->clear();
        for (int c = 0; c < int(m_targets.size()); ++c) {
            QVariant value;
            const QString error = prepareCell(index, c, &value);
            if (!error.isEmpty())
                return error;
            values->append(value);
        }
        if (toStore)
            setByProgram(values);
        return {};
    }

    // The names must match the values of prepare one for one: the workbook columns first, then the
    // additions in the order setByProgram appends them. Goods has 7 and 2, so 9 names for 9
    // values.
    QStringList columnNames() const
    {
        QStringList names;
        for (const Target &t : m_targets)
            names.append(QString::fromUtf16(t.column->name));
        switch (m_kind.kind) {
        case ImportKinds::Kind::Customers:
            names << u"AddTime"_s << u"GUID"_s << u"IsUse"_s << u"AddRen"_s << u"CustomerXZ"_s;
            break;
        case ImportKinds::Kind::Projects:
            names << u"ADDTIME"_s << u"GUID"_s << u"ISUSE"_s << u"ADDREN"_s;
            break;
        case ImportKinds::Kind::Contracts:
            names << u"GUID"_s << u"ADDTIME"_s;
            break;
        case ImportKinds::Kind::Goods:
            names << u"GUID"_s << u"IsUse"_s;
            break;
        }
        return names;
    }

    QString cell(int index, int col) const { return m_sheet.text(index, col); }

private:
    CellType typeAt(int index, int col) const { return m_sheet.type(index, col); }

    QVariant emptyValue(const ImportKinds::Column &column, int index) const
    {
        switch (column.empty) {
        case Empty::Zero:
            return 0;
        case Empty::Today:
            return m_today;
        case Empty::Initials:
            // Taken from column 1 of the same row, which is filled in each data row because
            // dataRows stops at the first empty one.
            return Database::verbatim(Pub_Common::PinyinInitials(cell(index, 0)));
        case Empty::Text:
        // A Required cell that is empty has been refused before this call, and no column in the
        // lists is both Required and lenient.
        case Empty::Required:
            break;
        }
        return Database::verbatim(QString());
    }

    // Settles one cell in a fixed order: values the operator's rights impose, then the empty cell,
    // then the conversion by type. It returns an empty string when value is set, else the message
    // for the operator.
    QString prepareCell(int index, int c, QVariant *value) const
    {
        const Target &target = m_targets[size_t(c)];
        const ImportKinds::Column &column = *target.column;
        // Messages count from 1 as Excel does: index 1 and c 0 are row 2, column 1.
        const int row = index + 1;
        const int col = c + 1;
        const QString text = cell(index, c);
        const CellType type = typeAt(index, c);

        // Returns before the cell is read, so whatever the workbook holds here, even an unreadable
        // text, neither counts nor stops the import.
        if (column.role == Role::Approval && !m_operator.mayApprove) {
            *value = 0;
            return {};
        }
        if (column.role == Role::Status && !m_operator.mayApprove) {
            *value = UnapprovedStatus;
            return {};
        }
        // Only a manager may name someone else as the adder. His text goes on to the text branch
        // below and its length check; an empty cell gives his own account.
        if (column.role == Role::Adder && (!m_operator.isManager || text.isEmpty())) {
            *value = Database::verbatim(m_operator.account);
            return {};
        }

        // An operator bound to a department files every row under one of his
        // departments: a department cell left empty or unreadable would store
        // department 0, which no scope of his holds.
        const bool scoped = column.role == Role::Department && !m_allowedDepartments.isEmpty();
        if (text.isEmpty()) {
            // A Required column of any type but Date gets the message for numbers.
            if (column.empty == Empty::Required)
                return target.type == Type::Date ? DateMessage(row, col) : NumberMessage(row, col);
            if (scoped)
                return DepartmentMessage(row, col);
            *value = emptyValue(column, index);
            return {};
        }

        // A cell holding only blanks is not empty and arrives here. It reads as no number and no
        // date, so it stops the import unless the column is lenient.
        switch (target.type) {
        case Type::Number:
        case Type::WholeNumber:
        case Type::Flag: {
            std::optional<double> number = ReadNumber(text, type);
            // A value that does not fit its column is treated like an unreadable one: 3.5 and
            // 2147483648 fail for a whole number, and 2 fails for a flag in the next test.
            if (number && target.type != Type::Number
                && (*number != std::trunc(*number) || std::fabs(*number) > 2147483647.0))
                number.reset();
            if (number && target.type == Type::Flag && *number != 0 && *number != 1)
                number.reset();
            // Matters for Number columns alone, since the other two types are already held to the
            // 32-bit range.
            if (number && std::fabs(*number) >= 1e15)
                number.reset();
            if (!number) {
                if (column.lenient && scoped)
                    return DepartmentMessage(row, col);
                if (column.lenient) {
                    *value = emptyValue(column, index);
                    return {};
                }
                return NumberMessage(row, col);
            }
            // Amounts and other decimals keep four places: 12.34567 is stored as 12.3457.
            if (target.type == Type::Number) {
                *value = std::round(*number * 10000.0) / 10000.0;
                return {};
            }
            // The cast loses nothing, as fractions and large values were dropped above.
            const qint64 whole = qint64(*number);
            // An empty set means every department is open to the operator, so membership is tested
            // only when there is something in it.
            if (column.role == Role::Department && !m_allowedDepartments.isEmpty()
                && !m_allowedDepartments.contains(whole))
                return DepartmentMessage(row, col);
            *value = whole;
            return {};
        }
        case Type::Date: {
            const std::optional<QDate> date = ReadDate(text, type);
            if (!date) {
                if (column.lenient) {
                    *value = emptyValue(column, index);
                    return {};
                }
                return DateMessage(row, col);
            }
            *value = *date;
            return {};
        }
        case Type::Text:
            break;
        }
        QString stored = text;
        // A date cell in a text column is stored in the form DateText gives it; if it does not
        // read as a date, the reader's text is kept.
        if (type == CellType::Date) {
            if (const std::optional<QDate> date = ReadDate(text, type))
                stored = Pub_Common::DateText(*date);
        }
        // The text is refused rather than cut, so with a limit of 50 a text of 51 ends the import
        // with its row and column.
        if (target.length > 0 && stored.size() > target.length)
            return TooLongMessage(row, col, target.length);
        *value = Database::verbatim(stored);
        return {};
    }

    // Appends the values that have no workbook column. Count and order follow columnNames; a
    // change in one switch needs the same change in the other, or values land in the wrong
    // columns.
    void setByProgram(QVariantList *values) const
    {
        const QVariant guid = Database::verbatim(modUniCaption::NewGuidString());
        const QVariant account = Database::verbatim(m_operator.account);
        switch (m_kind.kind) {
        case ImportKinds::Kind::Customers:
            *values << m_today << guid << 0 << account << 0;
            break;
        case ImportKinds::Kind::Projects:
            *values << m_today << guid << 0 << account;
            break;
        case ImportKinds::Kind::Contracts:
            *values << guid << m_today;
            break;
        case ImportKinds::Kind::Goods:
            *values << guid << 0;
            break;
        }
    }

    const ImportKinds::KindInfo &m_kind;
    const XlsxReader::CellTable &m_sheet;
    const Operator &m_operator;
    // Taken once, so all rows of a run carry the same date even when it goes on past midnight.
    const QDate m_today;
    std::vector<Target> m_targets;
    QSet<qint64> m_allowedDepartments;
};

} // namespace

// Copies the login's globals into one value. Run takes account, department and approval right from
// the copy it is given, not from the globals.
Operator CurrentOperator()
{
    Operator op;
    op.account = gUserAccount;
    op.isManager = gIsManager;
    op.deptId = gUserDeptID;
    op.mayApprove = Pub_Common::HasPurview(gUserAccount, ApprovePurview);
    return op;
}

QString NumberMessage(int row, int col)
{
    return u"第%1行，第%2列应为数值型，请检查。"_s.arg(row).arg(col);
}

QString DateMessage(int row, int col)
{
    return u"第%1行，第%2列应为日期型，请检查。"_s.arg(row).arg(col);
}

// Row 5 and column 16 add "(行：5，列：16)" to the description.
QString FailureMessage(const QString &description, int row, int col)
{
    // A failure before the first row (the file refused or unreadable) has no
    // place in the workbook to name.
    if (row < 1)
        return description;
    return description + u"(行：%1，列：%2)"_s.arg(row).arg(col);
}

// Rows 3 and 7 of a contract workbook give "第【3,7】行合同编号重复" within the notice. The numbers are
// sheet rows, heading included.
QString SkippedMessage(const ImportKinds::KindInfo &kind, const QList<int> &rows)
{
    QStringList numbers;
    for (int row : rows)
        numbers.append(QString::number(row));
    const QString thing = QString::fromUtf16(kind.numberedThing ? kind.numberedThing : u"");
    return u"注意（请记录好）：由于第【"_s + numbers.join(u',') + u"】行"_s + thing
        + u"编号重复，造成导入不成功,其余"_s + thing + u"已导入。"_s;
}

// Exceptions derived from std::exception do not leave the work below; they come back as a Failed
// outcome with a message. A bad cell found in the first pass returns CellRejected before a
// transaction exists, so nothing has been written.
Result Run(const ImportKinds::KindInfo &kind, const XlsxReader::CellTable &sheet,
    const Operator &importer, const std::function<void()> &yield)
{
    Result result;
    if (!sheet.ok()) {
        result.outcome = Outcome::Failed;
        result.message = FailureMessage(sheet.error, 0, 0);
        return result;
    }

    QElapsedTimer sinceYield;
    sinceYield.start();
    // Gives the caller a turn between rows, at most once in 50 ms, and does nothing when yield is
    // empty. In the second pass it runs while the transaction is open.
    auto turn = [&] {
        if (yield && sinceYield.elapsed() >= 50) {
            yield();
            sinceYield.restart();
        }
    };

    // Kept outside the try so the last handler can name the place. Both are 0 during the first
    // pass, so a failure there is shown without one.
    int row = 0;
    int col = 0;
    try {
        // Built inside the try because looking up the operator's departments can go to the
        // database and fail.
        const Importer rows(kind, sheet, importer);
        const int count = rows.dataRows();
        // The first pass keeps nothing: the second prepares each row again as
        // it stores it, so a large workbook is held once, as the sheet.
        QVariantList values;
        for (int i = 0; i < count; ++i) {
            const QString message = rows.prepare(i + 1, &values, false);
            if (!message.isEmpty()) {
                result.outcome = Outcome::CellRejected;
                result.message = message;
                return result;
            }
            turn();
        }

        const QStringList columns = rows.columnNames();
        const QString table = QString::fromUtf16(kind.table);
        // The insert fails as a whole row, not at one cell, so the column reported is the one
        // after the last: 16 for the 15 customer columns.
        col = int(kind.columns.size()) + 1;
        Transaction transaction(gConn);
        // The right is tested inside the transaction, before the first insert.
        if (kind.purview != 0)
            Pub_Common::RequirePurview(kind.purview);
        SearchIndex::BulkInsert bulk(gConn, table);
        // Prepared once, with the first row: a workbook of many rows runs them
        // thousands of times.
        QSqlQuery lookup;
        QSqlQuery insert;
        for (int i = 0; i < count; ++i) {
            // Set before the statements are prepared, so a failure in preparing them is reported
            // for row 2, the first data row.
            row = i + 2;
            if (i == 0) {
                if (kind.numberedThing)
                    lookup = gConn.prepare(u"SELECT COUNT(*) FROM "_s + table + u" WHERE Bh=?"_s);
                insert = gConn.prepare(gConn.dialect().insert(table, columns));
            }
            const QString message = rows.prepare(i + 1, &values, true);
            // By now earlier rows may have been inserted, so this throws to leave without the
            // commit, where the first pass simply returns.
            if (!message.isEmpty())
                throw std::runtime_error(message.toStdString());
            bool exists = false;
            if (kind.numberedThing) {
                // The first value is the Bh column. The lookup also sees rows inserted earlier in
                // this transaction: if rows 3 and 8 carry the same new number, 3 is stored and 8
                // is skipped.
                gConn.run(lookup, {values.first()});
                exists = lookup.next() && lookup.value(0).toLongLong() > 0;
                // Ends the open result so the same prepared query can run for the next row.
                lookup.finish();
            }
            // A taken number is no failure: the row is noted for SkippedMessage and the import
            // goes on with the others.
            if (exists) {
                result.skippedRows.append(row);
            } else {
                gConn.run(insert, values);
                ++result.storedRows;
            }
            turn();
        }
        // Finished before the commit so that what it still does belongs to the same transaction.
        bulk.finish();
        transaction.commit();
    } catch (const Pub_Common::Refusal &refusal) {
        // Clears the counts and skipped rows gathered so far, as those rows were not committed. A
        // refusal shows its own text without a row or column.
        result = {};
        result.outcome = Outcome::Failed;
        result.message = refusal.text();
    } catch (const std::exception &e) {
        result = {};
        result.outcome = Outcome::Failed;
        result.message = FailureMessage(CommandGuard::Describe(e), row, col);
    }
    return result;
}

} // namespace ImportStore
