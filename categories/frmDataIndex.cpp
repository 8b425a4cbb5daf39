/*
 * Lets the operator search a list of projects, customers or goods, pick one row and hand it to the
 * calling dialog. The Kinds table fixes the list, category tree, search fields and right to add
 * for each kind. Pick loads the first page and the tree, then shows the dialog; searches, node
 * clicks and reloads each build an SqlFilter on top of DefaultClause and pass it to SelectData.
 * PickCurrentRow turns the current row into a DataChoice, and WriteChoice puts it into the
 * caller's boxes. Tag holds the kind while the dialog is open, and the slots that load or pick
 * rows do nothing without a valid one.
 */
#include "categories/frmDataIndex.h"

#include "categories/PickerTreeImages.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "core/schema/Schema.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// The caption goes into Combo1 and the column into List1 at the same position, so the chosen index
// leads back to the column.
struct SearchField {
    const char16_t *caption;
    const char16_t *column;
};

constexpr SearchField ProjectFields[] = {{u"项目编号", u"Bh"}, {u"项目名称", u"XMMC"},
    {u"工程名称", u"GCMC"}, {u"负责人", u"FZR"}, {u"工程投资", u"GCTZ"}};
constexpr SearchField CustomerFields[] = {
    {u"客商名称", u"Customer_Name"}, {u"联系人", u"Office_Person"}, {u"地址", u"Customer_Address"}};
constexpr SearchField GoodsFields[] = {{u"货品名称", u"MC"}, {u"编号", u"Bh"}};

// Selects the loader, the record dialog for adding and the shape of the choice; several kinds can
// share one value.
enum class Rows { Projects, Customers, Goods };

// Kinds 2 and 3 differ only in their number, which WriteChoice needs to find the right box. Kind 5
// lists the same table as kind 4, but only the goods of one contract and without the add button.
struct PickerKind {
    int kind;
    const char16_t *caption;
    Rows rows;
    const char16_t *table;
    const char16_t *treeTable;
    const char16_t *rootText;
    // Points at the constant arrays above and does not own them, so a new kind needs a field array
    // with static lifetime.
    std::span<const SearchField> fields;
    int purview; // 0: no 增加
};

constexpr PickerKind Kinds[] = {
    {1, u"项目信息数据引用", Rows::Projects, u"T_Project", u"T_ProjectKind", u"项目分类目录",
        ProjectFields, 41},
    {2, u"客商信息数据引用", Rows::Customers, u"T_Customer", u"T_CustomerKind", u"客商分类目录",
        CustomerFields, 19},
    {3, u"客商信息数据引用", Rows::Customers, u"T_Customer", u"T_CustomerKind", u"客商分类目录",
        CustomerFields, 19},
    {4, u"货品信息数据引用", Rows::Goods, u"T_ShopList", u"T_ShopKind", u"货品分类目录",
        GoodsFields, 53},
    {5, u"合同货品信息数据引用", Rows::Goods, u"T_ShopList", u"T_ShopKind", u"货品分类目录",
        GoodsFields, 0},
};

// Null means an unlisted kind. No row has number 0, which lets kind() use 0 for none.
const PickerKind *kindOf(int kind)
{
    for (const PickerKind &k : Kinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// The sql text is spliced between column and mark as it stands, so the word operators carry their
// own blanks. like marks those whose value becomes a pattern.
struct SearchOperator {
    const char16_t *caption;
    const char16_t *sql;
    bool like;
};

constexpr SearchOperator Operators[] = {
    {u"包含", u" like ", true},
    {u"不包含", u" not like ", true},
    {u"等于", u"=", false},
    {u"不等于", u"<>", false},
    {u"大于", u">", false},
    {u"小于", u"<", false},
    {u"大于等于", u">=", false},
    {u"小于等于", u"<=", false},
};

// Compares the whole text, blanks included; List2 is filled from the same table, so its entries
// match exactly.
const SearchOperator *operatorOf(const QString &sql)
{
    for (const SearchOperator &o : Operators) {
        if (sql == QStringView(o.sql))
            return &o;
    }
    return nullptr;
}

// The one column searched as a number.
constexpr auto InvestmentColumn = u"GCTZ";

// Reads with the C locale, so the decimal point is a dot whatever the regional settings. The
// finite test turns away "inf" and "nan", which can parse as numbers but are no use in a
// comparison.
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Holds the picker now on screen. The QPointer turns null when the dialog is destroyed, so
// Current() does not return a dangling pointer.
QPointer<frmDataIndex> &openPicker()
{
    static QPointer<frmDataIndex> picker;
    return picker;
}

// Puts the table before the column, as in T_Project.IsUse, so the condition stays clear when a
// loader's query involves further tables.
QString qualified(const PickerKind &k, const QString &column)
{
    return QString::fromUtf16(k.table) + u'.' + column;
}

// A goods price as the goods line's price box takes it: two decimals, no grouping.
QString priceText(const QString &cell)
{
    // Grouping commas come out before parsing: "1,234.5" becomes "1234.5" and is returned as
    // "1234.50".
    const QString plain = QString(cell).remove(u',').trimmed();
    if (plain.isEmpty())
        return plain;
    const std::optional<double> value = numberIn(plain);
    // Text that is no number is passed on without its commas rather than replaced by a zero price.
    return value ? QString::number(*value, 'f', 2) : plain;
}

} // namespace

frmDataIndex::frmDataIndex(QWidget *parent)
    : QDialog(parent)
    , Combo1(new ComboBox(this))
    , Combo2(new ComboBox(this))
    , Text1(new QLineEdit(this))
    , Command1(new QPushButton(u"查找"_s, this))
    , Command4(new QPushButton(u"显示前20条"_s, this))
    , TreeView1(new TreeView(this))
    , VSFlexGroup1(new VSFlexGroup(this))
    , Label1(new QLabel(u"默认仅显示前20条记录"_s, this))
    , Command2(new QPushButton(u"增加(&A)"_s, this))
    , Command5(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , ContractID(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmDataIndex"_s);
    setWindowTitle(u"数据引用"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Combo1, u"Combo1"}, {Combo2, u"Combo2"}, {Text1, u"Text1"},
        {Command1, u"Command1"}, {Command4, u"Command4"}, {TreeView1, u"TreeView1"},
        {VSFlexGroup1, u"VSFlexGroup1"}, {Label1, u"Label1"}, {Command2, u"Command2"},
        {Command5, u"Command5"}, {Command3, u"Command3"}, {ContractID, u"ContractID"}});
    // The button stays hidden, but its click handler is still the way to reload the list from
    // code.
    Command4->hide();
    // Serves as storage only: the contract id is kept as text here and read back by DefaultClause.
    ContractID->hide();
    Label1->setStyleSheet(u"color: red;"_s);
    TreeView1->setImageList(PickerTreeImages());
    TreeView1->setFixedWidth(twipsToPixels(3000));
    VSFlexGroup1->setFixedSize(twipsToPixels(9600), twipsToPixels(6000));
    Combo1->setMinimumWidth(twipsToPixels(1800));
    Combo2->setMinimumWidth(twipsToPixels(1400));
    Text1->setMinimumWidth(twipsToPixels(3000));

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    auto *search = new QHBoxLayout;
    search->addWidget(Combo1);
    search->addWidget(Combo2);
    search->addWidget(Text1);
    search->addWidget(Command1);
    search->addWidget(Command4);
    search->addStretch();
    layout->addLayout(search, 0, 0, 1, 2);
    auto *left = new QVBoxLayout;
    left->addWidget(TreeView1, 1);
    left->addWidget(Label1);
    layout->addLayout(left, 1, 0);
    layout->addWidget(VSFlexGroup1, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command5);
    buttons->addWidget(Command3);
    layout->addLayout(buttons, 2, 0, 1, 2);

    // Enter in the search box searches; no button takes Enter for itself.
    for (QPushButton *b : {Command1, Command4, Command2, Command5, Command3})
        b->setAutoDefault(false);
    connect(Text1, &QLineEdit::returnPressed, this, &frmDataIndex::Command1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDataIndex::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataIndex::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmDataIndex::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmDataIndex::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmDataIndex::Command5_Click);
    connect(TreeView1, &TreeView::NodeClick, this, &frmDataIndex::TreeView1_NodeClick);
    connect(VSFlexGroup1, &VSFlexGroup::DblClick, this, &frmDataIndex::VSFlexGroup1_DblClick);

    // Fills the operators while the dialog is being built; the search fields depend on the kind
    // and are added later by Pick.
    Form_Load();
}

frmDataIndex::~frmDataIndex() = default;

// Null while no picker is open.
frmDataIndex *frmDataIndex::Current()
{
    return openPicker().data();
}

// Gives a choice only when the dialog was accepted; an unknown kind, a failed load and a cancel
// all come back empty. The contract id matters for kind 5 alone.
std::optional<DataChoice> frmDataIndex::Pick(QWidget *parent, int kind, qint64 contractId)
{
    const PickerKind *k = kindOf(kind);
    if (!k)
        return std::nullopt;
    frmDataIndex picker(parent);
    // Has to come before DefaultClause, which reads the label; otherwise the list would be limited
    // to contract 0.
    if (kind == 5)
        picker.ContractID->setText(QString::number(contractId));
    // Tag is still empty at this point, so the kind is passed as an argument instead of being read
    // through kind().
    if (!RunCommand([&] {
            picker.SelectData(kind, picker.DefaultClause(kind));
            Pub_Common::FillKindTree(picker.TreeView1, QString::fromUtf16(k->treeTable),
                QString::fromUtf16(k->rootText), 0);
        }))
        return std::nullopt;
    // Both lists grow in the same step, which keeps the index of Combo1 valid for List1.
    for (const SearchField &f : k->fields) {
        picker.Combo1->addItem(QString::fromUtf16(f.caption));
        picker.List1 << QString::fromUtf16(f.column);
    }
    // Starts with no field selected, so a search requires a deliberate choice.
    picker.Combo1->setCurrentIndex(-1);
    picker.setWindowTitle(QString::fromUtf16(k->caption));
    if (k->purview == 0)
        picker.Command2->hide();
    // From here on kind() gives the real kind and the slots respond.
    picker.Tag = QString::number(kind);

    // The picker opened earlier, if there is one, is put back after the modal call, so a picker
    // opened on top of another does not leave Current() empty while the first is still showing.
    const QPointer<frmDataIndex> before = openPicker();
    openPicker() = &picker;
    const int result = ShowModal(&picker);
    openPicker() = before;
    if (result != QDialog::Accepted)
        return std::nullopt;
    return picker.Choice;
}

// Returns false with nothing written when the kind or a needed box is missing. Projects and
// customers fill one box, goods fill five.
bool frmDataIndex::WriteChoice(QWidget *caller, int kind, const DataChoice &choice)
{
    const PickerKind *k = kindOf(kind);
    if (!caller || !k)
        return false;
    auto box = [caller](const char16_t *name) {
        return caller->findChild<QLineEdit *>(QString::fromUtf16(name));
    };
    const QString id = QString::number(choice.id);
    if (k->rows != Rows::Goods) {
        // Kind 1 writes to Text8, kind 2 to Text16 and kind 3 to Text12.
        QLineEdit *target = box(kind == 1 ? u"Text8" : kind == 2 ? u"Text16" : u"Text12");
        if (!target)
            return false;
        target->setProperty("Tag", id);
        // The name is unset when the record's row was not found; the box then keeps its text while
        // the id is still written.
        if (choice.name)
            target->setText(*choice.name);
        return true;
    }
    QLineEdit *boxes[]
        = {box(u"Text8"), box(u"Text3"), box(u"Text4"), box(u"Text5"), box(u"Text6")};
    // All five boxes are checked before the first is written, so a goods line is not left half
    // filled.
    for (QLineEdit *b : boxes) {
        if (!b)
            return false;
    }
    boxes[0]->setProperty("Tag", id);
    boxes[0]->setText(choice.bh);
    boxes[1]->setText(choice.mc);
    boxes[2]->setText(choice.gg);
    boxes[3]->setText(choice.dw);
    boxes[4]->setText(choice.dj);
    return true;
}

// An empty choice leaves the caller's boxes untouched.
bool frmDataIndex::PickInto(QWidget *caller, int kind, qint64 contractId)
{
    const std::optional<DataChoice> choice = Pick(caller, kind, contractId);
    return choice && WriteChoice(caller, kind, *choice);
}

void frmDataIndex::Form_Load()
{
    // Combo2 and List2 are cleared and filled together because the chosen index is used on both.
    Combo2->clear();
    List2.clear();
    for (const SearchOperator &o : Operators) {
        Combo2->addItem(QString::fromUtf16(o.caption));
        List2 << QString::fromUtf16(o.sql);
    }
    Combo2->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
}

// Turns Tag back into a listed kind; empty, non-numeric and unlisted values all become 0.
int frmDataIndex::kind() const
{
    bool ok = false;
    const int k = Tag.trimmed().toInt(&ok);
    return ok && kindOf(k) ? k : 0;
}

// The condition each list of this picker starts from; searches and category clicks only narrow it
// further.
SqlFilter frmDataIndex::DefaultClause(int kind) const
{
    const PickerKind *k = kindOf(kind);
    if (!k)
        return {};
    SqlFilter clause {qualified(*k, u"IsUse"_s) + u"=0"_s, {}};
    // For kind 5 and contract 12 the filter is T_ShopList.IsUse=0 together with the ids found in
    // T_ContractShop, with 12 as the bound value.
    if (kind == 5)
        clause = clause
            && SqlFilter {u"T_ShopList.ID in (select Shop_ID from T_ContractShop where "
                          "Contract_ID=?)"_s,
                {ContractID->text().trimmed().toLongLong()}};
    return clause;
}

// Loads page 1 of the kind's list into the grid. It handles no database errors itself, which is
// why the calls to it stand inside RunCommand.
void frmDataIndex::SelectData(int kind, const SqlFilter &where)
{
    const PickerKind *k = kindOf(kind);
    if (!k)
        return;
    VSFlexGrid *grid = VSFlexGroup1->FlexGrid();
    qint32 page = 1;
    // Projects and customers are narrowed further by the global scope filters; goods have no such
    // filter.
    switch (k->rows) {
    case Rows::Projects:
        Mod_DataManager::LoadProjectList(where && gProjectScope, grid, 1, page, true);
        break;
    case Rows::Customers:
        Mod_DataManager::LoadCustomerList(where && gCustomerScope, grid, 1, page, true);
        break;
    case Rows::Goods:
        Mod_DataManager::LoadShopList(where, grid, 1, page, true);
        break;
    }
    // As the grid control does, the first row is the current one after a load.
    if (grid->Rows() > grid->FixedRows() && grid->Row() < grid->FixedRows())
        grid->setRow(grid->FixedRows());
}

// Gives 0 for the top node and for no selection, since neither has a "Child" key.
qint32 frmDataIndex::SelectedClassID() const
{
    const QString key = TreeView1->selectedKey();
    return key.startsWith(u"Child"_s) ? key.mid(5).toInt() : 0;
}

// Builds one condition from field, operator and value. It is joined to the default clause alone,
// so a search covers the whole list and not just the category selected in the tree.
void frmDataIndex::Command1_Click()
{
    if (Combo1->currentText().isEmpty() || Combo2->currentText().isEmpty()
        || Text1->text().isEmpty()) {
        MsgBox(u"查询字段、条件和内容均不能为空。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    const QString column = List1.value(Combo1->currentIndex());
    const QString value = Text1->text();
    // The investment column needs a number whichever operator is chosen, the two like operators
    // included.
    const bool byNumber = column.compare(QStringView(InvestmentColumn), Qt::CaseInsensitive) == 0;
    const std::optional<double> number = byNumber ? numberIn(value) : std::nullopt;
    if (byNumber && !number) {
        MsgBox(u"查询内容必须为数值型。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    const int k = kind();
    if (!k)
        return;
    // Only a column of the kind's table and one of the listed operators reach
    // the statement; the value is always bound.
    const Schema::Column *schemaColumn = Schema::findColumn(kindOf(k)->table, column);
    // Looking the text up in the operator table again gives the like flag and means that only text
    // from that table is spliced in.
    const SearchOperator *op = operatorOf(List2.value(Combo2->currentIndex()));
    if (!schemaColumn || !op) {
        MsgBox(u"查询字段无效。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // Uses the column name as the schema spells it, not the text from List1.
    const QString target = qualified(*kindOf(k), QString::fromLatin1(schemaColumn->name));
    SqlFilter term;
    // The like test comes first, so "contains" on the investment column still matches the typed
    // text as a pattern. The other operators bind a double there: for "greater than" and 100 the
    // condition is T_Project.GCTZ>? with the number 100, not the text "100".
    if (op->like)
        term = {target + QString::fromUtf16(op->sql) + u'?' + gConn.dialect().likeEscape(),
            {Database::verbatim(SqlDialect::likeContains(value))}};
    else if (byNumber)
        term = {target + QString::fromUtf16(op->sql) + u'?', {*number}};
    else
        term = {target + QString::fromUtf16(op->sql) + u'?', {Database::verbatim(value)}};
    RunCommand([&] { SelectData(k, DefaultClause(k) && term); });
}

// Opens the dialog for a new record of the kind's sort. The right is tested on each click, so a
// change made while the picker is open takes effect.
void frmDataIndex::Command2_Click()
{
    const PickerKind *k = kindOf(kind());
    if (!k || k->purview == 0)
        return;
    // Keeps a refused right apart from a failed test: only a completed test that says no leads to
    // the message below.
    bool granted = false;
    if (!RunCommand([&] { granted = Pub_Common::HasPurview(gUserAccount, k->purview); }))
        return;
    if (!granted) {
        MsgBox(QString::fromUtf16(Pub_Common::NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    // The record dialog reloads this picker through Command4_Click once it has saved.
    RunCommand([&] {
        switch (k->rows) {
        case Rows::Projects:
            Seam::current().newProject();
            break;
        case Rows::Customers:
            Seam::current().newCustomer();
            break;
        case Rows::Goods:
            Seam::current().newGoods();
            break;
        }
    });
}

void frmDataIndex::Command3_Click()
{
    reject();
}

// Goes back to the default list, dropping a search or category filter in force.
void frmDataIndex::Command4_Click()
{
    const int k = kind();
    if (!k)
        return;
    RunCommand([&] { SelectData(k, DefaultClause(k)); });
}

void frmDataIndex::Command5_Click()
{
    PickCurrentRow();
}

void frmDataIndex::VSFlexGroup1_DblClick()
{
    PickCurrentRow();
}

// Shows the clicked category with its subcategories; the top node brings back the unfiltered
// default list. Text typed in the search box plays no part here.
void frmDataIndex::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    const int k = kind();
    if (!k)
        return;
    // Without a node the tree's current selection is used, so the slot also works when called from
    // code.
    const QString key = node ? TreeView::keyOf(node) : TreeView1->selectedKey();
    RunCommand([&] {
        SqlFilter clause = DefaultClause(k);
        if (key.startsWith(u"Child"_s)) {
            // The category and everything below it.
            QVariantList ids {key.mid(5).toInt()};
            const QString below = Pub_Common::GetChildIDs(
                key.mid(5).toInt(), QString::fromUtf16(kindOf(k)->treeTable));
            // Skipping empty parts matters for a category with nothing below it: its empty list
            // adds no id, where a plain split would add a 0. For "Child3" with "7,9" below, ids
            // becomes 3, 7, 9.
            for (const QStringView id : QStringView(below).split(u',', Qt::SkipEmptyParts))
                ids << id.toInt();
            // The in-list is made for ids.size() values, so the category itself must already be in
            // the list when this is built.
            clause = clause
                && SqlFilter {
                    SqlDialect::inList(qualified(*kindOf(k), u"ClassID"_s), ids.size()), ids};
        }
        SelectData(k, clause);
    });
}

// Shared by the OK button and the double click. Where the current row is no record, it returns and
// leaves the picker open.
void frmDataIndex::PickCurrentRow()
{
    const VSFlexGrid *grid = VSFlexGroup1->FlexGrid();
    // The id is read from column 0, so a grid without record rows, or one whose first heading is
    // not "ID", offers nothing to pick.
    if (grid->Rows() <= grid->FixedRows() || grid->TextMatrix(0, 0) != u"ID"_s)
        return;
    const int row = grid->Row();
    if (row < grid->FixedRows())
        return;
    const QString idText = grid->TextMatrix(row, 0).trimmed();
    const PickerKind *k = kindOf(kind());
    if (idText.isEmpty() || !k)
        return;
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok) // a group heading, not a record
        return;

    DataChoice choice;
    choice.id = id;
    if (k->rows == Rows::Goods) {
        auto cell = [&](const char16_t *header) {
            // Columns are found by heading, so their order in the grid does not matter; a missing
            // one gives an empty text instead of stopping the pick.
            const int col = VSFlexGroup1->FindColumnByCaption(QString::fromUtf16(header));
            return col < 0 ? QString() : grid->TextMatrix(row, col).trimmed();
        };
        choice.bh = cell(u"货品编号");
        choice.mc = cell(u"名称");
        choice.gg = cell(u"规格");
        choice.dw = cell(u"单位");
        // The grid may show grouping commas that the price box does not take, so the text is
        // converted on the way out.
        choice.dj = priceText(cell(u"单价"));
    } else {
        // The name comes from the table by id rather than from a grid cell, so it does not depend
        // on which columns the list shows.
        const QString sql = k->rows == Rows::Projects
            ? u"SELECT XMMC FROM T_Project WHERE ID=?"_s
            : u"SELECT Customer_Name FROM T_Customer WHERE ID=?"_s;
        // A failed read returns before Choice is set and the dialog stays open. A row that no
        // longer exists is not a failure: the choice then carries the id without a name.
        if (!RunCommand([&] {
                QSqlQuery q = gConn.query(sql, {id});
                if (q.next())
                    choice.name = q.value(0).toString();
            }))
            return;
    }
    // Set before accept(), because Pick returns this member once the modal call ends.
    Choice = choice;
    accept();
}

// Centres the picker once the base class has handled the event, using the screen area free of task
// bars.
void frmDataIndex::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
