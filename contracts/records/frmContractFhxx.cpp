/*
 * Shows and edits one delivery of a contract together with its goods lines. Tag is the key the
 * goods lines are stored under: a negative token while the delivery is new, the delivery's own id
 * once it is stored. The toolbar, the double click and the deletion write goods lines at once
 * under that key, ahead of the delivery's own save. Command2_Click writes the delivery row and,
 * for a new one, moves the lines from the token to the new id in the same transaction. Cancelling
 * deletes lines still under a token, while changes to the lines of a stored delivery stay.
 */
#include "contracts/records/frmContractFhxx.h"

#include "contracts/records/frmContractShopFhxx.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/Purview.h"
#include "core/loaders/DetailGrids.h"
#include "core/loaders/DictAndFieldSet.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/GridExport.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Items 90 and 91 are also the ones the toolbar and the double click test for adding and changing
// a goods line, so one right covers a delivery and its lines. With formKeys false, quotes and bars
// can be typed into the boxes.
const SubRecordDescriptor frmContractFhxx::Descriptor {
    .newCaption = u"发货记录",
    .modifyCaption = u"修改合同发货记录",
    .tabButton = 7,
    .keepAdding = true,
    .keepAddingTicked = true,
    .formKeys = false,
    .adderColumn = u"Addren",
    .timeColumn = u"Addtime",
    .addPurview = 90,
    .modifyPurview = 91,
};

namespace {

// Counted in UTF-16 units, both by setMaxLength on the line edits and by the handler that trims
// Text13.
constexpr int BoxLimit = 25;

QLineEdit *textBox(QWidget *parent, const char16_t *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf16(name));
    edit->setMaxLength(BoxLimit);
    return edit;
}

// Colour alone; the refusal of an empty box is in Command2_Click, which must test the same boxes
// that are marked here.
void markRequired(QWidget *box)
{
    QPalette red = box->palette();
    red.setColor(QPalette::Base, QColor(255, 192, 192));
    box->setPalette(red);
}

// A null column gives an invalid date, which ForDelivery tests for so that the picker keeps its
// preset day.
QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : Database::toDateTime(value).date();
}

// A token no other open dialog holds: the delivery id of its unsaved goods lines.
qint64 newPendingToken()
{
    // The bounds give 1 to 2147483646, so the token lies between -2147483646 and -1: it fits a
    // signed 32-bit column, and it cannot equal 0 or a positive delivery id. The sign is what
    // pending() goes by.
    return -static_cast<qint64>(QRandomGenerator::global()->bounded(1, 2147483647));
}

// Row 0 holds the headings, so the current row must be 1 or more. The test for "ID" also turns
// away a heading text met in the first column, and an empty cell means there is no line to act on.
bool rowIsLine(const VSFlexGrid *grid)
{
    if (grid->Rows() <= 1 || grid->Row() < 1)
        return false;
    const QString text = grid->TextMatrix(grid->Row(), 0);
    return !text.isEmpty() && text != u"ID"_s;
}

} // namespace

frmContractFhxx::frmContractFhxx(QWidget *parent)
    : SubRecordDialog(Descriptor, parent)
    , Combo1(new ComboBox(this))
    , DTPicker4(makeDatePicker(this, u"DTPicker4"))
    , Text1(textBox(this, u"Text1"))
    , DTPicker1(makeDatePicker(this, u"DTPicker1"))
    , Text2(textBox(this, u"Text2"))
    , Text3(textBox(this, u"Text3"))
    , Text4(textBox(this, u"Text4"))
    , Text13(new QPlainTextEdit(this))
    , ContractID(new QLabel(u"0"_s, this))
    , VS6(new VSFlexGrid(this))
    , Toolbar9(new ToolBar(this))
    , Check2(Check1)
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmContractFhxx"_s);
    // Neither a delivery nor a token yet. With Tag at 0 pending() is false, so a dialog that was
    // built but not set up by one of the two factories deletes nothing when cancelled.
    SaveID->setText(u"0"_s);
    Tag = u"0"_s;
    Check2->setObjectName(u"Check2"_s);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    markRequired(Combo1);
    markRequired(Text1);
    Text13->setObjectName(u"Text13"_s);
    Text13->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text13->setTabChangesFocus(true);
    // QPlainTextEdit has no maximum length, so a longer text is cut after the change: 30 pasted
    // characters become the first 25. setPlainText fires textChanged again, but the nested call
    // finds 25 characters and stops. It also puts the cursor at the start, hence the move back to
    // the end.
    connect(Text13, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Text13->toPlainText();
        if (text.size() > BoxLimit) {
            Text13->setPlainText(text.left(BoxLimit));
            Text13->moveCursor(QTextCursor::End);
        }
    });
    ContractID->setObjectName(u"ContractID"_s);
    ContractID->hide();
    VS6->setObjectName(u"VS6"_s);
    Toolbar9->setObjectName(u"Toolbar9"_s);
    // The keys must match those compared in Toolbar9_ButtonClick. That chain has no final branch,
    // so a key changed on one side leaves a button that does nothing.
    for (const auto &[key, caption] : {std::pair {u"xz", u"新增"}, {u"xg", u"修改"},
             {u"sc", u"删除"}, {u"dc", u"导出"}, {u"dy", u"打印"}})
        Toolbar9->addButton(QString::fromUtf16(key), QString::fromUtf16(caption));
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    // QDialog gives its push buttons autoDefault, which would let Enter in a line edit press one
    // of them.
    Command2->setAutoDefault(false);
    Command3->setAutoDefault(false);

    auto label
        = [this](const char16_t *text) { return new QLabel(QString::fromUtf16(text), this); };
    // The labels and boxes are created as children of the dialog; adding them to this grid makes
    // the group box their parent.
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(label(u"发 货 人"), 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(label(u"发货日期"), 0, 2);
    grid->addWidget(DTPicker4, 0, 3);
    grid->addWidget(label(u"收 货 人"), 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(label(u"收货日期"), 1, 2);
    grid->addWidget(DTPicker1, 1, 3);
    grid->addWidget(label(u"收货地址"), 2, 0);
    grid->addWidget(Text2, 2, 1, 1, 3);
    grid->addWidget(label(u"收货人座机"), 3, 0);
    grid->addWidget(Text3, 3, 1);
    grid->addWidget(label(u"收货人手机"), 3, 2);
    grid->addWidget(Text4, 3, 3);
    grid->addWidget(label(u"备注"), 4, 0, Qt::AlignTop);
    grid->addWidget(Text13, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    Text13->setFixedHeight(twipsToPixels(600));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(label(u"合同发货信息明细"));
    layout->addWidget(VS6, 1);
    layout->addWidget(Toolbar9);
    layout->addWidget(Line1);
    layout->addLayout(makeButtonRow(Command2, Command3));
    setFixedSize(twipsToPixels(8130), twipsToPixels(6645));
    // The condition matches no row, so the grid starts without goods lines until a factory or a
    // save calls ReloadLines.
    Mod_DataManager::FillFhxxShopGrid(VS6, {u"1<>1"_s, {}});

    connect(Command2, &QPushButton::clicked, this, &frmContractFhxx::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmContractFhxx::reject);
    connect(Toolbar9, &ToolBar::ButtonClick, this, &frmContractFhxx::Toolbar9_ButtonClick);
    connect(VS6, &VSFlexGrid::DblClick, this, &frmContractFhxx::VS6_DblClick);
}

frmContractFhxx::~frmContractFhxx() = default;

void frmContractFhxx::DeleteLeftoverLines()
{
    // Matches the id 0 exactly, so lines under negative tokens, which may belong to a dialog still
    // open, are left alone.
    gConn.execute(u"delete from T_FhxxShop where Fhxx_ID=0"_s);
}

std::unique_ptr<frmContractFhxx> frmContractFhxx::ForNewDelivery(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmContractFhxx>(parent);
    Mod_DataManager::FillDictCombo(108, 0, dialog->Combo1);
    // No sender is preselected; the operator picks or types one, or Command2_Click refuses the
    // save.
    dialog->Combo1->setCurrentIndex(-1);
    // Here Tag carries the token instead of the contract's id, which goes into ContractID. That is
    // why contractID() is overridden.
    dialog->Tag = QString::number(newPendingToken());
    dialog->ContractID->setText(QString::number(contractID));
    return dialog;
}

std::unique_ptr<frmContractFhxx> frmContractFhxx::ForDelivery(
    qint64 deliveryID, qint64 contractID, QWidget *parent)
{
    QSqlQuery q = gConn.query(u"select Fhr, FHSJ, Shr, SHSJ, Shdz, Shrzj, Shrsj, BZ, ISSP "
                              u"from T_ContractFHXX where ID=?"_s,
        {deliveryID});
    // Tested before the dialog is built, so the opener gets null and no half-filled window.
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmContractFhxx>(parent);
    Mod_DataManager::FillDictCombo(108, 0, dialog->Combo1);
    dialog->Combo1->setCurrentIndex(-1);
    // Set as text and not looked up in the list, so a sender who is no longer in the dictionary
    // still appears. It has to follow setCurrentIndex, which would clear it.
    dialog->Combo1->setEditText(q.value(0).toString());
    if (const QDate d = storedDate(q.value(1)); d.isValid())
        dialog->DTPicker4->setDate(d);
    dialog->Text1->setText(q.value(2).toString());
    if (const QDate d = storedDate(q.value(3)); d.isValid())
        dialog->DTPicker1->setDate(d);
    dialog->Text2->setText(q.value(4).toString());
    dialog->Text3->setText(q.value(5).toString());
    dialog->Text4->setText(q.value(6).toString());
    dialog->Text13->setPlainText(q.value(7).toString());
    dialog->Tag = QString::number(deliveryID);
    dialog->ContractID->setText(QString::number(contractID));
    dialog->SetModify(deliveryID);
    // The descriptor ticks the box for new deliveries; after changing a stored one, the dialog
    // should not go on to a blank one.
    dialog->Check2->setChecked(false);
    // Needs Tag, which holds the delivery id by now.
    dialog->ReloadLines();
    // ISSP other than 0 means approved; null counts as 0. The disabled toolbar doubles as the lock
    // flag that VS6_DblClick reads, and the disabled button as the one Command2_Click reads. The
    // same test is repeated inside the save.
    if (q.value(8).toInt() != 0 && !Pub_Common::HasPurview(gUserAccount, ApprovedEditPurview)) {
        dialog->Command2->setEnabled(false);
        dialog->Toolbar9->setEnabled(false);
    }
    return dialog;
}

void frmContractFhxx::ReloadLines()
{
    Mod_DataManager::FillFhxxShopGrid(VS6, {u"t1.Fhxx_ID=?"_s, {Tag.toLongLong()}});
}

void frmContractFhxx::Command2_Click()
{
    // The slot is public and can be called without a click, so the lock is tested here too.
    if (!Command2->isEnabled())
        return;
    RunCommand([this] {
        if (Combo1->currentText().trimmed().isEmpty()) {
            MsgBox(u"请选择或填写发货人。"_s, vbInformation | vbOKOnly, gSysTitle);
            Combo1->setFocus();
            return;
        }
        if (Text1->text().trimmed().isEmpty()) {
            MsgBox(u"请填写收货人姓名。"_s, vbInformation | vbOKOnly, gSysTitle);
            Text1->setFocus();
            return;
        }
        const Bookkeeping kept = BookkeepingValues(gUserAccount);
        // Columns and values pair up by position, and the update below spells out the same ten
        // columns in the same order. A new column has to go into all three.
        const QStringList columns = {u"Fhr"_s, u"FHSJ"_s, u"Shr"_s, u"SHSJ"_s, u"Shdz"_s,
            u"Shrzj"_s, u"Shrsj"_s, u"BZ"_s, u"Addren"_s, u"Addtime"_s};
        // A valid date with an empty time becomes midnight in QDateTime, so both delivery dates
        // are stored without a time of day.
        const QVariantList values = {Combo1->currentText(), QDateTime(DTPicker4->date(), {}),
            Text1->text().trimmed(), QDateTime(DTPicker1->date(), {}), Text2->text().trimmed(),
            Text3->text().trimmed(), Text4->text().trimmed(), Text13->toPlainText().trimmed(),
            kept.values[0], kept.values[1]};
        const bool saved = saveRows([&] {
            if (IsModify()) {
                const qint64 id = SaveID->text().toLongLong();
                QSqlQuery q = gConn.query(u"select ISSP from T_ContractFHXX where ID=?"_s, {id});
                // Reading the row first tells a deleted delivery from a stored one, so the update
                // that follows needs no count of changed rows.
                if (!q.next())
                    return QString::fromUtf16(MissingRowText);
                // Approved meanwhile on another workstation: the lock holds.
                if (q.value(0).toInt() != 0
                    && !Pub_Common::HasPurview(gUserAccount, ApprovedEditPurview))
                    return u"对不起，该发货记录已审批，不能修改。"_s;
                QVariantList binds = values;
                binds.append(id);
                gConn.execute(u"update T_ContractFHXX set Fhr=?, FHSJ=?, Shr=?, SHSJ=?, Shdz=?, "
                              u"Shrzj=?, Shrsj=?, BZ=?, Addren=?, Addtime=? where ID=?"_s,
                    binds);
                return QString();
            }
            // Lines entered under token -5012 move to delivery 77 when NextID returns 77. Insert
            // and move share the transaction of saveRows, so a failure between them cannot leave a
            // delivery parted from its lines.
            const qint32 id = Pub_Common::NextID(u"T_ContractFHXX"_s);
            gConn.insert(u"T_ContractFHXX"_s, QStringList {u"ID"_s, u"Contract_ID"_s} + columns,
                QVariantList {id, contractID()} + values);
            gConn.execute(
                u"update T_FhxxShop set Fhxx_ID=? where Fhxx_ID=?"_s, {id, Tag.toLongLong()});
            return QString();
        });
        if (!saved)
            return;
        // Must come before finishSave, because clearForNext reloads the grid by Tag.
        if (!IsModify()) {
            // The next delivery starts with lines of its own.
            Tag = QString::number(newPendingToken());
        }
        finishSave();
    });
}

qint64 frmContractFhxx::contractID() const
{
    return ContractID->text().toLongLong();
}

// The two date pickers are left as they are, so the next delivery starts with the dates of the
// last one.
void frmContractFhxx::clearForNext()
{
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    for (QLineEdit *box : {Text1, Text2, Text3, Text4})
        box->clear();
    Text13->clear();
    ReloadLines();
}

// The toolbar is listed because its state decides whether a goods line opens read-only. The grid
// is left out.
QList<QWidget *> frmContractFhxx::fields() const
{
    return {Combo1, DTPicker4, Text1, DTPicker1, Text2, Text3, Text4, Text13, Toolbar9};
}

void frmContractFhxx::removePendingLines()
{
    if (pending())
        gConn.execute(u"delete from T_FhxxShop where Fhxx_ID=?"_s, {Tag.toLongLong()});
}

void frmContractFhxx::reject()
{
    // Lines entered for a delivery that is not saved go with the dialog.
    RunCommand([this] { removePendingLines(); });
    SubRecordDialog::reject();
}

void frmContractFhxx::Toolbar9_ButtonClick(const QString &key)
{
    RunCommand([&] {
        if (key == u"xz"_s) {
            if (!Pub_Common::CheckPurview(90))
                return;
            auto line = frmContractShopFhxx::ForNewLine(
                Tag.toLongLong(), ContractID->text().toLongLong(), this);
            connect(line.get(), &SubRecordDialog::saved, this, &frmContractFhxx::ReloadLines);
            ShowModal(line.get());
        } else if (key == u"xg"_s) {
            // No test here, since VS6_DblClick tests item 91 itself.
            VS6_DblClick();
        } else if (key == u"sc"_s) {
            if (Pub_Common::CheckPurview(92))
                deleteLines();
        } else if (key == u"dc"_s) {
            if (Pub_Common::CheckPurview(93))
                ExportGrid(VS6, this, gSysTitle);
        } else if (key == u"dy"_s) {
            if (Pub_Common::CheckPurview(94))
                printLines();
        }
    });
}

void frmContractFhxx::VS6_DblClick()
{
    RunCommand([this] {
        if (!Pub_Common::CheckPurview(91))
            return;
        if (!rowIsLine(VS6))
            return;
        bool ok = false;
        // Column 0 carries the line's id; a cell that is not a number ends the command without a
        // message.
        const qint64 lineID = VS6->TextMatrix(VS6->Row(), 0).trimmed().toLongLong(&ok);
        if (!ok)
            return;
        auto line = frmContractShopFhxx::ForLine(lineID, ContractID->text().toLongLong(), this);
        if (!line)
            return;
        // A locked delivery shows its lines without letting them change.
        if (!Toolbar9->isEnabled())
            line->SetReadOnly(true);
        connect(line.get(), &SubRecordDialog::saved, this, &frmContractFhxx::ReloadLines);
        ShowModal(line.get());
    });
}

void frmContractFhxx::deleteLines()
{
    if (!rowIsLine(VS6))
        return;
    QVariantList ids;
    QStringList marks;
    // A selection dragged upwards has RowSel above Row: 5 and 2 give rows 2 to 5. The loop then
    // starts at 1 at the lowest, which spares the headings.
    const int from = qMin(VS6->Row(), VS6->RowSel()), to = qMax(VS6->Row(), VS6->RowSel());
    for (int row = qMax(from, 1); row <= to && row < VS6->Rows(); ++row) {
        bool ok = false;
        const qint64 id = VS6->TextMatrix(row, 0).trimmed().toLongLong(&ok);
        if (ok) {
            ids.append(id);
            marks.append(u"?"_s);
        }
    }
    if (ids.isEmpty())
        return;
    if (MsgBox(u"确定删除此记录吗?"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    // Only this delivery's own lines, whatever the grid was showing.
    ids.prepend(Tag.toLongLong());
    {
        Transaction tx(gConn);
        // Tested again after the question, which may have stood open for a while since the
        // toolbar's test.
        Pub_Common::RequirePurview(92);
        gConn.execute(
            u"delete from T_FhxxShop where Fhxx_ID=? and ID in (%1)"_s.arg(marks.join(u',')), ids);
        tx.commit();
    }
    ReloadLines();
}

void frmContractFhxx::printLines()
{
    if (VS6->Rows() <= 1) {
        MsgBox(u"没有要输出的内容。"_s, vbQuestion | vbOKOnly, gSysTitle);
        return;
    }
    VS6->setFixedRows(0);
    // Puts the heading row back on leaving the function, also when PrintGrid throws.
    const auto restore = qScopeGuard([this] { VS6->setFixedRows(1); });
    frmVSPrintReport::PrintGrid(VS6, u"合同发货信息明细"_s, gReportSubtitle, Now().date(), 0);
}
