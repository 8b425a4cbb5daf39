#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Fills the "#name#" placeholders of a .docx template. The main text and the
// header shown on the first page are searched, also where Word split a
// placeholder over several runs; footers, the other headers and every other
// part are copied unchanged.
namespace DocxMerge {

// The mark where the goods table goes.
inline constexpr char16_t GoodsMark[] = u"合同货品";

struct GoodsTable {
    // The five values of each goods line: number, name, quantity, price, subtotal.
    QList<QStringList> rows;
    QString total;
};

// The texts of one contract. A placeholder whose name has no text here is left
// as typed.
class MergeData {
public:
    // Names are matched without regard to letter case; the first text given
    // for a name is the one that stays.
    void add(const QString &name, const QString &text);
    // The text for a name, or null when there is none.
    const QString *find(const QString &name) const;

    // Goods lines of the contract; a table is added only when there is one.
    GoodsTable goods;

private:
    QHash<QString, QString> m_texts;
};

// Merges one XML part. In the main text the goods marks are removed and the
// table goes behind the first; elsewhere the mark is an ordinary placeholder.
// Empty error text when the part could be read.
QString MergePart(QByteArray *xml, const MergeData &data, bool mainText);

// Writes the filled copy of the template to target.
QString Merge(const QString &templatePath, const QString &target, const MergeData &data);

// Whether the file is a zip package (a .docx), by its first bytes.
bool IsDocxPackage(const QString &path);

} // namespace DocxMerge
