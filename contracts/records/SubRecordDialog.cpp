/*
 * Holds what the entry dialogs for a contract's records have in common: new and modify modes,
 * layout, keys, read-only display and saving. A descriptor supplies the captions, column names and
 * permission items. SetModify switches the dialog to an existing row, and IsModify then steers
 * both the permission test and the choice between insert and update. A save runs through saveRows,
 * which tests the right and the archive flag in one transaction with the write; finishSave then
 * announces it and closes the dialog or clears it for the next entry.
 */
#include "contracts/records/SubRecordDialog.h"

#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/loaders/CellText.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FieldKeys.h"
#include "platform/ui/Twips.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SubRecordDialog::SubRecordDialog(const SubRecordDescriptor &descriptor, QWidget *parent)
    : QDialog(parent)
    , SaveID(new QLabel(u"Label2"_s, this))
    , Line1(new QFrame(this))
    , m_descriptor(descriptor)
{
    setWindowTitle(QString::fromUtf16(descriptor.newCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    SaveID->setObjectName(u"SaveID"_s);
    SaveID->hide();
    Line1->setObjectName(u"Line1"_s);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // Check1 is made only for dialogs that offer repeated entry, which is why later code tests the
    // pointer before using it.
    if (descriptor.keepAdding) {
        Check1 = new QCheckBox(u"连续新增"_s, this);
        Check1->setObjectName(u"Check1"_s);
        Check1->setChecked(descriptor.keepAddingTicked);
    }
}

SubRecordDialog::~SubRecordDialog() = default;

// The window title itself holds the mode, so changing it elsewhere would turn an update into an
// insert. A descriptor without a modify caption is always in new mode.
bool SubRecordDialog::IsModify() const
{
    return m_descriptor.modifyCaption
        && windowTitle() == QString::fromUtf16(m_descriptor.modifyCaption);
}

void SubRecordDialog::SetModify(qint64 rowID)
{
    if (m_descriptor.modifyCaption)
        setWindowTitle(QString::fromUtf16(m_descriptor.modifyCaption));
    // The hidden label carries the row's id until writeRow reads it back for the where clause.
    SaveID->setText(QString::number(rowID));
    if (Check1)
        Check1->hide();
}

// Names and values are paired by position: adder column with adder, time column with time.
Bookkeeping SubRecordDialog::BookkeepingValues(const QString &adder) const
{
    return {
        {QString::fromUtf16(m_descriptor.adderColumn), QString::fromUtf16(m_descriptor.timeColumn)},
        {adder.trimmed(), StampTime()}};
}

QDateTime SubRecordDialog::StampTime()
{
    const QDateTime now = Now();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

void SubRecordDialog::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QWidget *field : fields()) {
        // Text and number fields stay enabled so their content can still be selected and copied;
        // other kinds of field are disabled.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->setReadOnly(readOnly);
        else if (auto *text = qobject_cast<QPlainTextEdit *>(field))
            text->setReadOnly(readOnly);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            spin->setReadOnly(readOnly);
        else
            field->setEnabled(!readOnly);
    }
    // This only turns the button off; a later call with false does not turn it on again.
    if (readOnly)
        okButton()->setEnabled(false);
    if (Check1)
        Check1->setEnabled(!readOnly);
}

QLayout *SubRecordDialog::makeButtonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    if (Check1)
        row->addWidget(Check1);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void SubRecordDialog::layOutForm(QGridLayout *grid, QWidget *separator, QPushButton *ok,
    QPushButton *cancel, int widthTwips, int heightTwips, std::initializer_list<QWidget *> tabOrder)
{
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(separator);
    layout->addLayout(makeButtonRow(ok, cancel));
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    QWidget *previous = nullptr;
    // Links each widget to the one before it, so the list must be in the order the operator tabs
    // through.
    for (QWidget *w : tabOrder) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This comes last because the filter reaches only the children that exist at this moment.
    installFormKeys();
}

void SubRecordDialog::finishSave()
{
    // Sent before the dialog clears or closes, so receivers can still read its fields.
    emit saved(m_descriptor.tabButton);
    if (!IsModify() && Check1 && Check1->isChecked()) {
        clearForNext();
        return;
    }
    accept();
}

void SubRecordDialog::installFormKeys()
{
    if (!m_descriptor.formKeys)
        return;
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool SubRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_descriptor.formKeys) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsRefusedFieldKey(key))
            return true;
        // Enter moves on to the next field, also from a multi-line box, where it then adds no line
        // break. Buttons are left out so that Enter still reaches them.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !qobject_cast<QPushButton *>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QPlainTextEdit *SubRecordDialog::makeLimitedText(QWidget *parent, const char16_t *name, int limit)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString text = box->toPlainText();
        if (text.size() > limit) {
            // Setting the text fires textChanged again, but the nested call finds it within the
            // limit and stops. It also puts the cursor at the start, hence the move to the end.
            box->setPlainText(text.left(limit));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}

// An empty or non-numeric Tag gives 0.
qint64 SubRecordDialog::contractID() const
{
    return Tag.trimmed().toLongLong();
}

bool SubRecordDialog::ContractArchived(qint64 contractID)
{
    return CellText::isSet(gConn.scalar(u"select ISGD from T_Contract where ID=?"_s, {contractID}));
}

// The write returns an empty text for success or the message to show, and it is not called for an
// archived contract. A refusal thrown by requireRight passes through to the caller without a
// message here.
bool SubRecordDialog::saveRows(const std::function<QString()> &write)
{
    QString refusal;
    {
        // The inner block ends the transaction before the message box opens, so no lock is held
        // while the operator reads it.
        Transaction tx(gConn);
        requireRight();
        refusal = ContractArchived(contractID()) ? QString::fromUtf16(ArchivedText) : write();
        if (refusal.isEmpty())
            tx.commit();
    }
    if (!refusal.isEmpty())
        MsgBox(refusal, vbCritical | vbOKOnly, gSysTitle);
    return refusal.isEmpty();
}

void SubRecordDialog::requireRight() const
{
    const qint32 item = IsModify() ? m_descriptor.modifyPurview : m_descriptor.addPurview;
    // Item 0 means that the descriptor asks for no permission in this mode.
    if (item != 0)
        Pub_Common::RequirePurview(item);
}

bool SubRecordDialog::writeRow(const QString &table, QStringList columns, QVariantList values)
{
    return saveRows([&] {
        if (!IsModify()) {
            // The contract is written only on insert; an update leaves the row with the contract
            // it has.
            gConn.insert(table, columns << u"Contract_ID"_s, values << Tag.trimmed().toLongLong());
            return QString();
        }
        QStringList sets;
        for (const QString &column : std::as_const(columns))
            sets.append(column + u"=?"_s);
        // The id is bound last to match the closing placeholder: columns A and B give "set A=?,B=?
        // where ID=?" with three values.
        values.append(SaveID->text().toLongLong());
        return updateRow(u"update %1 set %2 where ID=?"_s.arg(table, sets.join(u',')), values);
    });
}

QString SubRecordDialog::updateRow(const QString &sql, const QVariantList &binds)
{
    // No matching row means that it was deleted meanwhile; the text returned makes saveRows skip
    // the commit and show it.
    return gConn.execute(sql, binds) == 0 ? QString::fromUtf16(MissingRowText) : QString();
}

DatePicker *SubRecordDialog::makeDatePicker(QWidget *parent, const char16_t *name)
{
    auto *picker = new DatePicker(parent);
    picker->setObjectName(QString::fromUtf16(name));
    picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    picker->setDate(Now().date());
    return picker;
}
