/*
 * Lets the operator put together a condition for the contract list and loads the list with it.
 * Open() fills the dates and choice lists before it shows the dialog modally. Confirming runs
 * BuildFilter(), which joins the ticked criteria with the typed match, and loads the result into
 * the caller's grid. The shared gContractPage and gContractFilter change only after that load has
 * succeeded, and searched() goes out once they are set.
 */
#include "contracts/list/frmSearchContract.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/DictAndFieldSet.h"
#include "core/loaders/ListLoaders.h"
#include "core/schema/Schema.h"
#include "core/schema/SearchIndex.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FieldKeys.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ContractTable = u"T_Contract";

// A picture box that keeps its place in the layout while it is hidden, so
// ticking its check box never moves the other controls.
QWidget *pictureBox(QWidget *parent, std::initializer_list<QWidget *> contents)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : contents) {
        // The controls were created as children of the dialog; moving them into the box makes them
        // appear and disappear with it.
        w->setParent(box);
        row->addWidget(w);
    }
    row->addStretch();
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    // Starts hidden to agree with the unticked check box, since toggled only reports later
    // changes.
    box->hide();
    return box;
}

// The search text as it goes into the pattern: separators and wildcards the
// operator may have typed do not count.
QString searchText(QString text)
{
    // Works on a copy, so the box keeps what was typed: "A-10, 5%" searches for "A-105".
    for (const QChar c : {u',', u'\'', u'.', u'%', u' '})
        text.remove(c);
    return text;
}

} // namespace

frmSearchContract::frmSearchContract(VSFlexGrid *listGrid, QWidget *parent)
    : QDialog(parent)
    , Combo1(new ComboBox(this))
    , Label1(new QLabel(u"="_s, this))
    , Text1(new QLineEdit(this))
    , Check4(new QCheckBox(u"合同状态"_s, this))
    , Combo2(new ComboBox(this))
    , Check2(new QCheckBox(u"签订日期"_s, this))
    , DTPicker1(new DatePicker(this))
    , Label2(new QLabel(u"到"_s, this))
    , DTPicker2(new DatePicker(this))
    , Check3(new QCheckBox(u"按合同起止时间"_s, this))
    , DTPicker3(new DatePicker(this))
    , Label3(new QLabel(u"到"_s, this))
    , DTPicker4(new DatePicker(this))
    , Check1(new QCheckBox(u"包含已归档的合同"_s, this))
    , Check5(new QCheckBox(u"收款合同"_s, this))
    , Check6(new QCheckBox(u"付款合同"_s, this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , m_listGrid(listGrid)
{
    setObjectName(u"frmSearchContract"_s);
    setWindowTitle(u"高级查找"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // Both buttons share the dialog as parent, which is what makes them exclude each other.
    Option1[0] = new QRadioButton(u"显示所有合同"_s, this);
    Option1[1] = new QRadioButton(u"输入查询条件(支持模糊查询)"_s, this);
    Picture3 = pictureBox(this, {Combo2});
    Picture1 = pictureBox(this, {DTPicker1, Label2, DTPicker2});
    Picture2 = pictureBox(this, {DTPicker3, Label3, DTPicker4});
    NameControls({{Option1[0], u"Option1_0"}, {Option1[1], u"Option1_1"}, {Combo1, u"Combo1"},
        {Label1, u"Label1"}, {Text1, u"Text1"}, {Check4, u"Check4"}, {Picture3, u"Picture3"},
        {Combo2, u"Combo2"}, {Check2, u"Check2"}, {Picture1, u"Picture1"},
        {DTPicker1, u"DTPicker1"}, {Label2, u"Label2"}, {DTPicker2, u"DTPicker2"},
        {Check3, u"Check3"}, {Picture2, u"Picture2"}, {DTPicker3, u"DTPicker3"},
        {Label3, u"Label3"}, {DTPicker4, u"DTPicker4"}, {Check1, u"Check1"}, {Check5, u"Check5"},
        {Check6, u"Check6"}, {Command2, u"Command2"}, {Command3, u"Command3"}});
    Combo1->setMinimumWidth(140);
    Combo2->setMinimumWidth(140);
    Text1->setMinimumWidth(160);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    grid->setContentsMargins(16, 12, 16, 12);
    grid->addWidget(Option1[0], 0, 0, 1, 2);
    grid->addWidget(Option1[1], 1, 0, 1, 2);
    auto *field = new QHBoxLayout;
    field->addWidget(Combo1);
    field->addWidget(Label1);
    field->addWidget(Text1, 1);
    grid->addLayout(field, 2, 0, 1, 2);
    grid->addWidget(Check4, 3, 0);
    grid->addWidget(Picture3, 3, 1);
    grid->addWidget(Check2, 4, 0);
    grid->addWidget(Picture1, 4, 1);
    grid->addWidget(Check3, 5, 0);
    grid->addWidget(Picture2, 5, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(Check1);
    flags->addWidget(Check5);
    flags->addWidget(Check6);
    flags->addStretch();
    grid->addLayout(flags, 6, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // Enter and Tab go through the controls top to bottom.
    const QList<QWidget *> tabOrder {Option1[0], Option1[1], Combo1, Text1, Check4, Combo2, Check2,
        DTPicker1, DTPicker2, Check3, DTPicker3, DTPicker4, Check1, Check5, Check6, Command2,
        Command3};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Set before the signals are connected, so Option1_Click() does not run for it; the field
    // controls are enabled from the start, which already fits this choice.
    Option1[1]->setChecked(true);
    // Push buttons in a dialog are auto-default, so Enter could press one; in this window Enter
    // moves the focus instead.
    for (QPushButton *b : {Command2, Command3})
        b->setAutoDefault(false);

    connect(Check2, &QCheckBox::toggled, this, &frmSearchContract::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &frmSearchContract::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &frmSearchContract::Check4_Click);
    // One switch toggles both buttons and so runs the handler twice; that does no harm because it
    // only reads the present state.
    for (QRadioButton *option : Option1)
        connect(option, &QRadioButton::toggled, this, &frmSearchContract::Option1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSearchContract::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSearchContract::Command3_Click);

    // The window sees every key before its controls do; popups keep their own keys.
    for (QWidget *w : findChildren<QWidget *>()) {
        // A popup is a window of its own, which is how window() tells its widgets apart. A control
        // created after this loop would not get the filter.
        if (w->window() == this)
            w->installEventFilter(this);
    }
}

frmSearchContract::~frmSearchContract() = default;

// False covers both a failed preparation, in which case the dialog is never shown, and a cancelled
// search. On true the list has already been loaded and its shared state updated.
bool frmSearchContract::Open(QWidget *parent, VSFlexGrid *listGrid)
{
    frmSearchContract dialog(listGrid, parent);
    if (!RunCommand([&] {
            dialog.Form_Load();
            dialog.FillFieldList();
        }))
        return false;
    return ShowModal(&dialog) == QDialog::Accepted;
}

void frmSearchContract::Form_Load()
{
    // The clock is read once, so all four dates agree even around midnight. On the 17th of a month
    // both ranges run from the 1st to the 17th.
    const QDate today = Now().date();
    const QDate monthStart(today.year(), today.month(), 1);
    DTPicker1->setDate(monthStart);
    DTPicker3->setDate(monthStart);
    DTPicker2->setDate(today);
    DTPicker4->setDate(today);
    Combo2->clear();
    Mod_DataManager::FillDictCombo(6, 0, Combo2);
}

// Combo1 and List1 run in parallel: the column code of the entry at index i is List1[i]. Both are
// cleared and filled together, and sorting or filtering the combo alone would make BuildFilter()
// search the wrong column.
void frmSearchContract::FillFieldList()
{
    Combo1->clear();
    List1.clear();
    QSqlQuery q = gConn.query(u"SELECT field_name, field_code FROM T_DataFiled WHERE "
                              "field_gettable=? AND field_table=? AND field_find=1 ORDER BY ID"_s,
        {u"Contract_list"_s, QString::fromUtf16(ContractTable)});
    while (q.next()) {
        Combo1->addItem(q.value(0).toString());
        List1 << q.value(1).toString();
    }
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
}

// Only shows or hides the dates. BuildFilter() goes by the check box, so dates chosen earlier
// survive unticking but have no effect until it is ticked again.
void frmSearchContract::Check2_Click()
{
    Picture1->setVisible(Check2->isChecked());
}

void frmSearchContract::Check3_Click()
{
    Picture2->setVisible(Check3->isChecked());
}

void frmSearchContract::Check4_Click()
{
    Picture3->setVisible(Check4->isChecked());
}

void frmSearchContract::Option1_Click()
{
    const bool withField = Option1[1]->isChecked();
    Combo1->setEnabled(withField);
    Text1->setEnabled(withField);
}

// Gives no value when the field choice is unusable; the operator has then already been told, and
// the caller just leaves the dialog open. Every criterion narrows the result, as all terms are
// joined with "and".
std::optional<SqlFilter> frmSearchContract::BuildFilter() const
{
    SqlFilter filter;
    auto add = [&](const QString &term, const QVariantList &values = {}) {
        filter = filter && SqlFilter {term, values};
    };

    // Ticking the box drops this condition, so archived contracts appear beside the others, not
    // instead of them.
    if (!Check1->isChecked())
        add(u"T_Contract.ISGD=0"_s);
    // The row-visibility condition applies whatever the operator chose. The brackets keep it one
    // term, so that an "or" inside it reads as x and (a or b), not x and a or b.
    if (!gContractScope.isEmpty())
        add(u'(' + gContractScope.clause + u')', gContractScope.binds);
    // A day range takes in the whole of its last day, whatever the time of day stored.
    if (Check2->isChecked())
        add(u"T_Contract.QDRQ>=? and T_Contract.QDRQ<?"_s,
            {DTPicker1->date(), DTPicker2->date().addDays(1)});
    // Two columns are tested here, so a contract must lie wholly inside the range: with the 1st to
    // the 17th chosen, KSRQ must be the 1st or later and JSRQ before the 18th.
    if (Check3->isChecked())
        add(u"T_Contract.KSRQ>=? and T_Contract.JSRQ<?"_s,
            {DTPicker3->date(), DTPicker4->date().addDays(1)});
    // A tick without a selected entry adds no condition.
    if (Check4->isChecked() && Combo2->currentIndex() >= 0)
        add(u"T_Contract.HTZT=?"_s, {Combo2->selectedItemData()});
    if (Check5->isChecked())
        add(u"T_Contract.SFLX=10"_s);
    if (Check6->isChecked())
        add(u"T_Contract.SFLX=11"_s);

    // The other option skips just this typed match; the check boxes above still count.
    if (Option1[1]->isChecked()) {
        if (Combo1->currentText().isEmpty()) {
            MsgBox(u"请选择查询字段。"_s, vbCritical | vbOKOnly, gSysTitle);
            return std::nullopt;
        }
        const QString code = List1.value(Combo1->currentIndex());
        const QString pattern = SqlDialect::likeContains(searchText(Text1->text()));
        // The escape clause has to stand beside the like it serves; both hand-written subqueries
        // use this text, while SearchIndex is given the pattern alone.
        const QString like = u" like ?"_s + gConn.dialect().likeEscape();
        if (code == u"YWY"_s) {
            // YWY holds dictionary IDs, so the typed text is matched against MC among the entries
            // under UpID 80, and the contracts are then picked by the IDs found.
            add(u"T_Contract.YWY in (select ID from T_DataDictionary where UpID=80 and MC"_s + like
                    + u')',
                {pattern});
        } else if (code == u"JFKHID"_s || code == u"YFKHID"_s) {
            // Here the code can only be one of the two names just compared, so it may be joined
            // into the statement. Both columns hold customer IDs and are matched through the
            // customer's name.
            add(u"T_Contract."_s + code + u" in (select ID from T_Customer where Customer_Name"_s
                    + like + u')',
                {pattern});
        } else if (const Schema::Column *column = Schema::findColumn(ContractTable, code)) {
            // Codes come from settings rows: only a real column reaches the statement.
            const SqlFilter contains = SearchIndex::likeAny(
                QString::fromUtf16(ContractTable), {QString::fromLatin1(column->name)}, pattern);
            // The statement gets the name from the schema entry, not the text of the settings row.
            filter = filter && contains;
        } else {
            MsgBox(u"查询字段无效。"_s, vbCritical | vbOKOnly, gSysTitle);
            return std::nullopt;
        }
    }
    return filter;
}

void frmSearchContract::Command2_Click()
{
    const std::optional<SqlFilter> filter = BuildFilter();
    if (!filter)
        return;
    // The list state changes only with a load that went through, so a failed
    // search leaves the list paging through what it showed before.
    qint32 page = 1;
    // The loader takes the page by reference, so the value stored below is the one it leaves
    // behind.
    if (!RunCommand([&] { Mod_DataManager::LoadContractList(*filter, m_listGrid, 0, page, true); }))
        return;
    gContractPage = page;
    gContractFilter = *filter;
    // Sent after both globals are set, so a receiver already reads the new page and filter.
    emit searched();
    accept();
}

void frmSearchContract::Command3_Click()
{
    reject();
}

// Returning true keeps the key from the control. Refused keys are dropped, and Return or keypad
// Enter moves on to the next control in the tab order, on the buttons too, so Enter does not
// confirm the search.
bool frmSearchContract::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsRefusedFieldKey(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearchContract::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // move() needs the top-left corner, hence half the dialog's size is taken off the centre: a
    // 400 by 300 dialog in an area of 1920 by 1040 at the origin goes to 959-199 = 760 and 519-149
    // = 370.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
