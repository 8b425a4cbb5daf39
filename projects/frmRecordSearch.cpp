/*
 * Turns the user's choices into one SqlFilter and loads the bound list with it. The binding
 * supplies the table, texts, scope, loader and the place where the filter is stored, so nothing
 * here is tied to one list. AddField has to supply the fields before the user can search by one.
 * Command2_Click takes the filter from BuildFilter, runs the loader, and stores the filter and
 * closes after a load that succeeded.
 */
#include "projects/frmRecordSearch.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FieldKeys.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "projects/RecordListCommon.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmRecordSearch::frmRecordSearch(
    const RecordSearchBinding &binding, VSFlexGrid *listGrid, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , Combo1(new ComboBox(this))
    , Label1(new QLabel(u"="_s, this))
    , Text1(new QLineEdit(this))
    , Check1(new QCheckBox(QString::fromUtf16(binding.stoppedText), this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , m_binding(binding)
    , m_listGrid(listGrid)
{
    setWindowTitle(u"高级查找"_s);
    setFixedSize(twipsToPixels(5040), twipsToPixels(2490));
    Option1[0] = new QRadioButton(QString::fromUtf16(binding.allText), this);
    Option1[1] = new QRadioButton(u"输入查询条件(支持模糊查询)"_s, this);
    // Matches the starting state of Combo1 and Text1, which are enabled; setChecked does not emit
    // clicked, so Option1_Click does not run for it.
    Option1[1]->setChecked(true);
    Option1[0]->setObjectName(u"Option1_0"_s);
    Option1[1]->setObjectName(u"Option1_1"_s);
    Combo1->setObjectName(u"Combo1"_s);
    Label1->setObjectName(u"Label1"_s);
    Text1->setObjectName(u"Text1"_s);
    Check1->setObjectName(u"Check1"_s);
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    place(Option1[0], 360, 240, 2055, 255);
    place(Option1[1], 360, 600, 4335, 255);
    place(Combo1, 480, 960, 1695, 300);
    place(Label1, 2280, 1005, 375, 375);
    place(Text1, 2520, 960, 2055, 300);
    place(Check1, 480, 1440, 2775, 255);
    place(Command2, 2160, 1920, 1215, 375);
    place(Command3, 3480, 1920, 1215, 375);

    // Both buttons share one slot, which reads the state of Option1[1] rather than the sender.
    for (QRadioButton *option : Option1)
        connect(option, &QRadioButton::clicked, this, &frmRecordSearch::Option1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmRecordSearch::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmRecordSearch::Command3_Click);
    // The dialog sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

frmRecordSearch::~frmRecordSearch() = default;

// Combo1 and List1 grow together, so the index of a caption is also the index of its code.
// BuildFilter depends on this; adding to one alone would search the wrong column.
void frmRecordSearch::AddField(const QString &caption, const QString &code)
{
    Combo1->addItem(caption);
    List1 << code;
    if (Combo1->currentIndex() < 0)
        Combo1->setCurrentIndex(0);
}

void frmRecordSearch::Option1_Click()
{
    const bool withField = Option1[1]->isChecked();
    Combo1->setEnabled(withField);
    Text1->setEnabled(withField);
}

// nullopt means that the user has been told what is missing and the dialog should stay open. An
// unticked Check1 adds IsUse=0; ticking it drops that term, so stopped and active records are both
// found.
std::optional<SqlFilter> frmRecordSearch::BuildFilter() const
{
    SqlFilter condition;
    if (!Check1->isChecked())
        condition = {u"IsUse=0"_s, {}};
    // Joined before the two options part, so that "all" is also held within the scope. A null
    // pointer means that the binding sets none.
    if (m_binding.scope)
        condition = condition && *m_binding.scope;
    if (Option1[0]->isChecked()) {
        // Every row is a filter of its own, not the list's "nothing chosen".
        return condition.isEmpty() ? SqlFilter {u"1=1"_s, {}} : condition;
    }

    if (Combo1->currentIndex() < 0 || Combo1->currentText().isEmpty()) {
        MsgBox(u"请选择查询字段。"_s, vbCritical | vbOKOnly, gSysTitle);
        return std::nullopt;
    }
    if (Text1->text().isEmpty()) {
        MsgBox(u"查询内容不能为空。"_s, vbCritical | vbOKOnly, gSysTitle);
        return std::nullopt;
    }
    const QString code = List1.value(Combo1->currentIndex());
    // The pattern is bound as a value, not written into the statement. The likeEscape() clause
    // below must name the same escape character that likeContains uses.
    const QString pattern = SqlDialect::likeContains(RecordList::CleanSearchText(Text1->text()));
    std::optional<SqlFilter> criterion;
    // The binding may build the term for certain codes itself. If it returns nothing, or no
    // function is set, the code is treated as a plain column.
    if (m_binding.special)
        criterion = m_binding.special(code, pattern);
    if (!criterion) {
        // Codes come from settings rows: only a real column reaches the statement.
        const Schema::Column *column = Schema::findColumn(m_binding.table, code);
        if (!column) {
            MsgBox(u"请选择查询字段。"_s, vbCritical | vbOKOnly, gSysTitle);
            return std::nullopt;
        }
        // The name is taken from the schema entry, not from the settings text: code XMMC yields
        // "XMMC like ?" followed by the escape clause.
        criterion = SqlFilter {
            QString::fromLatin1(column->name) + u" like ?"_s + gConn.dialect().likeEscape(),
            {pattern}};
    }
    return condition && *criterion;
}

void frmRecordSearch::Command2_Click()
{
    const std::optional<SqlFilter> filter = BuildFilter();
    if (!filter)
        return;
    // The list keeps its page; the stored filter changes only with a load
    // that went through.
    qint32 page = 1;
    // On failure the dialog stays open and the earlier filter remains in force. page is a local,
    // so a value the loader might write to it is dropped.
    if (!RunCommand([&] { m_binding.loader(*filter, m_listGrid, 0, page, true); }))
        return;
    *m_binding.filter = *filter;
    accept();
}

void frmRecordSearch::Command3_Click()
{
    reject();
}

bool frmRecordSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true swallows the key before the control sees it.
        if (IsRefusedFieldKey(key))
            return true;
        // Enter moves to the next control instead of pressing a button, even when 确定 has the
        // focus; the search is started by mouse, space bar or the button's shortcut.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
