/*
 * Builds small Word packages from strings and reads parts back out of a zip as text. Write strings
 * together the content types, the relationships and one block of properties per section, wraps
 * each part in its root element with Part, and hands the finished entries to WriteZip. For each
 * header or footer, one loop adds the type, the relationship, the reference and the part itself,
 * so the four agree on name and id. ParagraphTexts and ParsesAsXml take the bytes that Entry
 * returns, which lets a test compare what a reader would see instead of exact markup.
 */
#include "tests/documents/DocxFixture.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace DocxFixture {
namespace {

// Part puts both declarations on the root element, because the fragments use the w: and r:
// prefixes without declaring them. An undeclared prefix would make the part fail to parse.
constexpr auto Namespaces
    = u"xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// HTML escaping serves here because the entities it writes for <, >, & and the double quote are
// predefined in XML as well.
QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The content goes in unescaped, so it must already be XML. The root is a local name used for both
// tags: "hdr" gives <w:hdr ...> and </w:hdr>.
QByteArray Part(const QString &root, const QString &content)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:"_s + root + u' '
        + QString::fromUtf16(Namespaces) + u'>' + content + u"</w:"_s + root + u'>')
        .toUtf8();
}

} // namespace

QString Paragraph(const QStringList &runs)
{
    QString xml = u"<w:p>"_s;
    for (const QString &run : runs) {
        // The tab must be the whole run. A tab within longer text is written as a plain character
        // inside w:t, not as a w:tab element.
        if (run == u"\t") {
            xml += u"<w:r><w:tab/></w:r>"_s;
            continue;
        }
        const bool bold = run.startsWith(u'*');
        // Without xml:space="preserve" Word drops spaces at the ends of a run, and text split
        // across runs would lose them. "*粗" becomes a bold run holding just "粗".
        xml += u"<w:r>"_s + (bold ? u"<w:rPr><w:b/></w:rPr>"_s : QString())
            + u"<w:t xml:space=\"preserve\">"_s + Escaped(bold ? run.mid(1) : run)
            + u"</w:t></w:r>"_s;
    }
    return xml + u"</w:p>"_s;
}

void WriteZip(const QString &path, const ZipPackage::Entries &entries)
{
    // Removed first so that entries of an earlier file at this path cannot survive in the new one.
    QFile::remove(path);
    // A failure leaves only this function: the test is marked as failed, but the caller still goes
    // on.
    ASSERT_TRUE(ZipPackage::Write(path, entries));
}

void Write(const QString &path, const Package &package)
{
    QString types
        = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          u"<Default Extension=\"rels\" "
          u"ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          u"<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          u"<Override PartName=\"/word/document.xml\" "
          u"ContentType=\"application/"
          u"vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          u"<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"_s;
    QString relations
        = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          u"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"_s;
    // A copy, because the default footer and header are put in front of it. The footer goes first,
    // so the order ends up header1, footer1, then the margins passed in.
    QList<Margin> margins = package.margins;
    if (!package.footer.isEmpty())
        margins.prepend({u"footer1.xml"_s, u"default"_s, 0, package.footer});
    if (!package.header.isEmpty())
        margins.prepend({u"header1.xml"_s, u"default"_s, 0, package.header});
    // Each margin's section indexes references, so it must lie between 0 and the number of later
    // sections: with two of those there are three sections, 0 to 2.
    const qsizetype sections = package.laterSections.size() + 1;
    QStringList references(sections);
    ZipPackage::Entries parts;
    for (const Margin &m : std::as_const(margins)) {
        // A file name that does not start with "header" is treated as a footer.
        const bool header = m.file.startsWith(u"header"_s);
        const QString kind = header ? u"header"_s : u"footer"_s;
        // "header2.xml" gives "rId_header2", which cannot clash with the "rId1" of the styles.
        // File names must differ before the first dot, or two relationships would share an id.
        const QString id = u"rId_"_s + m.file.section(u'.', 0, 0);
        types
            += u"<Override PartName=\"/word/%1\" ContentType=\"application/"
               u"vnd.openxmlformats-officedocument.wordprocessingml.%2+xml\"/>"_s.arg(m.file, kind);
        relations
            += u"<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/"
               u"officeDocument/2006/relationships/%2\" Target=\"%3\"/>"_s.arg(id, kind, m.file);
        references[m.section]
            += u"<w:%1Reference w:type=\"%2\" r:id=\"%3\"/>"_s.arg(kind, m.type, id);
        parts.append({u"word/"_s + m.file, Part(header ? u"hdr"_s : u"ftr"_s, m.paragraphs)});
    }
    types += u"</Types>"_s;
    relations += u"</Relationships>"_s;
    // The order of the elements follows the schema: references, page size, margins, then titlePg.
    // It is titlePg that makes Word use the section's "first" header and footer.
    auto section = [&](int s) -> QString {
        return u"<w:sectPr>"_s + references[s]
            + u"<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
              u"<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
              u"w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"_s
            + (package.titlePages.contains(s) ? u"<w:titlePg/>"_s : QString()) + u"</w:sectPr>"_s;
    };
    // Each section but the last ends with a paragraph holding its properties.
    QString body = package.body;
    // With two later sections this writes the body, properties 0, later text 0, properties 1,
    // later text 1. The paragraphs that hold the properties have no text and show up as empty
    // strings in ParagraphTexts.
    for (int s = 1; s < sections; ++s)
        body += u"<w:p><w:pPr>"_s + section(s - 1) + u"</w:pPr></w:p>"_s
            + package.laterSections.at(s - 1);
    // The last section's properties stand directly in w:body, as its final child and outside any
    // paragraph.
    body += section(int(sections - 1));
    ZipPackage::Entries entries {
        {u"[Content_Types].xml"_s, types.toUtf8()},
        {u"_rels/.rels"_s,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"word/document.xml\"/>"
            "</Relationships>"},
        {u"word/_rels/document.xml.rels"_s, relations.toUtf8()},
        {u"word/document.xml"_s, Part(u"document"_s, u"<w:body>"_s + body + u"</w:body>"_s)},
        {u"word/styles.xml"_s,
            Part(u"styles"_s,
                u"<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"WenQuanYi Micro Hei\" "
                u"w:eastAsia=\"WenQuanYi Micro Hei\" w:hAnsi=\"WenQuanYi Micro Hei\"/>"
                u"<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                u"<!-- #合同编号# in a comment of a part that is never merged -->"_s)},
    };
    entries += parts;
    WriteZip(path, entries);
}

QStringList EntryNames(const QString &path)
{
    // A file that cannot be opened gives an empty list, the same as a package without entries.
    // Names come in the order of the archive, so comparing two lists compares their order too.
    QStringList names;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return names;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0)
            == UNZ_OK)
            names.append(QString::fromUtf8(name));
    }
    unzClose(zip);
    return names;
}

QByteArray Entry(const QString &path, const QString &name)
{
    return ZipPackage::Read(path, name);
}

QStringList ParagraphTexts(const QByteArray &xml)
{
    // Malformed input ends the loop early, and the paragraphs read so far are returned. Call
    // ParsesAsXml when that difference matters.
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.qualifiedName() == u"w:p") {
                // Only an outermost paragraph starts a new string. The text of a paragraph nested
                // inside another, as in a text box, is added to the outer one.
                if (depth++ == 0)
                    paragraphs.append(QString());
            } else if (depth > 0 && reader.qualifiedName() == u"w:t") {
                // This reads past the closing w:t, so the loop does not see that end tag.
                paragraphs.last() += reader.readElementText();
            } else if (depth > 0 && reader.qualifiedName() == u"w:tab") {
                paragraphs.last() += u'\t';
            } else if (depth > 0 && reader.qualifiedName() == u"w:br") {
                paragraphs.last() += u'\n';
            }
        } else if (reader.isEndElement() && reader.qualifiedName() == u"w:p") {
            --depth;
        }
    }
    return paragraphs;
}

bool ParsesAsXml(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    // atEnd is also true after an error, so only hasError tells a complete document from a broken
    // or truncated one.
    return !reader.hasError();
}

} // namespace DocxFixture
