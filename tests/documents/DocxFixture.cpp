#include "tests/documents/DocxFixture.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace DocxFixture {
namespace {

constexpr auto Namespaces
    = u"xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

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
        if (run == u"\t") {
            xml += u"<w:r><w:tab/></w:r>"_s;
            continue;
        }
        const bool bold = run.startsWith(u'*');
        xml += u"<w:r>"_s + (bold ? u"<w:rPr><w:b/></w:rPr>"_s : QString())
            + u"<w:t xml:space=\"preserve\">"_s + Escaped(bold ? run.mid(1) : run)
            + u"</w:t></w:r>"_s;
    }
    return xml + u"</w:p>"_s;
}

void WriteZip(const QString &path, const ZipPackage::Entries &entries)
{
    QFile::remove(path);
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
    QString references;
    ZipPackage::Entries parts;
    const struct {
        const QString &paragraphs;
        const char16_t *part;
        const char16_t *root;
    } margins[] = {{package.header, u"header", u"hdr"}, {package.footer, u"footer", u"ftr"}};
    for (const auto &[paragraphs, part, root] : margins) {
        if (paragraphs.isEmpty())
            continue;
        const QString name = QString::fromUtf16(part);
        const QString id = u"rId"_s + name;
        const QString file = name + u"1.xml"_s;
        types += u"<Override PartName=\"/word/%1\" ContentType=\"application/"
                 u"vnd.openxmlformats-officedocument.wordprocessingml.%2+xml\"/>"_s.arg(file, name);
        relations
            += u"<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/"
               u"officeDocument/2006/relationships/%2\" Target=\"%3\"/>"_s.arg(id, name, file);
        references += u"<w:%1Reference w:type=\"default\" r:id=\"%2\"/>"_s.arg(name, id);
        parts.append({u"word/"_s + file, Part(QString::fromUtf16(root), paragraphs)});
    }
    types += u"</Types>"_s;
    relations += u"</Relationships>"_s;
    const QString section = u"<w:sectPr>"_s + references
        + u"<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
          u"<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
          u"w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>"_s;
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
        {u"word/document.xml"_s,
            Part(u"document"_s, u"<w:body>"_s + package.body + section + u"</w:body>"_s)},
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
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.qualifiedName() == u"w:p") {
                if (depth++ == 0)
                    paragraphs.append(QString());
            } else if (depth > 0 && reader.qualifiedName() == u"w:t") {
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
    return !reader.hasError();
}

} // namespace DocxFixture
