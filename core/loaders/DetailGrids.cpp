/*
 * Fills the record grids that sit under a selected contract, delivery or customer. Each fill sets
 * up its columns through RecordGridFill, runs one statement on gConn with the caller's condition,
 * and walks the rows through a RowReader, which turns fields into text by the schema kind of the
 * table they come from. The cells of a row are matched to the columns by position alone, so the
 * two lists must change together. The fills that look up further texts for each row also call
 * turn() after it and stop when it returns false.
 */
#include "core/loaders/DetailGrids.h"

#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/loaders/CellText.h"
#include "core/loaders/RecordGrid.h"
#include "platform/ui/VSFlexGrid.h"

#include <QSqlRecord>

#include <vector>

using namespace Qt::StringLiterals;

namespace Mod_DataManager {

namespace {

// The current row of a query, read by field name as the grids show it.
class RowReader {
public:
    // The query must already have run, because its field names are taken here once, and it must
    // outlive the reader, which holds only a reference and follows it from row to row.
    RowReader(const QSqlQuery &query, const QString &table)
        : m_query(query)
        , m_record(query.record())
        , m_table(table)
    {
    }

    // QSqlRecord finds names without regard to case, so "id" and "ID" reach the same field. With
    // two fields of one name the first is found, which is why joined tables need aliases.
    QVariant value(const QString &name) const { return m_query.value(m_record.indexOf(name)); }
    // The text of a field by the kind of the column it comes from.
    QString text(const QString &name, const QString &table = QString()) const
    {
        return CellText::value(value(name), table.isEmpty() ? m_table : table, name);
    }

private:
    const QSqlQuery &m_query;
    QSqlRecord m_record;
    QString m_table;
};

// Null and the empty string are blank, but zero is not: a quantity of 0 still gives an amount of
// "0".
bool blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Quantity times unit price; empty when either is missing.
QString lineAmount(const QVariant &quantity, const QVariant &price)
{
    if (blank(quantity) || blank(price))
        return {};
    // Going through plainNumber hides the binary error of the product: 3 times 0.1 reads "0.3",
    // not 0.30000000000000004.
    return CellText::plainNumber(quantity.toDouble() * price.toDouble());
}

// The binds belong to the condition alone, so neither head nor order may hold a placeholder of its
// own; one would shift or lack its value.
QSqlQuery select(const QString &head, const SqlFilter &condition, const QString &order)
{
    return gConn.query(head + condition.whereClause() + order, condition.binds);
}

// Columns 0 to 8 of both goods grids with number and unit.
QStringList goodsCells(const RowReader &r, const QString &lineTable)
{
    const QString goods = u"T_ShopList"_s;
    // The order is that of the first nine columns in fillGoodsLines. Goods fields name T_ShopList
    // so that their kind is looked up there and not in the line table; they are empty when the
    // join found no goods row.
    return {
        r.text(u"ID"_s, lineTable),
        r.text(u"t2id"_s, goods),
        r.text(u"bh"_s, goods),
        r.text(u"mc"_s, goods),
        r.text(u"gg"_s, goods),
        r.text(u"dw"_s, goods),
        r.text(u"SL"_s, lineTable),
        r.text(u"DJ"_s, lineTable),
        lineAmount(r.value(u"SL"_s), r.value(u"DJ"_s)),
    };
}

} // namespace

void FillContractFhxxGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", 600},
        {u"发货人", 1000},
        {u"发货时间", 1300},
        {u"收货人", 1300},
        {u"收货时间", 1300},
        {u"收货地址", 2500},
        {u"收货人座机", 1500},
        {u"收货人手机", 1500},
        {u"备注", 1500},
        {u"添加人", 1500},
        {u"添加时间", 1600},
        {u"审批", 1500},
    };
    RecordGridFill fill(grid, columns);
    QSqlQuery q = select(u"select * from T_ContractFHXX"_s, condition, u" order by ID desc"_s);
    const RowReader r(q, u"T_ContractFHXX"_s);
    while (q.next()) {
        // Fields are fetched by name, so the order of the table's columns does not matter, only
        // the order of the cells here. A missing ISSP reads as "否".
        fill.addRow({r.text(u"ID"_s), r.text(u"Fhr"_s), r.text(u"FHSJ"_s), r.text(u"Shr"_s),
            r.text(u"SHSJ"_s), r.text(u"Shdz"_s), r.text(u"Shrzj"_s), r.text(u"Shrsj"_s),
            r.text(u"BZ"_s), r.text(u"Addren"_s), r.text(u"Addtime"_s),
            CellText::flag(r.value(u"ISSP"_s))});
    }
}

void FillContractExecGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", 600},
        {u"执行日期", 1000},
        {u"执行描述", 4000},
        {u"负责人", 1000},
        {u"填写人", 1000},
        {u"填写时间", 2000},
        {u"备注", 4000},
    };
    RecordGridFill fill(grid, columns);
    QSqlQuery q = select(u"select * from T_ContractExec"_s, condition, u" order by ID desc"_s);
    const RowReader r(q, u"T_ContractExec"_s);
    while (q.next()) {
        // Two different times are shown: Contract_Addtime under 执行日期 and AddTime under 填写时间.
        fill.addRow({r.text(u"ID"_s), r.text(u"Contract_Addtime"_s), r.text(u"Contract_Exec"_s),
            r.text(u"Contract_Fzr"_s), r.text(u"Contract_AddRen"_s), r.text(u"AddTime"_s),
            r.text(u"Contract_Memo"_s)});
    }
}

void FillContractTxGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", 600},
        {u"提醒日期", 1000},
        {u"事务主题", 3000},
        {u"详细描述", 4000},
        {u"填写人", 1000},
        {u"填写时间", 2000},
    };
    RecordGridFill fill(grid, columns);
    QSqlQuery q = select(u"select * from T_ContractTx"_s, condition, u" order by ID desc"_s);
    const RowReader r(q, u"T_ContractTx"_s);
    while (q.next()) {
        fill.addRow({r.text(u"ID"_s), r.text(u"Txrq"_s), r.text(u"Swzt"_s), r.text(u"Xxms"_s),
            r.text(u"AddRen"_s), r.text(u"AddTime"_s)});
    }
}

void FillContractBgGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", 600},
        {u"变更字段", 2000},
        {u"变更前", 4000},
        {u"变更后", 4000},
        {u"变更人", 1000},
        {u"变更时间", 1500},
    };
    RecordGridFill fill(grid, columns);
    QSqlQuery q = select(u"select * from T_ContractBG"_s, condition, u" order by ID desc"_s);
    const RowReader r(q, u"T_ContractBG"_s);
    while (q.next()) {
        // The values before and after the change take their form from the kinds of bgq and bgh
        // themselves, not from the kind of the field that was changed.
        fill.addRow({r.text(u"ID"_s), r.text(u"BgfiledName"_s), r.text(u"bgq"_s), r.text(u"bgh"_s),
            r.text(u"addren"_s), r.text(u"AddTime"_s)});
    }
}

void FillContractShopSumGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", 500},
        {u"货品名称", 3000},
        {u"货品分类", 2000},
        {u"货品单价", 1000},
        {u"数量", 1000},
        {u"金额", 1800},
        {u"备注", 3000},
        {u"添加人", 1500},
        {u"添加时间", 1500},
    };
    RecordGridFill fill(grid, columns);
    // The left join keeps a goods line whose goods row is gone; an inner join would drop it from
    // the grid.
    QSqlQuery q = select(u"SELECT t1.dj,t1.sl,t1.bz,t1.addren,t1.addtime,t1.id,t2.MC,t2.ClassID "
                         u"FROM T_ContractShop t1 left join T_ShopList t2 on t1.Shop_ID=t2.id"_s,
        condition, u" order by t1.ID desc"_s);
    const QString goods = u"T_ShopList"_s;
    const RowReader r(q, u"T_ContractShop"_s);
    while (q.next()) {
        // A line whose goods row is missing shows no name and no category.
        const QVariant classID = r.value(u"ClassID"_s);
        const QString path = blank(classID)
            ? QString()
            : Pub_Common::GetClassPath(classID.toInt(), u"T_ShopKind"_s);
        // The unit price stands before the quantity here, the reverse of the grids built by
        // fillGoodsLines. A price of 12.5 and a quantity of 3 give the amount "37.5".
        fill.addRow({r.text(u"id"_s), r.text(u"MC"_s, goods), path, r.text(u"dj"_s),
            r.text(u"sl"_s), lineAmount(r.value(u"sl"_s), r.value(u"dj"_s)), r.text(u"bz"_s),
            r.text(u"addren"_s), r.text(u"addtime"_s)});
        // False ends the fill at once, leaving the remaining rows unread.
        if (!fill.turn())
            return;
    }
}

namespace {

// Both goods grids with number and unit: the goods columns, then the line's
// own fields (each a column of the line table) in the order given.
void fillGoodsLines(VSFlexGrid *grid, const SqlFilter &condition, const QString &lineTable,
    std::initializer_list<GridColumn> ownColumns, const QStringList &ownFields)
{
    std::vector<GridColumn> columns {
        {u"ID", 600},
        {u"货品ID", 900},
        {u"货品编号", 1000},
        {u"货品名称", 2000},
        {u"规格", 1000},
        {u"单位", 1000},
        {u"数量", 1000},
        {u"单价", 1500},
        {u"金额", 1500},
    };
    // The line's own columns land from index 9 on, so ownColumns and ownFields must have the same
    // length and order.
    columns.insert(columns.end(), ownColumns);
    RecordGridFill fill(grid, columns);
    // Each piece ends in a comma because fixed fields follow: with CCBH and BZ the list runs
    // "t1.ID,t1.SL,t1.DJ,t1.CCBH,t1.BZ," and then t1.Addren. Table and field names are joined into
    // the statement as text, not bound, so callers pass fixed names.
    QString fields = u"t1.ID,t1.SL,t1.DJ,"_s;
    for (const QString &f : ownFields)
        fields += u"t1."_s + f + u',';
    // The goods id is renamed to t2id because the line's id comes first under the name ID, and a
    // look-up by that name would find the line's.
    QSqlQuery q = select(u"select "_s + fields
            + u"t1.Addren,t1.Addtime,t2.id as t2id,t2.bh,t2.mc,t2.gg,t2.dw from "_s + lineTable
            + u" t1 left join T_ShopList t2 on t1.shop_id=t2.id"_s,
        condition, u" order by t1.ID desc"_s);
    const RowReader r(q, lineTable);
    while (q.next()) {
        QStringList cells = goodsCells(r, lineTable);
        for (const QString &f : ownFields)
            cells << r.text(f);
        fill.addRow(cells);
    }
}

} // namespace

void FillContractShopGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    fillGoodsLines(grid, condition, u"T_ContractShop"_s, {{u"备注", 1500}}, {u"BZ"_s});
}

void FillFhxxShopGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    // The factory number fills column 9 and the remark column 10, each caption paired by position
    // with its field.
    fillGoodsLines(grid, condition, u"T_FhxxShop"_s, {{u"出厂编号", 1500}, {u"备注", 1500}},
        {u"CCBH"_s, u"BZ"_s});
}

void FillCustomerJlGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    static constexpr GridColumn columns[] = {
        {u"ID", -1},
        {u"联系方式", 1200},
        {u"联系内容", 6500},
        {u"重要度", 1000},
        {u"备忘设置", 1000},
        {u"提醒日期", 1500},
        {u"联系日期", 2000},
        {u"联系人", 2000},
    };
    RecordGridFill fill(grid, columns);
    QSqlQuery q = select(u"select * from T_CustomerJL"_s, condition, u" order by id desc"_s);
    const RowReader r(q, u"T_CustomerJL"_s);
    // No dictionary row has the id 0, which stands for "none".
    const auto dictName = [](const QVariant &id) -> QString {
        // A blank id and a text that is no number both become 0, so neither causes a look-up.
        const qint32 value = blank(id) ? 0 : id.toInt();
        return value == 0 ? QString() : Pub_Common::GetMC(value, u"T_DataDictionary"_s);
    };
    while (q.next()) {
        const QString account = r.text(u"addren"_s);
        QString person = account;
        if (!account.isEmpty()) {
            // The operator's name when the account is an operator's; an
            // operator without a name keeps showing the account.
            const QString name
                = gConn.scalar(u"select xm from T_User where Zh=?"_s, {account}).toString();
            // An account that matches no operator also yields an empty name here, so the cell then
            // shows the account as stored.
            if (!name.isEmpty())
                person = name;
        }
        fill.addRow({r.text(u"ID"_s), dictName(r.value(u"JLStyle"_s)), r.text(u"JLContent"_s),
            dictName(r.value(u"JLZYD"_s)),
            CellText::isSet(r.value(u"IsTX"_s)) ? u"提醒"_s : u"不提醒"_s, r.text(u"DayTx"_s),
            r.text(u"addtime"_s), person});
        // Each row may cost up to three look-ups besides its own reading, two in the dictionary
        // and one for the operator, so the check comes after every row.
        if (!fill.turn())
            return;
    }
}

} // namespace Mod_DataManager
