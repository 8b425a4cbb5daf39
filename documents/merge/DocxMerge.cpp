#include "documents/merge/DocxMerge.h"

#include "documents/merge/DocxPackage.h"
#include "documents/merge/XmlTree.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using XmlTree::Node;

namespace DocxMerge {
namespace {

// Stands in the paragraph's text for a tab or a line break, so that no
// placeholder is matched across one. Not a character XML can hold.
constexpr QChar Barrier = QChar(0xFFFF);

QString Key(const QString &name)
{
    return name.toCaseFolded();
}

// XML 1.0 holds no control characters but tab and line break.
QString Cleaned(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if ((ch < 0x20 && ch != u'\t' && ch != u'\n') || ch == 0xFFFE || ch == 0xFFFF) {
            continue;
        } else {
            out += QChar(ch);
        }
    }
    return out;
}

QString TextOf(const Node *t)
{
    QString text;
    for (const auto &c : t->children) {
        if (c->kind == Node::Kind::Text)
            text += c->text;
    }
    return text;
}

// The node without its children.
std::unique_ptr<Node> ShallowCopy(const Node &node)
{
    auto copy = XmlTree::MakeNode(node.kind, node.name, node.text);
    copy->attributes = node.attributes;
    return copy;
}

void SetText(Node *t, const QString &text)
{
    t->children.clear();
    if (!text.isEmpty())
        t->appendText(text);
    // Word drops leading and trailing spaces of a text element without it.
    t->setAttribute(u"xml:space"_s, u"preserve"_s);
}

struct Segment {
    Node *t; // null for a barrier
    qsizetype start;
    qsizetype end;
};

// The text elements of the paragraph in reading order, and the barriers
// between them. Paragraphs nested in text boxes are merged on their own.
void Segments(Node *paragraph, QString *text, QList<Segment> *segments)
{
    XmlTree::WalkElements(paragraph, [&](Node *c) {
        if (c->name == u"w:p")
            return false;
        if (c->name == u"w:t") {
            const QString piece = TextOf(c);
            segments->append({c, text->size(), text->size() + piece.size()});
            *text += piece;
            return false;
        }
        if (c->name == u"w:tab" || c->name == u"w:br" || c->name == u"w:cr"
            || c->name == u"w:ptab") {
            segments->append({nullptr, text->size(), text->size() + 1});
            *text += Barrier;
            return false;
        }
        return true;
    });
}

struct Replacement {
    qsizetype start;
    qsizetype end;
    QString text;
    bool goodsMark;
};

// Finds the placeholders left to right. A "#" that closes an unknown name may
// open the next one, so "#甲#合同编号#" still finds #合同编号#.
QList<Replacement> Placeholders(const QString &text, const MergeData &data, bool mainText)
{
    QList<Replacement> found;
    qsizetype open = text.indexOf(u'#');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'#', open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && !name.contains(Barrier)) {
            const bool mark = mainText && name == QStringView(GoodsMark);
            const QString *value = mark ? nullptr : data.find(name);
            if (mark || value) {
                found.append({open, close + 1, value ? *value : QString(), mark});
                open = text.indexOf(u'#', close + 1);
                continue;
            }
        }
        open = close;
    }
    return found;
}

// Tabs and line breaks of a value become Word's own elements in the run.
void SplitBreaks(Node *t)
{
    const QString text = TextOf(t);
    if (!text.contains(u'\n') && !text.contains(u'\t'))
        return;
    Node *run = t->parent;
    qsizetype at = t->indexInParent();
    const std::unique_ptr<Node> model = ShallowCopy(*t);
    run->children.erase(run->children.begin() + at);
    QString piece;
    auto flush = [&] {
        auto node = ShallowCopy(*model);
        SetText(node.get(), piece);
        run->insert(at++, std::move(node));
        piece.clear();
    };
    for (const QChar ch : text) {
        if (ch != u'\n' && ch != u'\t') {
            piece += ch;
            continue;
        }
        if (!piece.isEmpty())
            flush();
        run->insert(
            at++, XmlTree::MakeNode(Node::Kind::Element, ch == u'\n' ? u"w:br"_s : u"w:tab"_s));
    }
    if (!piece.isEmpty())
        flush();
}

std::unique_ptr<Node> DeepCopy(const Node &node)
{
    auto copy = ShallowCopy(node);
    std::vector<std::pair<const Node *, Node *>> pending {{&node, copy.get()}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (const auto &c : from->children)
            pending.emplace_back(
                c.get(), to->insert(qsizetype(to->children.size()), ShallowCopy(*c)));
    }
    return copy;
}

// Moves the children of the node from the index on into a copy of the node
// (with its properties, w:pPr or w:rPr, copied along) placed right behind
// it; returns the copy.
Node *SplitAt(Node *node, qsizetype index)
{
    auto copy = ShallowCopy(*node);
    if (index > 0 && !node->children.empty()) {
        const Node &first = *node->children.front();
        if (first.kind == Node::Kind::Element && first.name.endsWith(u"Pr"))
            copy->insert(0, DeepCopy(first));
    }
    for (size_t i = size_t(index); i < node->children.size(); ++i)
        copy->insert(qsizetype(copy->children.size()), std::move(node->children[i]));
    node->children.erase(node->children.begin() + index, node->children.end());
    return node->parent->insert(node->indexInParent() + 1, std::move(copy));
}

// Splits the paragraph where the text element's text reaches the offset, as
// Word does when a table is added there; returns the new second paragraph.
Node *SplitParagraph(Node *paragraph, Node *t, qsizetype offset, QList<Node *> *changed)
{
    const QString text = TextOf(t);
    Node *container = t->parent;
    qsizetype index = t->indexInParent() + 1;
    if (offset < text.size()) {
        SetText(t, text.left(offset));
        auto rest = ShallowCopy(*t);
        SetText(rest.get(), text.mid(offset));
        changed->append(container->insert(index, std::move(rest)));
    }
    for (;;) {
        Node *copy = SplitAt(container, index);
        if (container == paragraph) {
            // A section ends with its last paragraph, which is now the second.
            if (Node *properties = paragraph->child(u"w:pPr")) {
                if (Node *section = properties->child(u"w:sectPr"))
                    properties->children.erase(
                        properties->children.begin() + section->indexInParent());
            }
            return copy;
        }
        index = copy->indexInParent();
        container = container->parent;
    }
}

// Replaces the placeholders of one paragraph. With splitAtMark, a paragraph
// that holds the goods mark is split where the first mark stood and the new
// second paragraph is returned; the goods table goes in between.
Node *MergeParagraph(Node *paragraph, const MergeData &data, bool mainText, bool splitAtMark)
{
    QString text;
    QList<Segment> segments;
    Segments(paragraph, &text, &segments);
    if (!text.contains(u'#'))
        return nullptr;
    const QList<Replacement> found = Placeholders(text, data, mainText);
    if (found.isEmpty())
        return nullptr;
    QList<Node *> changed;
    Node *markNode = nullptr;
    qsizetype markOffset = 0;
    for (const Segment &s : segments) {
        if (!s.t)
            continue;
        QString out;
        qsizetype pos = s.start;
        bool touched = false;
        for (const Replacement &r : found) {
            if (r.end <= s.start || r.start >= s.end)
                continue;
            touched = true;
            // The text goes where its placeholder begins, in that run's format.
            if (r.start >= s.start) {
                out += QStringView(text).mid(pos, r.start - pos);
                out += r.text;
                if (r.goodsMark && !markNode) {
                    markNode = s.t;
                    markOffset = out.size();
                }
            }
            pos = qMin(r.end, s.end);
        }
        if (!touched)
            continue;
        out += QStringView(text).mid(pos, s.end - pos);
        SetText(s.t, out);
        changed.append(s.t);
    }
    Node *second = nullptr;
    if (splitAtMark && markNode)
        second = SplitParagraph(paragraph, markNode, markOffset, &changed);
    for (Node *t : std::as_const(changed))
        SplitBreaks(t);
    return second;
}

const Node *BodySection(const Node *root)
{
    const Node *body = root->child(u"w:body");
    return body ? body->child(u"w:sectPr") : nullptr;
}

// Word lays a new table over the width between the page margins.
int TextWidthTwips(const Node *root)
{
    int width = 8306; // A4 with Word's default margins
    if (const Node *section = BodySection(root)) {
        const Node *size = section->child(u"w:pgSz");
        const Node *margins = section->child(u"w:pgMar");
        if (size && margins) {
            bool ok1 = false, ok2 = false, ok3 = false;
            const int w = size->attribute(u"w:w").toInt(&ok1);
            const int left = margins->attribute(u"w:left").toInt(&ok2);
            const int right = margins->attribute(u"w:right").toInt(&ok3);
            if (ok1 && ok2 && ok3 && w - left - right > 600)
                width = w - left - right;
        }
    }
    return width;
}

Node *Element(Node *parent, const QString &name,
    std::initializer_list<std::pair<QString, QString>> attributes = {})
{
    Node *node = parent->append(name);
    for (const auto &[key, value] : attributes)
        node->setAttribute(key, value);
    return node;
}

void Border(Node *parent, const QString &side, int eighths)
{
    Element(parent, side,
        {{u"w:val"_s, u"single"_s}, {u"w:sz"_s, QString::number(eighths)}, {u"w:space"_s, u"0"_s},
            {u"w:color"_s, u"auto"_s}});
}

// 宋体 9 points, bold for the header row.
void RunFormat(Node *rPr, bool bold)
{
    Element(rPr, u"w:rFonts"_s,
        {{u"w:ascii"_s, u"宋体"_s}, {u"w:hAnsi"_s, u"宋体"_s}, {u"w:eastAsia"_s, u"宋体"_s}});
    if (bold)
        Element(rPr, u"w:b"_s);
    Element(rPr, u"w:sz"_s, {{u"w:val"_s, u"18"_s}});
    Element(rPr, u"w:szCs"_s, {{u"w:val"_s, u"18"_s}});
}

enum class Rule { HeaderBottom, LineBottom, TotalTop };

void Cell(Node *row, int width, const QString &text, bool bold, Rule rule)
{
    Node *tc = Element(row, u"w:tc"_s);
    Node *tcPr = Element(tc, u"w:tcPr"_s);
    Element(tcPr, u"w:tcW"_s, {{u"w:w"_s, QString::number(width)}, {u"w:type"_s, u"dxa"_s}});
    Node *borders = Element(tcPr, u"w:tcBorders"_s);
    // Border widths in eighths of a point: 1.5 points and 0.25 points.
    if (rule == Rule::TotalTop)
        Border(borders, u"w:top"_s, 12);
    else
        Border(borders, u"w:bottom"_s, rule == Rule::HeaderBottom ? 12 : 2);
    Node *p = Element(tc, u"w:p"_s);
    RunFormat(Element(Element(p, u"w:pPr"_s), u"w:rPr"_s), bold);
    if (text.isEmpty())
        return;
    Node *r = Element(p, u"w:r"_s);
    RunFormat(Element(r, u"w:rPr"_s), bold);
    SetText(Element(r, u"w:t"_s), Cleaned(text));
}

std::unique_ptr<Node> GoodsTableNode(const GoodsTable &goods, int textWidth)
{
    constexpr int Columns = 6;
    const int width = textWidth / Columns;
    auto table = XmlTree::MakeNode(Node::Kind::Element, u"w:tbl"_s);
    Node *tblPr = Element(table.get(), u"w:tblPr"_s);
    Element(tblPr, u"w:tblW"_s, {{u"w:w"_s, u"0"_s}, {u"w:type"_s, u"auto"_s}});
    // The thin grid Word gives every new table.
    Node *borders = Element(tblPr, u"w:tblBorders"_s);
    for (const QString &side :
        {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s, u"w:insideH"_s, u"w:insideV"_s})
        Border(borders, side, 4);
    Element(tblPr, u"w:tblLook"_s, {{u"w:val"_s, u"04A0"_s}});
    Node *grid = Element(table.get(), u"w:tblGrid"_s);
    for (int c = 0; c < Columns; ++c)
        Element(grid, u"w:gridCol"_s, {{u"w:w"_s, QString::number(width)}});

    Node *header = Element(table.get(), u"w:tr"_s);
    for (const QString &caption :
        {u"序号"_s, u"产品编号"_s, u"名称"_s, u"数量"_s, u"单价"_s, u"小计"_s})
        Cell(header, width, caption, true, Rule::HeaderBottom);
    for (qsizetype i = 0; i < goods.rows.size(); ++i) {
        Node *row = Element(table.get(), u"w:tr"_s);
        Cell(row, width, QString::number(i + 1), false, Rule::LineBottom);
        for (int c = 0; c < Columns - 1; ++c)
            Cell(row, width, goods.rows[i].value(c), false, Rule::LineBottom);
    }
    Node *total = Element(table.get(), u"w:tr"_s);
    for (int c = 0; c < Columns; ++c)
        Cell(total, width, c == Columns - 1 ? goods.total : QString(), false, Rule::TotalTop);
    return table;
}

// The table goes between the two halves of the paragraph that held the mark.
void InsertGoodsTable(Node *second, const GoodsTable &goods, int textWidth)
{
    second->parent->insert(second->indexInParent(), GoodsTableNode(goods, textWidth));
}

constexpr auto WordNamespace = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto RelationshipNamespace
    = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool IsWord(const QXmlStreamReader &xml, QStringView name)
{
    return xml.name() == name && xml.namespaceUri() == QStringView(WordNamespace);
}

// A property element such as w:titlePg: on unless its value says off.
bool IsOn(const QXmlStreamReader &xml)
{
    const QStringView value = xml.attributes().value(QString::fromUtf16(WordNamespace), u"val"_s);
    return value.isEmpty() || (value != u"0" && value != u"false" && value != u"off");
}

// The relationship id of the header shown on the first page of the document:
// that of the first section's own first page when it has one (w:titlePg),
// else its default one. Empty when that section has no such header.
QString FirstPageHeaderId(const QByteArray &documentXml)
{
    QXmlStreamReader xml(documentXml);
    QStringList path; // the open elements of the main text's namespace, others empty
    qsizetype section = -1; // depth of the first section's properties, once found
    bool titlePage = false;
    QString first, primary;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
            if (path.size() == section)
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool word = xml.namespaceUri() == QStringView(WordNamespace);
        // The first section's properties stand in the first paragraph that
        // carries any, or at the end of the body when there is one section.
        if (section < 0 && word && xml.name() == u"sectPr" && !path.isEmpty()
            && (path.last() == u"body"
                || (path.size() >= 2 && path.last() == u"pPr" && path.at(path.size() - 2) == u"p")))
            section = path.size();
        else if (section >= 0 && path.size() == section + 1 && IsWord(xml, u"titlePg"))
            titlePage = IsOn(xml);
        else if (section >= 0 && path.size() == section + 1 && IsWord(xml, u"headerReference")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView type = attributes.value(QString::fromUtf16(WordNamespace), u"type"_s);
            const QString id
                = attributes.value(QString::fromUtf16(RelationshipNamespace), u"id"_s).toString();
            if (type == u"first")
                first = id;
            else if (type == u"default")
                primary = id;
        }
        path << (word ? xml.name().toString() : QString());
    }
    return titlePage ? first : primary;
}

// The package part a relationship of the main text points to, or empty.
QString RelationshipTarget(const QByteArray &relations, const QString &id)
{
    if (id.isEmpty())
        return {};
    QXmlStreamReader xml(relations);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(u"Id"_s) != id || attributes.value(u"TargetMode"_s) == u"External")
            continue;
        const QString target = attributes.value(u"Target"_s).toString();
        // Relative to the main text's folder, or from the package's root.
        const QString part = target.startsWith(u'/') ? target.mid(1) : u"word/"_s + target;
        return QDir::cleanPath(part);
    }
    return {};
}

// The header the merge fills: the main text's selection rests on the first
// page when the template is opened, and only the header shown there is
// searched. Footers, the headers of other sections and every other part
// keep their placeholders.
QString MergedHeader(const QString &templatePath, const QStringList &names)
{
    QByteArray documentXml;
    QByteArray relations;
    if (!DocxPackage::ReadEntry(templatePath, u"word/document.xml"_s, &documentXml).isEmpty()
        || !DocxPackage::ReadEntry(templatePath, u"word/_rels/document.xml.rels"_s, &relations)
                .isEmpty())
        return {};
    const QString part = RelationshipTarget(relations, FirstPageHeaderId(documentXml));
    if (part.isEmpty())
        return {};
    // Part names are compared without regard to letter case.
    for (const QString &name : names) {
        if (name.compare(part, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace

void MergeData::add(const QString &name, const QString &text)
{
    const QString key = Key(name);
    if (!m_texts.contains(key))
        m_texts.insert(key, Cleaned(text));
}

const QString *MergeData::find(const QString &name) const
{
    const auto it = m_texts.constFind(Key(name));
    return it == m_texts.cend() ? nullptr : &it.value();
}

QString MergePart(QByteArray *xml, const MergeData &data, bool mainText)
{
    XmlTree::Document document;
    if (QString error = XmlTree::Parse(*xml, &document); !error.isEmpty())
        return error;
    QList<Node *> paragraphs;
    XmlTree::Collect(document.root.get(), u"w:p", &paragraphs);
    Node *afterTable = nullptr;
    for (Node *p : std::as_const(paragraphs)) {
        Node *second = MergeParagraph(
            p, data, mainText, mainText && !afterTable && !data.goods.rows.isEmpty());
        afterTable = afterTable ? afterTable : second;
    }
    if (afterTable)
        InsertGoodsTable(afterTable, data.goods, TextWidthTwips(document.root.get()));
    *xml = XmlTree::Write(document);
    return {};
}

QString Merge(const QString &templatePath, const QString &target, const MergeData &data)
{
    QStringList names;
    if (QString error = DocxPackage::ListEntries(templatePath, &names); !error.isEmpty())
        return error;
    if (!names.contains(u"word/document.xml"_s))
        return u"文件不是有效的 WORD 文档(.docx)，或已损坏。"_s;
    QHash<QString, QByteArray> merged;
    QStringList parts {u"word/document.xml"_s};
    if (const QString header = MergedHeader(templatePath, names); !header.isEmpty())
        parts << header;
    for (const QString &name : std::as_const(parts)) {
        QByteArray xml;
        if (QString error = DocxPackage::ReadEntry(templatePath, name, &xml); !error.isEmpty())
            return error;
        if (QString error = MergePart(&xml, data, name == parts.first()); !error.isEmpty())
            return u"文档内容无法读取(%1)：%2"_s.arg(name, error);
        merged.insert(name, xml);
    }
    return DocxPackage::CopyReplacing(templatePath, target, merged);
}

bool IsDocxPackage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

} // namespace DocxMerge
