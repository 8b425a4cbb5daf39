/*
 * Edits a goods line: picked goods, quantity, unit price and remark, with the amount worked out as
 * the operator types. GoodsLineDialog holds the shared boxes, number parsing and checks, and
 * leaves it to the derived dialog to call layOut and to connect the OK and picker buttons.
 * frmContractShop adds loading and saving for T_ContractShop. The goods id travels in the Tag
 * property of Text8 and the contract id in the dialog's own Tag. On OK, checkInput must pass
 * before saveRows writes, and finishSave follows only a successful write.
 */
#include "contracts/records/frmContractShop.h"

#include "categories/frmDataIndex.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/CellText.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The adder and time columns are the same two that Command2_Click fills in its SQL, so a renamed
// column has to be changed in both places.
const SubRecordDescriptor frmContractShop::Descriptor {
    .newCaption = u"合同货品",
    .modifyCaption = u"修改合同货品",
    .tabButton = 6,
    .keepAdding = true,
    .keepAddingTicked = true,
    .formKeys = false,
    .adderColumn = u"Addren",
    .timeColumn = u"Addtime",
    .addPurview = 85,
    .modifyPurview = 32,
};

namespace {

// Read-only boxes get an explicit white base colour, so they look the same whatever the parent's
// palette says.
QLineEdit *lineEdit(QWidget *parent, const char16_t *name, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf16(name));
    if (readOnly) {
        edit->setReadOnly(true);
        QPalette white = edit->palette();
        white.setColor(QPalette::Base, Qt::white);
        edit->setPalette(white);
    }
    return edit;
}

} // namespace

// Text1 gets its starting 0 before textChanged is connected, so CalJE does not run on a half-built
// dialog. Text2 is disabled because CalJE alone fills it. The unit price starts empty, and
// checkInput refuses it until a number is entered.
GoodsLineDialog::GoodsLineDialog(const SubRecordDescriptor &descriptor, QWidget *parent)
    : SubRecordDialog(descriptor, parent)
    , Text8(lineEdit(this, u"Text8", true))
    , Command4(new QPushButton(u"..."_s, this))
    , Text3(lineEdit(this, u"Text3", true))
    , Text4(lineEdit(this, u"Text4", true))
    , Text5(lineEdit(this, u"Text5", true))
    , Text6(lineEdit(this, u"Text6"))
    , Text1(lineEdit(this, u"Text1"))
    , Text2(lineEdit(this, u"Text2"))
    , Text7(new QPlainTextEdit(this))
    , Command2(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
{
    Command4->setObjectName(u"Command4"_s);
    Text1->setText(u"0"_s);
    Text2->setEnabled(false);
    Text7->setObjectName(u"Text7"_s);
    Text7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text7->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of putting a tab character into the remark.
    Text7->setTabChangesFocus(true);
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    Command2->setAutoDefault(false);
    Command3->setAutoDefault(false);
    Text1->installEventFilter(this);
    Text6->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, &GoodsLineDialog::CalJE);
    connect(Text6, &QLineEdit::textChanged, this, &GoodsLineDialog::CalJE);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

GoodsLineDialog::~GoodsLineDialog() = default;

// Installs the dialog's layout and fixes its size, so it is to be called once, from the derived
// constructor, after any extra box has been created. Both extra arguments may be null; when extra
// is given, extraLabel is needed too, and the pair fills the free right half of the amount row.
void GoodsLineDialog::layOut(QWidget *extraLabel, QWidget *extra, int widthTwips, int heightTwips)
{
    auto label
        = [this](const char16_t *text) { return new QLabel(QString::fromUtf16(text), this); };
    auto *number = new QHBoxLayout;
    number->addWidget(Text8, 1);
    Command4->setFixedWidth(twipsToPixels(375));
    number->addWidget(Command4);
    auto *grid = new QGridLayout;
    grid->addWidget(label(u"编 号"), 0, 0);
    grid->addLayout(number, 0, 1);
    grid->addWidget(label(u"名 称"), 0, 2);
    grid->addWidget(Text3, 0, 3);
    grid->addWidget(label(u"规 格"), 1, 0);
    grid->addWidget(Text4, 1, 1);
    grid->addWidget(label(u"单 位"), 1, 2);
    grid->addWidget(Text5, 1, 3);
    grid->addWidget(label(u"单 价"), 2, 0);
    grid->addWidget(Text6, 2, 1);
    grid->addWidget(label(u"数 量"), 2, 2);
    grid->addWidget(Text1, 2, 3);
    grid->addWidget(label(u"金 额"), 3, 0);
    grid->addWidget(Text2, 3, 1);
    if (extra) {
        grid->addWidget(extraLabel, 3, 2);
        grid->addWidget(extra, 3, 3);
    }
    grid->addWidget(label(u"备 注"), 4, 0, Qt::AlignTop);
    grid->addWidget(Text7, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(Line1);
    layout->addLayout(makeButtonRow(Command2, Command3));
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    // Chains the tab order over the controls that exist. Without an extra box the null entry is
    // skipped, and Text1 leads straight to Text7.
    QWidget *order[] = {Command4, Text6, Text1, extra, Text7, Command2, Command3};
    QWidget *previous = nullptr;
    for (QWidget *w : order) {
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// The whole trimmed text must match, so "12", "-2.5" and ".5" are numbers, while an empty text, a
// lone "-", "1,000" and "1e3" are not. The pattern is static and is built only once.
std::optional<double> GoodsLineDialog::ParseNumber(const QString &text)
{
    static const QRegularExpression number(u"^-?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

// 12 becomes "12.0000000000", loses its zeros, then its point, and ends as "12". The point stops
// the loop, so 100 keeps its own zeros. A tiny negative value that rounds to zero would end as
// "-0" and is shown as "0".
QString GoodsLineDialog::PlainNumber(double value)
{
    // Ten decimals hide the binary rounding of products such as 0.1 × 3.
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0"_s ? u"0"_s : text;
}

// Runs on every text change in either box, including those made by code. When ForLine fills a
// line, the quantity arrives while the price is still empty and nothing happens; the price then
// triggers the calculation. The result is for display: saving stores quantity and price, not the
// amount.
void GoodsLineDialog::CalJE()
{
    if (Text1->text().isEmpty() || Text6->text().isEmpty())
        return;
    const auto quantity = ParseNumber(Text1->text());
    const auto price = ParseNumber(Text6->text());
    if (quantity && price)
        Text2->setText(PlainNumber(*quantity * *price));
}

// Checks goods, quantity and price in that order, and puts the focus on the control to correct at
// the first failure. The two outputs are written only when all three pass, so the caller must not
// use them after false.
bool GoodsLineDialog::checkInput(double *quantity, double *price)
{
    if (Text8->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf16(NoGoodsText), vbInformation | vbOKOnly, gSysTitle);
        Command4->setFocus();
        return false;
    }
    const auto q = ParseNumber(Text1->text());
    if (!q) {
        MsgBox(QString::fromUtf16(QuantityText), vbCritical | vbOKOnly, gSysTitle);
        Text1->setFocus();
        return false;
    }
    const auto p = ParseNumber(Text6->text());
    if (!p) {
        MsgBox(QString::fromUtf16(PriceText), vbCritical | vbOKOnly, gSysTitle);
        Text6->setFocus();
        return false;
    }
    *quantity = *q;
    *price = *p;
    return true;
}

// Gives 0 when no goods have been picked, because an empty Tag does not convert to a number.
// Command2_Click calls this only after checkInput has found a goods number in Text8.
qint64 GoodsLineDialog::goodsID() const
{
    return Text8->property("Tag").toString().toLongLong();
}

// The id is stored before the lookup. If the goods row is gone, the Tag still holds the old id but
// Text8 stays empty, so checkInput demands a new pick before the line can be saved.
void GoodsLineDialog::showGoods(qint64 shopID)
{
    Text8->setProperty("Tag", QString::number(shopID));
    QSqlQuery q = gConn.query(u"select Bh, MC, Gg, Dw from T_ShopList where ID=?"_s, {shopID});
    if (!q.next())
        return;
    Text8->setText(q.value(0).toString());
    Text3->setText(q.value(1).toString());
    Text4->setText(q.value(2).toString());
    Text5->setText(q.value(3).toString());
}

// The goods id is cleared together with the boxes that show it, so the next line cannot take over
// the previous goods. The amount needs no reset here: setting quantity and price to 0 runs CalJE,
// which brings it to 0. The dialog's own Tag stays, which keeps the next line on the same
// contract.
void GoodsLineDialog::clearForNext()
{
    for (QLineEdit *box : {Text8, Text3, Text4, Text5})
        box->clear();
    Text8->setProperty("Tag", QString());
    Text1->setText(u"0"_s);
    Text6->setText(u"0"_s);
    Text7->clear();
}

QList<QWidget *> GoodsLineDialog::fields() const
{
    return {Command4, Text6, Text1, Text7};
}

// Limits typing in the quantity and price boxes. Keys without text, such as the arrows, pass, as
// do digits, the point and backspace; a letter beeps and is swallowed. Only single key presses are
// judged, so "1.2.3" can still be typed and text can be pasted with the mouse. That is why the
// full text is parsed again in checkInput.
bool GoodsLineDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Text1 || watched == Text6) && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        static const QString allowed = u"\b.0123456789"_s;
        if (!text.isEmpty() && (text.size() != 1 || !allowed.contains(text))) {
            QApplication::beep();
            return true;
        }
    }
    return SubRecordDialog::eventFilter(watched, event);
}

frmContractShop::frmContractShop(QWidget *parent)
    : GoodsLineDialog(Descriptor, parent)
{
    setObjectName(u"frmContractShop"_s);
    SaveID->setText(u"0"_s);
    layOut(nullptr, nullptr, 6900, 5145);
    connect(Command2, &QPushButton::clicked, this, &frmContractShop::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmContractShop::Command4_Click);
}

frmContractShop::~frmContractShop() = default;

std::unique_ptr<frmContractShop> frmContractShop::ForNewLine(qint64 contractID, QWidget *parent)
{
    auto dialog = std::make_unique<frmContractShop>(parent);
    dialog->Tag = QString::number(contractID);
    return dialog;
}

// Fills the boxes before SetModify, which makes Command2_Click update the row with this id instead
// of inserting one.
std::unique_ptr<frmContractShop> frmContractShop::ForLine(qint64 lineID, QWidget *parent)
{
    QSqlQuery q = gConn.query(
        u"select Shop_ID, SL, DJ, BZ, Contract_ID from T_ContractShop where ID=?"_s, {lineID});
    if (!q.next())
        return nullptr;
    auto dialog = std::make_unique<frmContractShop>(parent);
    dialog->showGoods(q.value(0).toLongLong());
    dialog->Text1->setText(CellText::plainNumber(q.value(1)));
    dialog->Text6->setText(CellText::plainNumber(q.value(2)));
    dialog->Text7->setPlainText(q.value(3).toString());
    dialog->Tag = q.value(4).toString();
    dialog->SetModify(lineID);
    if (dialog->Check1)
        dialog->Check1->setChecked(false);
    return dialog;
}

void frmContractShop::Command4_Click()
{
    RunCommand([this] { frmDataIndex::PickInto(this, 4); });
}

void frmContractShop::Command2_Click()
{
    RunCommand([this] {
        double quantity = 0, price = 0;
        if (!checkInput(&quantity, &price))
            return;
        const Bookkeeping kept = BookkeepingValues(gUserAccount);
        // The values are bound by position and serve both statements. The update appends the row
        // id for its where clause, and the insert puts the contract id in front. A new column must
        // go into the same place in this list, in the update text and in the insert's column list.
        const QVariantList values = {goodsID(), quantity, price, Text7->toPlainText().trimmed(),
            kept.values[0], kept.values[1]};
        // The callback returns the text that updateRow gives for an update and an empty string
        // after an insert; saveRows turns this into success or failure.
        const bool saved = saveRows([&] {
            if (IsModify()) {
                QVariantList binds = values;
                binds.append(SaveID->text().toLongLong());
                return updateRow(u"update T_ContractShop set Shop_ID=?, SL=?, DJ=?, BZ=?, "
                                 u"Addren=?, Addtime=? where ID=?"_s,
                    binds);
            }
            QVariantList row = values;
            row.prepend(Tag.toLongLong());
            gConn.insert(u"T_ContractShop"_s,
                {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"BZ"_s, u"Addren"_s,
                    u"Addtime"_s},
                row);
            return QString();
        });
        if (saved)
            finishSave();
    });
}
