/*
 * Reads XML into a tree of nodes that can be searched and changed, and writes such a tree back as
 * XML. Parse hangs everything inside the root below it and puts comments and processing
 * instructions outside it into the prolog. A parent owns its children and each child points back
 * to it, so nodes are added through insert, which sets both sides. Destroying, writing and walking
 * a tree use a stack of their own instead of recursion, so deep nesting does not exhaust the call
 * stack.
 */
#include "documents/merge/XmlTree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace XmlTree {

Node::~Node()
{
    // Each node's children are taken over before it goes, so no node frees
    // a subtree of its own.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> last = std::move(pending.back());
        pending.pop_back();
        for (auto &c : last->children)
            pending.push_back(std::move(c));
        // The pointers were moved out and are empty by now, so the destructor of this node finds
        // nothing left to take over.
        last->children.clear();
    }
}

// Names are compared as written, prefix included. A missing attribute and one with an empty value
// both come back as an empty text.
QString Node::attribute(QStringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return a.value;
    }
    return {};
}

// A known attribute keeps its place in the list, and so in the written element; a new one goes
// last. No name is added twice, which XML would not allow.
void Node::setAttribute(const QString &attributeName, const QString &value)
{
    for (Attribute &a : attributes) {
        if (a.name == attributeName) {
            a.value = value;
            return;
        }
    }
    attributes.append({attributeName, value});
}

// Looks at direct children only and returns the first match, or null. The tree keeps ownership of
// the node.
Node *Node::child(QStringView qualifiedName) const
{
    for (const auto &c : children) {
        if (c->isElement(qualifiedName))
            return c.get();
    }
    return nullptr;
}

std::unique_ptr<Node> MakeNode(Node::Kind kind, const QString &name, const QString &text)
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->name = name;
    node->text = text;
    return node;
}

Node *Node::append(const QString &qualifiedName)
{
    return insert(qsizetype(children.size()), MakeNode(Kind::Element, qualifiedName));
}

Node *Node::appendText(const QString &value)
{
    return insert(qsizetype(children.size()), MakeNode(Kind::Text, {}, value));
}

// The index runs from 0 to the number of children, where the last value appends. The returned
// pointer stays valid when the list grows, because the list moves its owning pointers and not the
// nodes.
Node *Node::insert(qsizetype index, std::unique_ptr<Node> node)
{
    node->parent = this;
    Node *raw = node.get();
    children.insert(children.begin() + index, std::move(node));
    return raw;
}

// The position is searched for each time, so a result holds only until siblings are inserted or
// removed. A node without a parent gives -1.
qsizetype Node::indexInParent() const
{
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return qsizetype(i);
    }
    return -1;
}

// Returns an empty text on success, otherwise a message for the operator. The document must be
// new: nodes are added to it while reading, and a root already present counts as a second one.
// After an error it may hold part of the tree.
QString Parse(const QByteArray &bytes, Document *document)
{
    QXmlStreamReader xml(bytes);
    // Prefixes stay as written and declarations come back as attributes.
    xml.setNamespaceProcessing(false);
    // The innermost open element; null before the root starts and again after it ends.
    Node *current = nullptr;
    int depth = 0;
    auto add = [&](std::unique_ptr<Node> node) {
        if (current)
            current->insert(qsizetype(current->children.size()), std::move(node));
        else if (node->kind != Node::Kind::Text)
            document->prolog.push_back(std::move(node));
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            document->hasDeclaration = true;
            if (!xml.documentVersion().isEmpty())
                document->version = xml.documentVersion().toString();
            document->standalone = xml.isStandaloneDocument();
            break;
        case QXmlStreamReader::DTD:
            // Refusing the declaration also keeps out entities defined in it, which could expand a
            // small file to an enormous text.
            return u"不支持带文档类型声明的 XML。"_s;
        case QXmlStreamReader::StartElement: {
            // The root is level 1, so an element at exactly MaxDepth still passes and the next
            // level down is refused.
            if (++depth > MaxDepth)
                return u"XML 元素嵌套超过 %1 层。"_s.arg(MaxDepth);
            auto node = MakeNode(Node::Kind::Element, xml.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->attributes.append({a.qualifiedName().toString(), a.value().toString()});
            // Taken before the move, which leaves node empty; the raw pointer then becomes the
            // current element.
            Node *raw = node.get();
            if (current) {
                current->insert(qsizetype(current->children.size()), std::move(node));
            } else {
                if (document->root)
                    return u"XML 有多个根元素。"_s;
                document->root = std::move(node);
            }
            current = raw;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current ? current->parent : nullptr;
            break;
        case QXmlStreamReader::Characters: {
            // Line breaks between the declaration, comments and the root belong to no element and
            // are dropped.
            if (!current)
                break;
            // Adjacent pieces (text and CDATA) form one text node.
            if (!current->children.empty() && current->children.back()->kind == Node::Kind::Text) {
                // For example, a<![CDATA[b]]>c ends as the single text "abc". Write later escapes
                // it as ordinary characters, without a CDATA section.
                current->children.back()->text += xml.text();
                break;
            }
            add(MakeNode(Node::Kind::Text, {}, xml.text().toString()));
            break;
        }
        case QXmlStreamReader::Comment:
            add(MakeNode(Node::Kind::Comment, {}, xml.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            add(MakeNode(Node::Kind::ProcessingInstruction,
                xml.processingInstructionTarget().toString(),
                xml.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    // The loop ends on an error as well as at the end of the document, so only this check tells
    // the two apart.
    if (xml.hasError()) {
        // Our own refusals are worded already; the reader's own are English.
        const QString where = u"（第%1行第%2列）"_s.arg(xml.lineNumber()).arg(xml.columnNumber());
        switch (xml.error()) {
        case QXmlStreamReader::CustomError:
            return xml.errorString();
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return u"XML 内容不完整，没有结束。请用 WORD 打开该文件，重新保存后再试。"_s;
        default:
            return u"XML 格式不正确"_s + where + u"。请用 WORD 打开该文件，重新保存后再试。"_s;
        }
    }
    if (!document->root)
        return u"XML 没有根元素。"_s;
    return {};
}

namespace {

// Elements do nothing here; WriteNode opens and closes them itself.
void WriteLeaf(QXmlStreamWriter &xml, const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Element:
        break;
    case Node::Kind::Text:
        xml.writeCharacters(node.text);
        break;
    case Node::Kind::Comment:
        xml.writeComment(node.text);
        break;
    case Node::Kind::ProcessingInstruction:
        xml.writeProcessingInstruction(node.name, node.text);
        break;
    }
}

// Depth first with a stack of its own: each open element with the index of
// its next child.
void WriteNode(QXmlStreamWriter &xml, const Node &top)
{
    std::vector<std::pair<const Node *, size_t>> open;
    auto enter = [&](const Node &node) {
        if (node.kind != Node::Kind::Element) {
            WriteLeaf(xml, node);
            return;
        }
        // The name still carries its prefix, and the xmlns declarations are among the attributes,
        // so namespaces come out as they were read.
        xml.writeStartElement(node.name);
        for (const Attribute &a : node.attributes)
            xml.writeAttribute(a.name, a.value);
        open.emplace_back(&node, 0);
    };
    enter(top);
    while (!open.empty()) {
        auto &[node, next] = open.back();
        if (next == node->children.size()) {
            xml.writeEndElement();
            open.pop_back();
            continue;
        }
        // The index moves on before enter runs. Enter may grow the stack, after which the
        // references node and next no longer hold and must not be used.
        enter(*node->children[next++]);
    }
}

} // namespace

QByteArray Write(const Document &document)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The overload without the flag leaves the standalone attribute out, instead of writing it as
    // "no".
    if (document.hasDeclaration && document.standalone)
        xml.writeStartDocument(document.version, true);
    else if (document.hasDeclaration)
        xml.writeStartDocument(document.version);
    for (const auto &node : document.prolog)
        WriteNode(xml, *node);
    if (document.root)
        WriteNode(xml, *document.root);
    xml.writeEndDocument();
    return bytes;
}

// Visits the elements below node in document order, but not node itself. A false from visit skips
// what lies inside that element. Visit may change the children of the element it gets, as they are
// read afterwards, but adding or removing its siblings would shift the index kept here.
void WalkElements(Node *node, const std::function<bool(Node *)> &visit)
{
    std::vector<std::pair<Node *, size_t>> open {{node, 0}};
    while (!open.empty()) {
        auto &[parent, next] = open.back();
        if (next == parent->children.size()) {
            open.pop_back();
            continue;
        }
        Node *c = parent->children[next++].get();
        if (c->kind == Node::Kind::Element && visit(c))
            open.emplace_back(c, 0);
    }
}

// Goes on inside a match too, so a table within a table gives both, the outer one first. Matches
// are added to what found already holds.
void Collect(Node *node, QStringView qualifiedName, QList<Node *> *found)
{
    WalkElements(node, [&](Node *c) {
        if (c->name == qualifiedName)
            found->append(c);
        return true;
    });
}

} // namespace XmlTree
