#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A small element tree of one XML part of a Word package. Names are kept as
// written ("w:t"), namespace declarations as attributes, text exactly as read
// (also text of spaces only), so a part that is read and written again keeps
// everything Word needs; only the element and text nodes that the merge
// touches change.
namespace XmlTree {

struct Attribute {
    QString name;
    QString value;
};

struct Node {
    enum class Kind { Element, Text, Comment, ProcessingInstruction };
    Kind kind = Kind::Element;
    // Element: the qualified name; processing instruction: its target.
    QString name;
    // Text, comment or processing instruction data.
    QString text;
    QList<Attribute> attributes;
    std::vector<std::unique_ptr<Node>> children;
    Node *parent = nullptr;

    // Frees the subtree without recursion, however deep it is.
    ~Node();

    bool isElement(QStringView qualifiedName) const
    {
        return kind == Kind::Element && name == qualifiedName;
    }
    QString attribute(QStringView attributeName) const;
    void setAttribute(const QString &attributeName, const QString &value);
    // The direct child element of that name, or null.
    Node *child(QStringView qualifiedName) const;
    // Appends a new element and returns it.
    Node *append(const QString &qualifiedName);
    Node *appendText(const QString &value);
    // Inserts the node among this node's children at the index; returns it.
    Node *insert(qsizetype index, std::unique_ptr<Node> node);
    qsizetype indexInParent() const;
};

// A new node without parent.
std::unique_ptr<Node> MakeNode(
    Node::Kind kind, const QString &name, const QString &text = QString());

struct Document {
    QString version = QStringLiteral(u"1.0");
    bool standalone = false;
    bool hasDeclaration = false;
    // Comments and processing instructions before the root stay in front of it.
    std::vector<std::unique_ptr<Node>> prolog;
    std::unique_ptr<Node> root;
};

// Elements nested deeper than this are refused: Word nests far less, and a
// crafted part can nest hundreds of thousands.
inline constexpr int MaxDepth = 1000;

// Reads a part; an empty error text when it was well-formed. Parts with a
// document type declaration are refused: Word never writes one, and entities
// declared there could blow up the text. So are parts nested deeper than
// MaxDepth.
QString Parse(const QByteArray &bytes, Document *document);
QByteArray Write(const Document &document);

// Visits every element below the node in document order, without recursion;
// the walk goes into an element's children only when visit() returns true.
void WalkElements(Node *node, const std::function<bool(Node *)> &visit);

// Every element of that name below the node, in document order.
void Collect(Node *node, QStringView qualifiedName, QList<Node *> *found);

} // namespace XmlTree
