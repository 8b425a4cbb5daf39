/*
 * Turns contract rows, and the rows they point to, into named placeholder texts for a document
 * merge. Constant tables pair a database column with a placeholder and a way to format it; the
 * same table builds the SELECT list and reads the result, so positions in both agree. Read loads
 * the contract rows in one query, then fetches project, goods and the two customers contract by
 * contract. A contract's texts all go into one MergeData, so the order of these calls decides
 * which text a repeated name such as ID keeps.
 */
#include "documents/merge/MergeValues.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/TextRoutines.h"
#include "platform/db/Database.h"

#include <QLocale>
#include <QSqlRecord>

#include <span>

using namespace Qt::StringLiterals;

namespace MergeValues {
namespace {

// Decides how TextOf turns a stored value into text: as it is, as a date, or as the name found in
// another table.
enum class Kind { AsStored, Date, LookUp };

// Only LookUp entries name a table. The defaults let plain entries stop after the placeholder, and
// field is given just where the wanted name is not in MC, as with Customer_Name.
struct Column {
    const char *column;
    const char16_t *name;
    Kind kind = Kind::AsStored;
    // The table and column a look-up reads.
    const char *table = nullptr;
    const char *field = "MC";
};

// The contract's columns in the order they are filled: where two columns give
// the same placeholder, the earlier one's text stays.
const Column contractColumns[] = {
    {"ID", u"ID"},
    {"Bh", u"合同编号"},
    {"ClassID", u"合同类别", Kind::LookUp, "T_PactKind"},
    {"MC", u"合同名称"},
    {"XmID", u"XmID"},
    {"YWY", u"业务员", Kind::LookUp, "T_DataDictionary"},
    // The currency is a dictionary row: the operator reads its name, not its id.
    {"PZ", u"币种", Kind::LookUp, "T_DataDictionary"},
    {"ZJE", u"合同金额"},
    {"QDRQ", u"签定日期", Kind::Date},
    {"KSRQ", u"开始日期", Kind::Date},
    {"JSRQ", u"结束日期", Kind::Date},
    {"SSBM", u"隶属部门", Kind::LookUp, "T_PactDeptKind"},
    {"JFKHID", u"甲方名称", Kind::LookUp, "T_Customer", "Customer_Name"},
    {"YFKHID", u"乙方名称", Kind::LookUp, "T_Customer", "Customer_Name"},
    {"JFFZR", u"甲方负责人"},
    {"YFFZR", u"乙方负责人"},
    {"HTZT", u"合同状态", Kind::LookUp, "T_DataDictionary"},
    {"SFLX", u"收付类型", Kind::LookUp, "T_DataDictionary"},
    {"HTZYNR", u"合同主要内容"},
    {"HTYCMS", u"合同异常描述"},
    {"HTBZXX", u"合同备注信息"},
    {"F1", u"字符一"},
    {"F2", u"字符二"},
    {"F3", u"字符三"},
    {"F4", u"字符四"},
    {"F5", u"字符五"},
    {"S1", u"数值一"},
    {"S2", u"数值二"},
    {"S3", u"数值三"},
    {"D1", u"日期一", Kind::Date},
    {"D2", u"日期二", Kind::Date},
    {"D3", u"日期三", Kind::Date},
    {"ADDTIME", u"添加时间", Kind::Date},
    {"ISSP", u"是否审批"},
    {"ISGD", u"是否归档"},
    {"ADDREN", u"添加人"},
    {"JFKHID", u"JFKHID"},
    {"YFKHID", u"YFKHID"},
};

const Column projectColumns[] = {
    {"ID", u"ID"},
    {"ClassID", u"ClassID"},
    {"SSBM", u"项目所属部门", Kind::LookUp, "T_PactDeptKind"},
    {"Bh", u"项目编号"},
    {"XMMC", u"项目名称"},
    {"FZR", u"负责人"},
    {"GCMC", u"工程名称"},
    {"GCXZ", u"GCXZ"},
    {"GCWZ", u"工程位置"},
    {"GCTZ", u"工程投资"},
    {"LXDH", u"联系电话"},
    {"HTQSRQ", u"项目起始日期", Kind::Date},
    {"HTJZRQ", u"项目截止日期", Kind::Date},
    {"XMBZ", u"项目备注"},
};

// Party A and party B are both rows of T_Customer. Separate lists give them different
// placeholders, so both sets can stand side by side in one MergeData.
const Column partyAColumns[] = {
    {"ID", u"ID"},
    {"Customer_Name", u"甲方客户名称"},
    {"Customer_Address", u"甲方客户地址"},
    {"Office_Person", u"甲方联系人"},
    {"Office_Tel", u"甲方电话"},
    {"Office_Fax", u"甲方传真"},
    {"KHh", u"甲方开户行"},
    {"Zh", u"甲方账号"},
    {"Swdjh", u"甲方税务登记号"},
};

const Column partyBColumns[] = {
    {"ID", u"ID"},
    {"Customer_Name", u"乙方客户名称"},
    {"Customer_Address", u"乙方客户地址"},
    {"Office_Person", u"乙方联系人"},
    {"Office_Tel", u"乙方电话"},
    {"Office_Fax", u"乙方传真"},
    {"KHh", u"乙方开户行"},
    {"Zh", u"乙方账号"},
    {"Swdjh", u"乙方税务登记号"},
};

// Keeps the order of the table, which AddRow and Read rely on when they fetch values by position.
// For projectColumns the text begins "ID, ClassID, SSBM".
QString SelectList(std::span<const Column> columns)
{
    QStringList names;
    for (const Column &c : columns)
        names.append(QString::fromLatin1(c.column));
    return names.join(u", "_s);
}

// The id must convert to a 32-bit integer. Null, or a text such as "abc", gives an empty text
// without asking the database.
QString LookUp(const QVariant &id, const Column &column)
{
    if (id.isNull())
        return {};
    bool ok = false;
    const qint32 key = id.toInt(&ok);
    if (!ok)
        return {};
    try {
        return Pub_Common::GetFieldByID(
            key, QString::fromLatin1(column.table), QString::fromLatin1(column.field));
    } catch (const DbError &) {
        // A look-up that cannot be read shows the id itself.
        return PlainText(id);
    }
}

QString TextOf(const QVariant &value, const Column &column)
{
    switch (column.kind) {
    case Kind::LookUp:
        return LookUp(value, column);
    case Kind::Date:
        return DateTimeText(value);
    case Kind::AsStored:
        break;
    }
    return PlainText(value);
}

// The query must already stand on a row and must have been built with SelectList from the same
// columns: value i is read as columns[i].
void AddRow(const QSqlQuery &query, std::span<const Column> columns, DocxMerge::MergeData *data)
{
    for (int i = 0; i < int(columns.size()); ++i)
        data->add(QString::fromUtf16(columns[i].name), TextOf(query.value(i), columns[i]));
}

// Fills the placeholders of the row whose ID is the id; none when it has no row.
void AddRecord(const QVariant &id, const QString &table, std::span<const Column> columns,
    DocxMerge::MergeData *data)
{
    // A contract may have no project or party. Its placeholders are then not added at all, rather
    // than added with empty texts.
    if (id.isNull())
        return;
    // A table name cannot be bound as a parameter, so it becomes part of the statement; callers
    // pass literals. Only the id is bound.
    QSqlQuery q = gConn.query(
        u"SELECT "_s + SelectList(columns) + u" FROM "_s + table + u" WHERE ID=?"_s, {id});
    if (q.next())
        AddRow(q, columns, data);
}

// Each row carries five texts, the last being DJ * SL as the database computes it: DJ 2.5 and SL 4
// give 10. Without goods the rows are empty and the total shows zero, not an empty text.
DocxMerge::GoodsTable ReadGoods(qint64 contractId)
{
    DocxMerge::GoodsTable goods;
    QSqlQuery q = gConn.query(u"SELECT s.Bh, s.MC, c.SL, c.DJ, c.DJ * c.SL FROM T_ContractShop c "
                              u"INNER JOIN T_ShopList s ON c.Shop_ID = s.ID "
                              u"WHERE c.Contract_ID=?"_s,
        {contractId});
    double total = 0;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 5; ++i)
            row.append(PlainText(q.value(i)));
        // The product is Null when either factor is. Such a row is still listed, with an empty
        // last cell, but adds nothing to the total.
        if (!q.value(4).isNull())
            total += q.value(4).toDouble();
        goods.rows.append(row);
    }
    goods.total = PlainText(total);
    return goods;
}

} // namespace

// The decimal sign follows the default locale, so 1234.5 may show as 1234,5, but never with a
// thousands separator.
QString PlainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen digits, as a double holds them: a sum of prices shows 0.3, not
        // 0.30000000000000004.
        return locale.toString(value.toDouble(), 'g', 15);
    }
    // Only values typed as dates come here. A date held as a string falls to the default branch,
    // while a column marked Kind::Date goes to DateTimeText whatever its type.
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DateTimeText(value);
    default:
        return value.toString();
    }
}

// Midnight counts as no time: a value at 00:00:00 shows the date alone, one at 09:05:00 gets "
// 9:05:00" added, without a leading zero in the hour. A value that does not convert to a date is
// shown as stored.
QString DateTimeText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QDateTime dt = Database::toDateTime(value);
    if (!dt.isValid())
        return value.toString();
    QString text = Pub_Common::DateText(dt.date());
    if (dt.time() != QTime(0, 0))
        text += u' ' + dt.time().toString(u"H:mm:ss"_s);
    return text;
}

QList<ContractTexts> Read(const QList<qint64> &contractIds)
{
    QList<ContractTexts> contracts;
    // Without ids the condition would read IN (), which standard SQL does not allow.
    if (contractIds.isEmpty())
        return contracts;
    // One mark per id, so three ids give IN (?,?,?), bound in the same order. An id given twice
    // still selects its row once.
    QStringList marks;
    QVariantList binds;
    for (qint64 id : contractIds) {
        marks.append(u"?"_s);
        binds.append(id);
    }
    // The other queries run while this one is open: its rows are read first.
    QList<QVariantList> rows;
    {
        // The three aliased columns follow those of the table. They hand the raw ids to the second
        // pass, wherever contractColumns itself lists them.
        QSqlQuery q = gConn.query(u"SELECT "_s + SelectList(contractColumns)
                + u", YFKHID AS PartyB, JFKHID AS PartyA, XmID AS Project FROM T_Contract "
                  u"WHERE ID IN ("_s
                + marks.join(u',') + u')',
            binds);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i));
            rows.append(row);
        }
    }
    const int columnCount = int(std::size(contractColumns));
    for (const QVariantList &row : std::as_const(rows)) {
        ContractTexts contract;
        // ID must stay the first entry of contractColumns, because value 0 is taken as the
        // contract's id.
        contract.id = row.value(0).toLongLong();
        for (int i = 0; i < columnCount; ++i) {
            contract.data.add(QString::fromUtf16(contractColumns[i].name),
                TextOf(row.value(i), contractColumns[i]));
        }
        // These offsets follow the order of the aliases in the SELECT: PartyB, PartyA, Project.
        // Changing one side alone would mix up the parties.
        const QVariant partyB = row.value(columnCount);
        const QVariant partyA = row.value(columnCount + 1);
        const QVariant project = row.value(columnCount + 2);
        AddRecord(project, u"T_Project"_s, projectColumns, &contract.data);
        contract.data.goods = ReadGoods(contract.id);
        AddRecord(partyA, u"T_Customer"_s, partyAColumns, &contract.data);
        AddRecord(partyB, u"T_Customer"_s, partyBColumns, &contract.data);
        contracts.append(contract);
    }
    return contracts;
}

} // namespace MergeValues
