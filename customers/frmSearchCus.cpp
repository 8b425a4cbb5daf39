/*
 * Asks the operator for a customer search condition and applies it to the list window that opened
 * the dialog. Open builds the dialog, loads the searchable columns into Combo1 and List1, and
 * shows it modally. Command2_Click checks the input, has CustomerCommands build the filter, stores
 * it in the shared gCustomerFilter and gCustomerPage, and reloads the list. FillFields must run
 * before the window is shown, because a field search has no column to choose until then.
 */
#include "customers/frmSearchCus.h"

#include "contracts/list/frame/ListFrame.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "customers/CustomerCommands.h"
#include "customers/FormKeys.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

frmSearchCus::frmSearchCus(ListFrame &list, QWidget *parent)
    : QDialog(parent)
    , Option1 {PlaceTwips(
                   new QRadioButton(u"显示所有客商"_s, this), u"Option1_0", 360, 240, 2055, 255),
          PlaceTwips(new QRadioButton(u"输入查询条件(支持模糊查询)"_s, this), u"Option1_1", 360,
              600, 4335, 255)}
    , Combo1(PlaceTwips(new QComboBox(this), u"Combo1", 480, 960, 1695, 300))
    , Label1(PlaceTwips(new QLabel(u"="_s, this), u"Label1", 2280, 1005, 375, 375))
    , Text1(PlaceTwips(new QLineEdit(this), u"Text1", 2520, 960, 2055, 300))
    , Check1(PlaceTwips(
          new QCheckBox(u"包含停止使用的客商信息"_s, this), u"Check1", 480, 1440, 2775, 255))
    , Command2(PlaceTwips(new QPushButton(u"确定(&O)"_s, this), u"Command2", 2160, 1920, 1215, 375))
    , Command3(PlaceTwips(new QPushButton(u"取消(&C)"_s, this), u"Command3", 3480, 1920, 1215, 375))
    , m_list(list)
{
    setObjectName(u"frmSearchCus"_s);
    setWindowTitle(u"高级查找"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(5040), twipsToPixels(2490 - 100));
    // The search option starts selected and its fields start enabled, so Option1_Click need not
    // run here. It would not run anyway: setChecked does not emit clicked.
    Option1[1]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, &frmSearchCus::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSearchCus::Command3_Click);
    FormKeys::install(this);
}

frmSearchCus::~frmSearchCus() = default;

void frmSearchCus::FillFields()
{
    QSqlQuery q = gConn.query(u"select field_name, field_code from T_DataFiled where "
                              "field_gettable=? and field_table=? and field_find=1"_s,
        {u"Customer_list"_s, u"T_Customer"_s});
    // Both lists grow in the same step, so a Combo1 index is also the index of its column in
    // List1. Adding to or sorting only one of them would make the search use the wrong column.
    while (q.next()) {
        Combo1->addItem(q.value(0).toString());
        List1 << q.value(1).toString();
    }
    // With no searchable column the index is -1, which Command2_Click refuses.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
}

void frmSearchCus::Open(ListFrame &list)
{
    frmSearchCus dialog(list, &list);
    dialog.FillFields();
    ShowModal(&dialog);
}

void frmSearchCus::Option1_Click(int index)
{
    const bool search = index == 1;
    Combo1->setEnabled(search);
    Text1->setEnabled(search);
}

void frmSearchCus::Command3_Click()
{
    reject();
}

void frmSearchCus::Command2_Click()
{
    // Stays empty for "show all", which tells SearchFilter to restrict by no column.
    std::optional<QString> column;
    if (Option1[1]->isChecked()) {
        if (Combo1->currentIndex() < 0 || Combo1->currentIndex() >= List1.size()) {
            MsgBox(u"请选择查询字段。"_s, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        // The text is not trimmed, so a single space counts as search text.
        if (Text1->text().isEmpty()) {
            MsgBox(u"查询内容不能为空。"_s, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        column = List1.at(Combo1->currentIndex());
    }
    SqlFilter filter;
    if (!RunCommand([&] {
            filter = CustomerCommands::SearchFilter(Check1->isChecked(), column, Text1->text());
        }))
        return;
    // The shared filter and page change only once the filter has been built; a failure above keeps
    // the previous search and leaves the dialog open.
    gCustomerFilter = filter;
    gCustomerPage = 1;
    m_list.LoadPage(filter, gCustomerPage, false);
    accept();
}
