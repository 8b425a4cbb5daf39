/*
 * Reads, writes, deletes and searches customers and their contact records on the shared connection
 * gConn. The writing routines open a Transaction, test the operator's permission item, touch the
 * rows and commit last, so leaving early by a return or an exception skips the commit. Column
 * names and bound values come from paired helpers whose order must match, which lets an insert and
 * an update share them. Deletes send their ids through forSlices, which splits long lists into
 * several statements inside the one transaction. The search side builds a condition with bound
 * values and leaves running it to the caller.
 */
#include "customers/CustomerCommands.h"

#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/common/UniCaption.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/Desktop.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Keeps every statement well below the engines' limits on bound values.
constexpr qsizetype IdsPerStatement = 500;

// Permission items of the customer commands.
constexpr qint32 AddPurview = 19;
constexpr qint32 DeletePurview = 20;
constexpr qint32 ModifyPurview = 25;
constexpr qint32 ContactPurview = 35;

// Builds the bracketed placeholders for an IN list: 3 gives "(?,?,?)". Zero would give "()", which
// forSlices avoids by making no call for an empty list.
QString marks(qsizetype n)
{
    return u'(' + QStringList(n, u"?"_s).join(u',') + u')';
}

// Turns the values into bind values in the same order and number as the placeholders marks() makes
// for them.
template <class T> QVariantList binds(const QList<T> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const T &v : values)
        out << QVariant::fromValue(v);
    return out;
}

// Runs the statement once per slice of the values, each slice in "in %1".
template <class T>
void forSlices(
    const QList<T> &values, const std::function<void(const QString &, const QVariantList &)> &run)
{
    // With 1200 ids the slices start at 0, 500 and 1000 and hold 500, 500 and 200 values, as mid()
    // stops at the end of the list. An empty list never calls run.
    for (qsizetype from = 0; from < values.size(); from += IdsPerStatement) {
        const QList<T> part = values.mid(from, IdsPerStatement);
        run(marks(part.size()), binds(part));
    }
}

// The order here is the order of customerValues(), position by position. A column added, removed
// or moved in one must be changed the same way in the other, or values land in the wrong columns.
// GUID is left out because an update must not change it.
const QStringList CustomerColumns {u"ClassID"_s, u"SSBM"_s, u"CustomerXZ"_s, u"Customer_Name"_s,
    u"Customer_Address"_s, u"Customer_JC"_s, u"Office_Tel"_s, u"Office_Fax"_s, u"Office_Person"_s,
    u"Office_Zip"_s, u"Office_Email"_s, u"Web_Url"_s, u"KHh"_s, u"Zh"_s, u"Swdjh"_s, u"Memo"_s,
    u"IsUse"_s, u"AddTime"_s, u"ADDREN"_s};

QVariantList customerValues(const CustomerCommands::CustomerRecord &r)
{
    const QDateTime now = Now();
    // Saved to the second, as the list shows it.
    const QDateTime stamp(
        now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // IsUse holds 1 for a customer out of use, the reverse of what its name suggests, which is why
    // the searches ask for IsUse=0. AddTime and ADDREN are in the list too, so an update replaces
    // them with the time and operator of that save.
    return {r.classId, r.ssbm, r.customerXZ, r.name.trimmed(), r.address.trimmed(),
        r.shortName.trimmed(), r.tel.trimmed(), r.fax.trimmed(), r.person.trimmed(),
        r.zip.trimmed(), r.email.trimmed(), r.webUrl.trimmed(), r.bank.trimmed(),
        r.account.trimmed(), r.taxNumber.trimmed(), r.memo.trimmed(), r.outOfUse ? 1 : 0, stamp,
        gUserAccount};
}

// The same pairing as for customers: this order must stay that of contactValues(). Customer_ID is
// missing on purpose, so that an update leaves a record with its customer; AddContact() appends
// it.
QStringList contactColumns()
{
    return {
        u"JLStyle"_s, u"JLContent"_s, u"JLZYD"_s, u"IsTX"_s, u"DayTx"_s, u"addren"_s, u"addtime"_s};
}

QVariantList contactValues(const CustomerCommands::ContactRecord &r)
{
    // The reminder fills two columns together: with a date, IsTX is 1 and DayTx is that day at
    // midnight; without one, IsTX is 0 and DayTx is a NULL of date-time type. The contact date is
    // likewise stored at midnight, without a time of day.
    return {r.style, Database::verbatim(r.content), r.importance, r.reminder ? 1 : 0,
        r.reminder ? QVariant(QDateTime(*r.reminder, QTime(0, 0)))
                   : QVariant(QMetaType(QMetaType::QDateTime)),
        Database::verbatim(r.person), QDateTime(r.contactDate, QTime(0, 0))};
}

} // namespace

namespace CustomerCommands {

DeleteOutcome DeleteCustomers(const QList<qint64> &ids)
{
    DeleteOutcome outcome;
    Transaction transaction(gConn);
    // Tested before the ids are looked at, so an operator without the item is refused even for an
    // empty list.
    Pub_Common::RequirePurview(DeletePurview);
    if (ids.isEmpty())
        return outcome;
    // Which customers go is decided once, inside the transaction, and every
    // statement below works on exactly these.
    QList<qint64> existing;
    QStringList guids;
    // Sorts the requested ids into those named by a contract and those that can go. An id without
    // a row in T_Customer appears in neither list. The lock hint is asked for because the deletes
    // further down rely on what is read here.
    forSlices(ids, [&](const QString &in, const QVariantList &values) {
        QSqlQuery q = gConn.query(u"SELECT ID, GUID, (SELECT COUNT(*) FROM T_Contract WHERE "
                                  "JFKHID=T_Customer.ID OR YFKHID=T_Customer.ID) FROM T_Customer"_s
                + gConn.dialect().lockHint() + u" WHERE ID IN "_s + in,
            values);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (q.value(2).toLongLong() > 0) {
                outcome.kept << id;
                continue;
            }
            existing << id;
            // An empty owner key would take documents that belong to nobody.
            const QString guid = q.value(1).toString().trimmed();
            if (!guid.isEmpty())
                guids << guid;
        }
    });
    // The GUIDs had to be collected beforehand, as they are stored in the customer rows that the
    // next step deletes.
    DocumentStore::DeleteDocumentsOf(guids);
    // Contact records go before their customer within each slice, so that no record is left
    // pointing to a deleted row at any point.
    forSlices(existing, [](const QString &in, const QVariantList &values) {
        gConn.execute(u"DELETE FROM T_CustomerJL WHERE Customer_ID IN "_s + in, values);
        gConn.execute(u"DELETE FROM T_Customer WHERE ID IN "_s + in, values);
    });
    transaction.commit();
    // Filled in after the commit, so the ids are reported as deleted once the deletion has really
    // been stored.
    outcome.deleted = existing;
    return outcome;
}

QString KeptReport(const DeleteOutcome &outcome)
{
    if (outcome.kept.isEmpty())
        return {};
    return u"有%1个客商是合同的甲方或乙方，未删除。"_s.arg(outcome.kept.size());
}

std::optional<CustomerRecord> ReadCustomer(qint64 id)
{
    // The values are read back by position: 0 to 2 are the category numbers, 3 to 15 the texts and
    // 16 the IsUse mark. A change to this column list must be followed in the reads below.
    QSqlQuery q = gConn.query(u"SELECT ClassID, SSBM, CustomerXZ, Customer_Name, "
                              "Customer_Address, Customer_JC, Office_Tel, Office_Fax, "
                              "Office_Person, Office_Zip, Office_Email, Web_Url, KHh, Zh, Swdjh, "
                              "Memo, IsUse FROM T_Customer WHERE ID=?"_s,
        {id});
    if (!q.next())
        return std::nullopt;
    CustomerRecord r;
    r.classId = q.value(0).toInt();
    r.ssbm = q.value(1).toInt();
    r.customerXZ = q.value(2).toInt();
    // Listed in the order of the selected texts, so that entry i takes column 3+i: bank is entry 9
    // and reads column 12, KHh. The loop's 13 must equal the number of entries.
    QString *texts[] = {&r.name, &r.address, &r.shortName, &r.tel, &r.fax, &r.person, &r.zip,
        &r.email, &r.webUrl, &r.bank, &r.account, &r.taxNumber, &r.memo};
    for (int i = 0; i < 13; ++i)
        *texts[i] = q.value(3 + i).toString();
    r.outOfUse = q.value(16).toInt() != 0;
    return r;
}

qint64 AddCustomer(const CustomerRecord &record)
{
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(AddPurview);
    // GUID and its value are appended to both lists at the end, which keeps the pairing.
    // DeleteCustomers() later hands this GUID to the document store to find the customer's
    // documents.
    const qint64 id = gConn.insert(u"T_Customer"_s, QStringList(CustomerColumns) << u"GUID"_s,
        customerValues(record) << modUniCaption::NewGuidString());
    transaction.commit();
    return id;
}

bool UpdateCustomer(qint64 id, const CustomerRecord &record)
{
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(ModifyPurview);
    // Looks for the row first, with the lock hint, so that a customer deleted meanwhile is told to
    // the caller as false instead of an update that quietly changes nothing.
    if (!gConn
             .scalar(u"SELECT ID FROM T_Customer"_s + gConn.dialect().lockHint() + u" WHERE ID=?"_s,
                 {id})
             .isValid())
        return false;
    // join() puts "=?, " between the names and the text after it completes the last one:
    // "ClassID=?, SSBM=?, ... ADDREN=? WHERE ID=?". The id is therefore bound last.
    gConn.execute(
        u"UPDATE T_Customer SET "_s + CustomerColumns.join(u"=?, "_s) + u"=? WHERE ID=?"_s,
        customerValues(record) << id);
    transaction.commit();
    return true;
}

// Strips the characters wherever they stand, not just at the ends: "A.B, 'C'" becomes "ABC". A
// text made of these characters alone comes back empty.
QString CleanSearchText(const QString &text)
{
    QString cleaned = text;
    for (QChar c : {u',', u'\'', u'.', u'%', u' '})
        cleaned.remove(c);
    return cleaned;
}

SqlFilter SearchFilter(
    bool includeStopped, const std::optional<QString> &column, const QString &text)
{
    SqlFilter filter = includeStopped ? SqlFilter {} : SqlFilter {u"IsUse=0"_s, {}};
    filter = filter && gCustomerScope;
    if (!column)
        return filter;
    // The column comes from the settings rows: only a real column of the table
    // enters the statement, spelt as the table spells it.
    const QSqlRecord columns = gConn.handle().record(u"T_Customer"_s);
    // indexOf() ignores case and gives -1 for an unknown name. The check is needed because a
    // column name cannot be bound and has to be joined into the statement as text; the pattern
    // stays a bound value.
    const int index = columns.indexOf(column->trimmed());
    if (column->trimmed().isEmpty() || index < 0)
        throw std::runtime_error(u"客商表没有字段%1。"_s.arg(column->trimmed()).toStdString());
    const QString name = columns.fieldName(index);
    const QString pattern = SqlDialect::likeContains(CleanSearchText(text));
    const QString like = u" like ?"_s + gConn.dialect().likeEscape();
    // Three columns hold ids of rows in other tables, so the typed text is matched against the
    // names (MC) there and the ids found select the customers. Any other column is compared
    // directly. Each branch has exactly one placeholder, for the single pattern bound below.
    QString term;
    if (name.compare(u"ClassID"_s, Qt::CaseInsensitive) == 0)
        term = u"ClassID IN (SELECT ID FROM T_CustomerKind WHERE MC"_s + like + u')';
    else if (name.compare(u"SSBM"_s, Qt::CaseInsensitive) == 0)
        term = u"SSBM IN (SELECT ID FROM T_PactDeptKind WHERE MC"_s + like + u')';
    else if (name.compare(u"CustomerXZ"_s, Qt::CaseInsensitive) == 0)
        term
            = u"CustomerXZ IN (SELECT ID FROM T_DataDictionary WHERE UpID=2 AND MC"_s + like + u')';
    else
        term = name + like;
    return filter && SqlFilter {term, {pattern}};
}

std::optional<ContactRecord> ReadContact(qint64 id)
{
    QSqlQuery q = gConn.query(u"SELECT JLStyle, JLContent, JLZYD, IsTX, DayTx, addren, addtime "
                              "FROM T_CustomerJL WHERE ID=?"_s,
        {id});
    if (!q.next())
        return std::nullopt;
    ContactRecord r;
    r.style = q.value(0).toInt();
    r.content = q.value(1).toString();
    r.importance = q.value(2).toInt();
    // A reminder needs both the mark and a date; with one of them missing the record reads as
    // having none, and saving it again then clears both columns.
    if (q.value(3).toInt() != 0 && !q.value(4).isNull())
        r.reminder = Database::toDateTime(q.value(4)).date();
    r.person = q.value(5).toString();
    // A NULL time leaves contactDate an invalid QDate, which callers can tell with isValid().
    if (!q.value(6).isNull())
        r.contactDate = Database::toDateTime(q.value(6)).date();
    return r;
}

qint64 AddContact(qint64 customerId, const ContactRecord &record)
{
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(ContactPurview);
    const qint64 id = gConn.insert(u"T_CustomerJL"_s, contactColumns() << u"Customer_ID"_s,
        contactValues(record) << customerId);
    transaction.commit();
    return id;
}

bool UpdateContact(qint64 id, const ContactRecord &record)
{
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(ContactPurview);
    // As in UpdateCustomer(), a record that is gone ends here with false, before anything is
    // written.
    if (!gConn
             .scalar(
                 u"SELECT ID FROM T_CustomerJL"_s + gConn.dialect().lockHint() + u" WHERE ID=?"_s,
                 {id})
             .isValid())
        return false;
    gConn.execute(
        u"UPDATE T_CustomerJL SET "_s + contactColumns().join(u"=?, "_s) + u"=? WHERE ID=?"_s,
        contactValues(record) << id);
    transaction.commit();
    return true;
}

void DeleteContacts(const QList<qint64> &ids)
{
    Transaction transaction(gConn);
    Pub_Common::RequirePurview(ContactPurview);
    // An empty list runs no statement, though the permission has been tested by then. Ids whose
    // records are already gone simply match nothing.
    forSlices(ids, [](const QString &in, const QVariantList &values) {
        gConn.execute(u"DELETE FROM T_CustomerJL WHERE ID IN "_s + in, values);
    });
    transaction.commit();
}

} // namespace CustomerCommands
