// The contract goods line dialog, the delivery dialog and its goods line
// dialog: amounts, number checks, whose pending lines a delivery takes, and
// writes that go in whole or not at all.
#include "contracts/records/frmContractFhxx.h"
#include "contracts/records/frmContractShop.h"
#include "contracts/records/frmContractShopFhxx.h"
#include "core/common/Purview.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Adds one catalogue item, id 5 at 1234.5, and one line of ten pieces of it under contract 1. The
// tests read that price back and count lines relative to these rows.
class GoodsDeliveryDialogsTest : public PaymentFixture {
protected:
    // GoogleTest builds a new fixture for each test, so these rows are there at the start of every
    // one. The base class is constructed first, which is what makes gConn usable here.
    GoodsDeliveryDialogsTest()
    {
        gConn.insert(u"T_ShopList"_s, {u"ID"_s, u"Bh"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s},
            {5, u"SP-5"_s, u"阀门"_s, u"DN50"_s, u"套"_s, 1234.5});
        gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
            {1, 5, 10, 1234.5});
    }

    // Stands in for choosing an item in the goods picker: the visible texts go into the boxes, and
    // the item's id goes into the "Tag" property of Text8. It takes the common base
    // GoodsLineDialog, so it serves the contract line and the delivery line alike.
    static void pickGoods(GoodsLineDialog &d)
    {
        d.Text8->setText(u"SP-5"_s);
        d.Text8->setProperty("Tag", u"5"_s);
        d.Text3->setText(u"阀门"_s);
        d.Text6->setText(u"1234.50"_s);
    }
    // Takes a complete SELECT with its bind values, not a table name.
    static int count(const QString &sql, const QVariantList &binds = {})
    {
        return gConn.scalar(sql, binds).toInt();
    }
    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
    // Saves one goods line through the delivery dialog's 新增.
    void addLine(frmContractFhxx &d, const QString &serial)
    {
        // The desktop calls this function in place of a modal loop. It fills the line dialog,
        // saves it and returns its result as the answer of the modal call. Check1 is cleared
        // because a ticked box keeps the dialog open for another line. The serial is captured by
        // value so that the stored function does not hang on the parameter.
        desktop->onModal = [serial](QDialog *dialog) {
            auto *line = qobject_cast<frmContractShopFhxx *>(dialog);
            pickGoods(*line);
            line->Text1->setText(u"2"_s);
            line->Text9->setText(serial);
            line->Check1->setChecked(false);
            QTest::mouseClick(line->Command2, Qt::LeftButton);
            return line->result();
        };
        d.Toolbar9->click(u"xz"_s);
        // Removed again so that a dialog opened later in the test is not taken for a goods line.
        desktop->onModal = nullptr;
    }
    // The blanks are deliberate: after the save, Fhr is expected with its leading blank and Shr
    // without blanks.
    static void fillDelivery(frmContractFhxx &d)
    {
        d.Combo1->setEditText(u" 张三"_s);
        d.Text1->setText(u" 李四 "_s);
    }
};

TEST_F(GoodsDeliveryDialogsTest, AmountFollowsQuantityAndPrice)
{
    struct Case {
        const char16_t *quantity;
        const char16_t *price;
        const char16_t *amount; // what the amount box shows, starting from "old"
    };
    // The results are exact decimals: 3 times 0.1 shows 0.3 with no binary tail, and 0.333 times
    // 3.14159 keeps all eight decimals, 1.04614947. An empty price, letters, a second point or an
    // exponent leave the amount box as it was.
    const Case cases[] = {
        {u"2", u"1234.50", u"2469"},
        {u"3", u"1.5", u"4.5"},
        {u"3", u"0.1", u"0.3"},
        {u"0.333", u"3.14159", u"1.04614947"},
        {u"-2", u"3.5", u"-7"},
        {u"0", u"0", u"0"},
        {u"2", u"", u"old"},
        {u"abc", u"3", u"old"},
        {u"1.2.3", u"3", u"old"},
        {u"1e3", u"3", u"old"},
    };
    for (const Case &c : cases) {
        frmContractShop d;
        // The quantity is emptied first and set last. While it is empty, setting the price cannot
        // replace "old", so what the box shows at the end comes from the last setText alone.
        d.Text1->setText(QString());
        d.Text2->setText(u"old"_s);
        d.Text6->setText(QString::fromUtf16(c.price));
        d.Text1->setText(QString::fromUtf16(c.quantity));
        EXPECT_EQ(d.Text2->text(), QString::fromUtf16(c.amount))
            << QString::fromUtf16(c.quantity).toStdString();
    }
}

TEST_F(GoodsDeliveryDialogsTest, QuantityAndPriceTakeDigitsAndPointsOnly)
{
    frmContractShopFhxx d;
    d.show();
    // Real key events are sent below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.Text1->clear();
    // Of these six characters the filter lets through 1, the point and 5.
    QTest::keyClicks(d.Text1, u"1'-a.5"_s);
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_EQ(d.Text1->text(), u"1.5"_s);
    // The bar and the comma are dropped, so the price becomes 20 and not 2.0; 1.5 times 20 then
    // gives the amount 30.
    QTest::keyClicks(d.Text6, u"2|,0"_s);
    EXPECT_EQ(d.Text6->text(), u"20"_s);
    EXPECT_EQ(d.Text2->text(), u"30"_s);
    // The remarks box has no such filter, so an apostrophe stays and must not be lost.
    QTest::keyClicks(d.Text7, u"it's"_s);
    EXPECT_EQ(d.Text7->toPlainText(), u"it's"_s);
}

TEST_F(GoodsDeliveryDialogsTest, NumbersAreCheckedBeforeAnythingIsWritten)
{
    struct Case {
        const char16_t *quantity;
        const char16_t *price;
        const char16_t *message; // null: saved
    };
    // A negative quantity is accepted, and so are surrounding blanks and more than two decimals. A
    // thousands separator is refused instead of being read as 1 or 1234.
    const Case cases[] = {
        {u"abc", u"3", GoodsLineDialog::QuantityText},
        {u"", u"3", GoodsLineDialog::QuantityText},
        {u"2", u"", GoodsLineDialog::PriceText},
        {u"2", u"1,234", GoodsLineDialog::PriceText},
        {u"-1", u"3", nullptr},
        {u" 2.125 ", u"0.3333333", nullptr},
    };
    for (const Case &c : cases) {
        // Each case runs through both line dialogs, 0 for the contract line and 1 for the delivery
        // line, because both must apply the same checks.
        for (int kind = 0; kind < 2; ++kind) {
            desktop->messages.clear();
            // The two tables are counted together, so a line written into the wrong one would also
            // show. The fixture's own line is part of the count.
            const int before = count(u"select count(*) from T_ContractShop"_s)
                + count(u"select count(*) from T_FhxxShop"_s);
            std::unique_ptr<GoodsLineDialog> d;
            if (kind == 0)
                d = frmContractShop::ForNewLine(1);
            else
                d = frmContractShopFhxx::ForNewLine(-7, 1);
            pickGoods(*d);
            // setText goes past the key filter, so text that could not be typed still reaches the
            // check made at the save.
            d->Text1->setText(QString::fromUtf16(c.quantity));
            d->Text6->setText(QString::fromUtf16(c.price));
            QTest::mouseClick(d->Command2, Qt::LeftButton);
            const int after = count(u"select count(*) from T_ContractShop"_s)
                + count(u"select count(*) from T_FhxxShop"_s);
            if (c.message) {
                EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(c.message)});
                EXPECT_EQ(after, before);
            } else {
                EXPECT_TRUE(prompts().isEmpty());
                EXPECT_EQ(after, before + 1);
            }
        }
    }
    // The last case was saved by both dialogs, so the newest row of each table must hold 2.125
    // without its blanks and the price with all seven decimals.
    const QString table[] = {u"T_ContractShop"_s, u"T_FhxxShop"_s};
    for (const QString &t : table) {
        QSqlQuery q = gConn.query(u"select SL, DJ from %1 order by ID desc"_s.arg(t));
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 2.125);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.3333333);
    }
}

TEST_F(GoodsDeliveryDialogsTest, GoodsLineAddKeepsAddingModifyClosesMissingRowRefused)
{
    auto d = frmContractShop::ForNewLine(1);
    // A new line starts with keep-adding ticked, which is what allows the two saves below in one
    // dialog.
    EXPECT_TRUE(d->Check1->isChecked());
    // Nothing has been picked yet, so the missing goods are what the save complains about.
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(GoodsLineDialog::NoGoodsText)});
    desktop->messages.clear();
    QList<int> tabs;
    // Collects the tab number sent with each save; both saves must report tab 6.
    QObject::connect(d.get(), &SubRecordDialog::saved, [&](int tab) { tabs << tab; });
    for (int i = 0; i < 2; ++i) {
        // Picked again on each pass because a save clears the form: the code is empty and the
        // amount is 0 afterwards.
        pickGoods(*d);
        d->Text1->setText(u"3"_s);
        QTest::mouseClick(d->Command2, Qt::LeftButton);
    }
    EXPECT_EQ(tabs, (QList<int> {6, 6}));
    EXPECT_EQ(d->Text8->text(), QString());
    EXPECT_EQ(d->Text2->text(), u"0"_s);
    EXPECT_EQ(count(u"select count(*) from T_ContractShop where Contract_ID=1 and SL=3"_s), 2);

    const qint64 line = gConn.scalar(u"select max(ID) from T_ContractShop"_s).toLongLong();
    auto m = frmContractShop::ForLine(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text8->text(), u"SP-5"_s);
    EXPECT_EQ(m->Text3->text(), u"阀门"_s);
    // The amount shown for the loaded line is 3 times 1234.5.
    EXPECT_EQ(m->Text2->text(), u"3703.5"_s);
    m->Text6->setText(u"99"_s);
    QTest::mouseClick(m->Command2, Qt::LeftButton);
    EXPECT_EQ(m->result(), QDialog::Accepted);
    EXPECT_EQ(gConn.scalar(u"select DJ from T_ContractShop where ID=?"_s, {line}).toDouble(), 99);
    // The new price belongs to this line only; the catalogue item keeps its own.
    EXPECT_EQ(gConn.scalar(u"select Dj from T_ShopList where ID=5"_s).toDouble(), 1234.5);

    // The dialog is loaded while the line exists and the line is deleted behind it. The save must
    // say that the row is missing and must not insert it again.
    auto gone = frmContractShop::ForLine(line);
    gConn.execute(u"delete from T_ContractShop where ID=?"_s, {line});
    QTest::mouseClick(gone->Command2, Qt::LeftButton);
    EXPECT_EQ(prompts().value(0), QString::fromUtf16(SubRecordDialog::MissingRowText));
    EXPECT_EQ(count(u"select count(*) from T_ContractShop where ID=?"_s, {line}), 0);
}

TEST_F(GoodsDeliveryDialogsTest, TwoNewDeliveriesKeepTheirOwnLines)
{
    // A leftover of an older workstation under the delivery id 0.
    gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s}, {900, 0, 5});
    // Both dialogs are open at once for the same contract, so the contract id alone cannot tell
    // their pending lines apart.
    auto first = frmContractFhxx::ForNewDelivery(1);
    auto second = frmContractFhxx::ForNewDelivery(1);
    addLine(*first, u"A1"_s);
    addLine(*first, u"A2"_s);
    addLine(*second, u"B1"_s);
    // The grid counts its header row: two lines make 3 rows, one line makes 2.
    EXPECT_EQ(first->VS6->Rows(), 3);
    EXPECT_EQ(second->VS6->Rows(), 2);
    // A third workstation begins a delivery: the two being entered keep their lines.
    frmContractFhxx::DeleteLeftoverLines();
    // The cleanup takes the line under delivery id 0 and leaves A1, A2 and B1.
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where ID=900"_s), 0);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 3);

    fillDelivery(*first);
    QTest::mouseClick(first->Command2, Qt::LeftButton);
    const qint64 saved = gConn.scalar(u"select max(ID) from T_ContractFHXX"_s).toLongLong();
    // Saving gives the two pending lines the id of the new delivery; B1 must not come along.
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where Fhxx_ID=?"_s, {saved}), 2);
    EXPECT_EQ(gConn.scalar(u"select Fhr from T_ContractFHXX where ID=?"_s, {saved}), u" 张三"_s);
    EXPECT_EQ(gConn.scalar(u"select Shr from T_ContractFHXX where ID=?"_s, {saved}), u"李四"_s);
    // Keep-adding: an empty next delivery with lines of its own.
    EXPECT_EQ(first->VS6->Rows(), 1);
    EXPECT_EQ(first->Text1->text(), QString());

    // Cancelling removes the dialog's own pending line B1, which leaves the two lines that were
    // saved.
    second->reject();
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 2);
}

TEST_F(GoodsDeliveryDialogsTest, AFailingWriteLeavesNothingHalfWritten)
{
    auto d = frmContractFhxx::ForNewDelivery(1);
    addLine(*d, u"A1"_s);
    fillDelivery(*d);
    // The delivery row goes in, then the linking of its lines fails.
    gConn.execute(u"create trigger fail_link before update on T_FhxxShop "
                  u"begin select raise(abort, 'link refused'); end"_s);
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_TRUE(prompts().value(0).contains(u"link refused"_s));
    // The delivery row had already been inserted when the link failed, so a count of 0 shows that
    // both steps share one transaction.
    EXPECT_EQ(count(u"select count(*) from T_ContractFHXX"_s), 0);
    EXPECT_EQ(d->VS6->Rows(), 2); // still the dialog's pending line
    // With the trigger gone, the same dialog is saved again without entering anything anew. The
    // join finds one line linked to one delivery, so the first attempt left no second copy.
    gConn.execute(u"drop trigger fail_link"_s);
    desktop->messages.clear();
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(
        count(u"select count(*) from T_FhxxShop f join T_ContractFHXX c on c.ID=f.Fhxx_ID"_s), 1);
}

TEST_F(GoodsDeliveryDialogsTest, ApprovedDeliveryStaysLockedWithoutTheApprovalRight)
{
    gConn.insert(u"T_ContractFHXX"_s, {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"Shr"_s, u"ISSP"_s},
        {3, 1, u"张三"_s, u"李四"_s, 1});
    // The user row and gIsManager = false go together: the rights list counts only for somebody
    // who is not a manager.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, u",90,91,92,"_s});
    gIsManager = false;
    gUserAccount = u"op"_s;
    auto locked = frmContractFhxx::ForDelivery(3, 1);
    // The rights 90, 91 and 92 are not enough once the delivery has ISSP 1; with 100 added to the
    // list, the next dialog opens unlocked.
    EXPECT_FALSE(locked->Command2->isEnabled());
    EXPECT_FALSE(locked->Toolbar9->isEnabled());

    gConn.execute(u"update T_User set UserQX=',90,91,92,100,' where Zh='op'"_s);
    auto lifted = frmContractFhxx::ForDelivery(3, 1);
    EXPECT_TRUE(lifted->Command2->isEnabled());

    // Approved elsewhere after the dialog opened: the save is refused.
    gConn.execute(u"update T_User set UserQX=',90,91,92,' where Zh='op'"_s);
    // The approval is taken back so that the dialog opens unlocked, and is set again after it has
    // loaded. The save therefore has to look at the stored row and not at what it read on opening.
    gConn.execute(u"update T_ContractFHXX set ISSP=0 where ID=3"_s);
    auto open = frmContractFhxx::ForDelivery(3, 1);
    ASSERT_TRUE(open->Command2->isEnabled());
    gConn.execute(u"update T_ContractFHXX set ISSP=1 where ID=3"_s);
    open->Text1->setText(u"王五"_s);
    QTest::mouseClick(open->Command2, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"对不起，该发货记录已审批，不能修改。"_s});
    EXPECT_EQ(gConn.scalar(u"select Shr from T_ContractFHXX where ID=3"_s), u"李四"_s);
}

TEST_F(GoodsDeliveryDialogsTest, DeliveryLinesPrintExportAndDelete)
{
    auto d = frmContractFhxx::ForNewDelivery(1);
    // With no lines, printing stops at a message, and no preview dialog comes up.
    d->Toolbar9->click(u"dy"_s);
    EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
    addLine(*d, u"A1"_s);
    addLine(*d, u"A2"_s);
    d->Toolbar9->click(u"dc"_s);
    ASSERT_EQ(desktop->opened.size(), 1);
    const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(desktop->opened.first());
    // One header row and two lines. The line added last comes first, so rows[1] is A2, and its
    // amount is 2 times 1234.50.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].size(), 11);
    EXPECT_EQ(sheet.rows[1].value(9), u"A2"_s);
    EXPECT_EQ(sheet.rows[1].value(8), u"2469"_s);

    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    // Row and RowSel span both lines, so one question and one Yes delete the two of them.
    d->VS6->setRow(1);
    d->VS6->setRowSel(2);
    d->Toolbar9->click(u"sc"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定删除此记录吗?"_s});
    EXPECT_EQ(d->VS6->Rows(), 1);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 0);
}

TEST_F(GoodsDeliveryDialogsTest, DeliveryToolbarAsksItsPermissions)
{
    auto d = frmContractFhxx::ForNewDelivery(1);
    // Added while the user still has every right, so that editing and deleting have a line to work
    // on.
    addLine(*d, u"A1"_s);
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, u""_s});
    gIsManager = false;
    gUserAccount = u"op"_s;
    const QString all = u",90,91,92,93,94,"_s;
    // Pairs each button with the right it needs. The empty key stands for a double-click on the
    // grid, which asks for 91 just as xg does.
    const std::pair<const char16_t *, int> cases[]
        = {{u"xz", 90}, {u"xg", 91}, {u"sc", 92}, {u"dc", 93}, {u"dy", 94}, {u"", 91}};
    for (const auto &[key, missing] : cases) {
        QString items = all;
        // Takes out one right together with its commas: without 92 the list reads ",90,91,93,94,".
        // All the others stay, so a refusal can come only from the missing one.
        items.replace(u","_s + QString::number(missing) + u","_s, u","_s);
        gConn.execute(u"update T_User set UserQX=? where Zh='op'"_s, {items});
        desktop->messages.clear();
        desktop->modalsShown.clear();
        desktop->opened.clear();
        // A line is selected, so the refusal cannot be about an empty selection.
        d->VS6->setRow(1);
        if (*key)
            d->Toolbar9->click(QString::fromUtf16(key));
        else
            d->VS6_DblClick();
        EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)})
            << missing;
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
        EXPECT_TRUE(desktop->opened.isEmpty());
    }
    // The delete and add attempts above changed nothing; the line from the start is still the only
    // one.
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 1);
}

TEST_F(GoodsDeliveryDialogsTest, Look)
{
    auto look = [](QWidget &window, const QString &name) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Each visible child, at any depth, must lie wholly within the window. Its rectangle is
        // mapped to window coordinates first, because a widget's own position is relative to its
        // parent.
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(window.rect().contains(r))
                << name.toStdString() << " " << w->objectName().toStdString();
        }
        // Pictures are written only when this variable names a folder; without it the layout check
        // runs alone.
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(window.grab().save(folder + u'/' + name + u".png"_s));
        }
    };
    auto shop = frmContractShop::ForLine(
        gConn.scalar(u"select max(ID) from T_ContractShop"_s).toLongLong());
    look(*shop, u"frmContractShop"_s);
    auto delivery = frmContractFhxx::ForNewDelivery(1);
    addLine(*delivery, u"CC-0001"_s);
    fillDelivery(*delivery);
    look(*delivery, u"frmContractFhxx"_s);
    auto line = frmContractShopFhxx::ForNewLine(-1, 1);
    pickGoods(*line);
    look(*line, u"frmContractShopFhxx"_s);
}

} // namespace
