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

struct Package {
    QString body; // paragraphs of the main text
    QString header; // paragraphs of the header; none when empty
    QString footer; // paragraphs of the footer; none when empty
};

// Writes the package: content types, relationships, styles, the main text
// (A4 with Word's default margins) and the header and footer it names.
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
