#include "documents/merge/XmlTree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace XmlTree {

QString Node::attribute(QStringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return a.value;
    }
    return {};
}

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

Node *Node::insert(qsizetype index, std::unique_ptr<Node> node)
{
    node->parent = this;
    Node *raw = node.get();
    children.insert(children.begin() + index, std::move(node));
    return raw;
}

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

QString Parse(const QByteArray &bytes, Document *document)
{
    QXmlStreamReader xml(bytes);
    // Prefixes stay as written and declarations come back as attributes.
    xml.setNamespaceProcessing(false);
    Node *current = nullptr;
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
            return u"不支持带文档类型声明的 XML。"_s;
        case QXmlStreamReader::StartElement: {
            auto node = MakeNode(Node::Kind::Element, xml.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->attributes.append({a.qualifiedName().toString(), a.value().toString()});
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
            current = current ? current->parent : nullptr;
            break;
        case QXmlStreamReader::Characters: {
            if (!current)
                break;
            // Adjacent pieces (text and CDATA) form one text node.
            if (!current->children.empty() && current->children.back()->kind == Node::Kind::Text) {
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
    if (xml.hasError())
        return xml.errorString();
    if (!document->root)
        return u"XML 没有根元素。"_s;
    return {};
}

namespace {

void WriteNode(QXmlStreamWriter &xml, const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Element:
        xml.writeStartElement(node.name);
        for (const Attribute &a : node.attributes)
            xml.writeAttribute(a.name, a.value);
        for (const auto &c : node.children)
            WriteNode(xml, *c);
        xml.writeEndElement();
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

} // namespace

QByteArray Write(const Document &document)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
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

void Collect(Node *node, QStringView qualifiedName, QList<Node *> *found)
{
    for (const auto &c : node->children) {
        if (c->kind != Node::Kind::Element)
            continue;
        if (c->name == qualifiedName)
            found->append(c.get());
        Collect(c.get(), qualifiedName, found);
    }
}

} // namespace XmlTree
