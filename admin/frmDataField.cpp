/*
 * Edits the column settings of one list in a grid and writes them back to T_DataFiled. Open names
 * the list and fills the grid before the dialog is shown; the save button then tests all rows on
 * screen, and only after that checks the operator's right and updates the rows in one transaction.
 * TableName links the two halves: it picks the permission item and confines each update to the
 * list that was opened.
 */
#include "admin/frmDataField.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QPushButton>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns, as the fill routine lays them out.
enum Column { IdCol = 0, NameCol, WidthCol, ShowCol, OrderCol, MemoCol };

// Takes a rectangle in twips, the unit of all sizes in this dialog, and gives it in pixels.
QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}

// A width or order value as the whole number its column keeps; none when the
// text reads as no number, or as one the column cannot hold.
std::optional<qint32> wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The limits lie half a unit outside the range because the value is rounded afterwards:
    // 2147483647.4 still becomes 2147483647, while 2147483647.5 is turned away. The comparisons
    // are negated so that a NaN, which fails every comparison, is turned away too.
    if (!ok || !(value > double(std::numeric_limits<qint32>::min()) - 0.5)
        || !(value < double(std::numeric_limits<qint32>::max()) + 0.5))
        return std::nullopt;
    // Fractions are accepted and rounded: "12.5" is kept as 13.
    return qint32(qRound64(value));
}

} // namespace

frmDataField::frmDataField(QWidget *parent)
    : AdminDialog(parent)
    , VS2(new VSFlexGrid(this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmDataField"_s);
    setWindowTitle(u"表格设置"_s);
    NameControls({{VS2, u"VS2"}, {Command1, u"Command1"}, {Command2, u"Command2"}});
    setFixedSize(twipsToPixels(7740), twipsToPixels(5835));
    VS2->setGeometry(twipsRect(0, 0, 7725, 4935));
    Command1->setGeometry(twipsRect(4920, 5160, 1215, 495));
    Command2->setGeometry(twipsRect(6360, 5160, 1215, 495));
    // With autoDefault off on both buttons, Enter pressed in the dialog neither saves nor cancels.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmDataField::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataField::Command2_Click);
}

frmDataField::~frmDataField() = default;

qint32 frmDataField::SettingsPurview(const QString &listTable)
{
    // The names are compared exactly. Any other name gives 0, which the save refuses.
    if (listTable == u"Contract_list"_s)
        return 97;
    if (listTable == u"Customer_list"_s)
        return 98;
    if (listTable == u"Project_list"_s)
        return 99;
    return 0;
}

void frmDataField::Open(QWidget *parent, const QString &listTable)
{
    frmDataField dialog(parent);
    // Set before the dialog is shown, since the save reads the list's name from here and not from
    // the grid.
    dialog.TableName = listTable;
    ShowLoaded(dialog, [&] {
        Mod_DataManager::FillFieldSetGrid(
            dialog.VS2, {u"field_gettable=? and field_edit=1"_s, {listTable}});
    });
}

void frmDataField::Command1_Click()
{
    // Every row is tested before any is written.
    for (int r = 1; r < VS2->Rows(); ++r) {
        // Row 0 holds the headings, so the rows of data begin at 1. The note may stay empty.
        if (VS2->TextMatrix(r, NameCol).trimmed().isEmpty()
            || VS2->TextMatrix(r, WidthCol).trimmed().isEmpty()
            || VS2->TextMatrix(r, OrderCol).trimmed().isEmpty()) {
            MsgBox(u"【字段名、显示宽度、排序值】均不能为空,请调整。"_s, vbCritical | vbOKOnly,
                gSysTitle);
            return;
        }
        // The save below takes the value out of wholeNumber without asking whether there is one,
        // so it relies on this test having passed for each row.
        if (!wholeNumber(VS2->TextMatrix(r, WidthCol))
            || !wholeNumber(VS2->TextMatrix(r, OrderCol))) {
            MsgBox(u"请检查所有字段的显示宽度与排序值，必须为数值,请调整。"_s,
                vbCritical | vbOKOnly, gSysTitle);
            return;
        }
    }
    // A refusal or a database failure ends the handler here, with the dialog still open and the
    // typed values still in the grid.
    if (!RunCommand([this] {
            Transaction transaction(gConn);
            // A list without an item of its own would be changed untested.
            const qint32 item = SettingsPurview(TableName);
            if (item == 0)
                throw Pub_Common::Refusal(u"没有列表“"_s + TableName + u"”的表格设置，没有保存。"_s);
            // Tested at the moment of saving, whatever the operator was allowed when the dialog
            // opened.
            Pub_Common::RequirePurview(item);
            // Only rows of this list, whatever ids the grid holds.
            for (int r = 1; r < VS2->Rows(); ++r)
                gConn.execute(u"UPDATE T_DataFiled SET field_name=?, field_width=?, "
                              u"field_show=?, field_order=?, field_memo=? "
                              u"WHERE ID=? AND field_gettable=?"_s,
                    {Database::verbatim(VS2->TextMatrix(r, NameCol)),
                        *wholeNumber(VS2->TextMatrix(r, WidthCol)),
                        VS2->CellChecked(r, ShowCol) ? 1 : 0,
                        *wholeNumber(VS2->TextMatrix(r, OrderCol)),
                        Database::verbatim(VS2->TextMatrix(r, MemoCol)),
                        VS2->TextMatrix(r, IdCol).toLongLong(), TableName});
            // Reached only when every row's update ran through; an exception from any of them
            // leaves before it.
            transaction.commit();
        }))
        return;
    MsgBox(u"保存成功，请刷新。"_s, vbOKOnly, gSysTitle);
    accept();
}

void frmDataField::Command2_Click()
{
    reject();
}
