#pragma once

#include "tests/platform/ZipPackage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Small Word packages written by the tests themselves with minizip.
namespace DocxFixture {

// A paragraph of runs; a run text starting with "*" is bold (the star is not
// written), "\t" alone stands for a tab element.
QString Paragraph(const QStringList &runs);

// A header or footer part ("header2.xml", "footer3.xml") that a section
// refers to as its "default", "first" or "even" one.
struct Margin {
    QString file;
    QString type;
    int section = 0; // 0 the first
    QString paragraphs;
};

struct Package {
    QString body; // paragraphs of the main text (its first section)
    QString header; // paragraphs of the default header1.xml; none when empty
    QString footer; // paragraphs of the default footer1.xml; none when empty
    QList<Margin> margins = {}; // further headers and footers
    QStringList laterSections = {}; // paragraphs of each section after the first
    QList<int> titlePages = {}; // sections with a first page of their own
};

// Writes the package: content types, relationships, styles, the main text
// (A4 with Word's default margins, one section after another) and the
// headers and footers its sections name.
void Write(const QString &path, const Package &package);
// Writes any entries as a zip package.
void WriteZip(const QString &path, const ZipPackage::Entries &entries);

QStringList EntryNames(const QString &path);
QByteArray Entry(const QString &path, const QString &name);

// The text of each paragraph of a part, tabs as "\t" and breaks as "\n".
QStringList ParagraphTexts(const QByteArray &xml);

// Whether the part is well-formed XML.
bool ParsesAsXml(const QByteArray &xml);

} // namespace DocxFixture
