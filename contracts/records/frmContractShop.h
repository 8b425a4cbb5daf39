#pragma once

#include "contracts/records/SubRecordDialog.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The boxes the two goods line dialogs share: the picked goods, quantity,
// unit price, the amount shown from them, and the remark.
class GoodsLineDialog : public SubRecordDialog {
    Q_OBJECT

public:
    GoodsLineDialog(const SubRecordDescriptor &descriptor, QWidget *parent);
    ~GoodsLineDialog() override;

    QLineEdit *Text8; // 编号; the goods id in its "Tag" property
    QPushButton *Command4; // ...
    QLineEdit *Text3, *Text4, *Text5; // 名称, 规格, 单位
    QLineEdit *Text6; // 单价
    QLineEdit *Text1; // 数量
    QLineEdit *Text2; // 金额, shown only
    QPlainTextEdit *Text7; // 备注
    QPushButton *Command2, *Command3; // 确定, 取消

    // Shows quantity times unit price when both are numbers; otherwise the
    // amount box keeps what it showed.
    void CalJE();

    // A number typed into a quantity or price box: digits with at most one
    // point, an optional leading minus; none for anything else.
    static std::optional<double> ParseNumber(const QString &text);
    // A product as plain decimal text: no grouping, no trailing zeros.
    static QString PlainNumber(double value);

    static constexpr char16_t NoGoodsText[] = u"请选择货品。";
    static constexpr char16_t QuantityText[] = u"数量必须为数值型。";
    static constexpr char16_t PriceText[] = u"单价必须为数值型。";

protected:
    // The goods check and the number checks, with their messages; quantity
    // and price come back when they pass.
    bool checkInput(double *quantity, double *price);
    qint64 goodsID() const;
    // Presets the goods boxes from the stored goods row; all stay empty when it is gone.
    void showGoods(qint64 shopID);
    void clearForNext() override;
    QList<QWidget *> fields() const override;
    QPushButton *okButton() const override { return Command2; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Lays the boxes out; extra is put under the unit price (the serial number box).
    void layOut(QWidget *extraLabel, QWidget *extra, int widthTwips, int heightTwips);
};

// One goods line of a contract.
class frmContractShop : public GoodsLineDialog {
    Q_OBJECT

public:
    explicit frmContractShop(QWidget *parent = nullptr);
    ~frmContractShop() override;

    static const SubRecordDescriptor Descriptor;

    static std::unique_ptr<frmContractShop> ForNewLine(
        qint64 contractID, QWidget *parent = nullptr);
    // The stored line for modification; null when it is gone.
    static std::unique_ptr<frmContractShop> ForLine(qint64 lineID, QWidget *parent = nullptr);

    void Command2_Click();
    void Command4_Click();
};
