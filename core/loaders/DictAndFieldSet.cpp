#include "core/loaders/DictAndFieldSet.h"

#include "core/loaders/RecordGrid.h"

#include "core/Globals.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Mod_DataManager {

void FillDictCombo(qint32 parentID, qint32 preselectID, ComboBox *list)
{
    QSqlQuery q = gConn.query(u"select * from T_DataDictionary where UpID=?"_s, {parentID});
    const int idField = q.record().indexOf(u"ID"_s);
    const int nameField = q.record().indexOf(u"MC"_s);
    // A drop-down list selects its first item by itself; the choice is made
    // after each item so that no match leaves the list without a selection.
    int selected = -1;
    while (q.next()) {
        const qint32 id = q.value(idField).toInt();
        list->addItemWithData(q.value(nameField).toString(), id);
        if (id == preselectID)
            selected = list->count() - 1;
        list->setCurrentIndex(selected);
    }
}

void FillFieldSetGrid(VSFlexGrid *grid, const SqlFilter &condition)
{
    constexpr int RowHeight = 280;
    static const char16_t *const captions[]
        = {u"ID", u"字段名", u"显示宽度", u"是否显示", u"排序", u"说明"};
    static const int widths[] = {600, 1500, 900, 900, 900, 3500};
    static const char *const fields[]
        = {"ID", "field_name", "field_width", "field_show", "field_order", "field_memo"};

    // The rows are added with a turn of the event loop each; a fill started
    // meanwhile for the same grid takes over and this one stops.
    FillGuard guard(grid);

    grid->setRows(1);
    grid->setCols(6);
    grid->setFixedRows(1);
    grid->setRowHeight(0, RowHeight);
    grid->setEditable(false);
    for (int c = 0; c < 6; ++c) {
        grid->setColDataType(c, GridDataType::Text);
        grid->setColComboList(c, QString());
        grid->setColHidden(c, false);
        grid->setTextMatrix(0, c, QString::fromUtf16(captions[c]));
        grid->setColWidth(c, widths[c]);
    }

    QSqlQuery q = gConn.query(u"select * from T_DataFiled"_s + condition.whereClause()
            + u" order by field_show desc,field_order"_s,
        condition.binds);
    int columns[6];
    for (int c = 0; c < 6; ++c)
        columns[c] = q.record().indexOf(QString::fromLatin1(fields[c]));
    int added = 0;
    while (q.next()) {
        QStringList cells;
        cells.reserve(6);
        for (int c = 0; c < 6; ++c)
            cells.append(q.value(columns[c]).isNull() ? QString() : q.value(columns[c]).toString());
        grid->AddItem(cells);
        ++added;
        if (!guard.turn())
            return;
        grid->setRowHeight(grid->Rows() - 1, RowHeight);
    }

    grid->setColHidden(0, true);
    QStringList orders;
    for (int i = 0; i <= added; ++i)
        orders.append(QString::number(i));
    grid->setColComboList(4, orders.join(u'|'));
    grid->setEditable(true);
    grid->setColDataType(3, GridDataType::Boolean);
}

} // namespace Mod_DataManager
