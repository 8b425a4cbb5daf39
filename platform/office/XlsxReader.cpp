#include "platform/office/XlsxReader.h"

#include "platform/office/ZipPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace XlsxReader {
namespace {

// The sheet size limits of the file format itself.
constexpr int MaxSheetRows = 1'048'576;
constexpr int MaxSheetCols = 16'384;

QString NotAWorkbook()
{
    return u"所选文件不是 Excel 工作簿(.xlsx)。"_s;
}
QString Damaged()
{
    return u"工作簿已损坏，无法读取。"_s;
}
QString TooLarge()
{
    return u"工作簿太大，无法读取。"_s;
}

using Zip = ZipPart::Package;
using PartRead = ZipPart::Read;
using ZipPart::ReadPart;

QString ErrorOf(PartRead result)
{
    switch (result) {
    case PartRead::Ok:
        return {};
    case PartRead::TooLarge:
        return TooLarge();
    case PartRead::Missing:
    case PartRead::Damaged:
        break;
    }
    return Damaged();
}

int HexDigit(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    return -1;
}

// Texts that the format cannot hold literally (control characters) are
// written as _xHHHH_; a literal "_x" sequence is itself escaped as _x005F_.
QString Unescape(const QString &text)
{
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x'
            && text.at(i + 6) == u'_') {
            char16_t code = 0;
            qsizetype k = i + 2;
            for (; k < i + 6; ++k) {
                const int digit = HexDigit(text.at(k).unicode());
                if (digit < 0)
                    break;
                code = char16_t(code * 16 + digit);
            }
            if (k == i + 6) {
                out += QChar(code);
                i += 7;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

// The text of a shared or inline string: every run's text, without the
// phonetic guide runs.
QString ReadRichText(QXmlStreamReader &xml)
{
    QString text;
    int phonetic = 0;
    const QString end = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        } else if (xml.atEnd()) {
            break;
        }
    }
    return Unescape(text);
}

QStringView Attribute(const QXmlStreamReader &xml, QStringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == name && a.prefix().isEmpty())
            return a.value();
    }
    return {};
}

bool ReadSharedStrings(const QByteArray &bytes, QStringList *strings)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings->append(ReadRichText(xml));
    }
    return !xml.hasError();
}

struct SheetParts {
    QString sheet;
    QString sharedStrings;
};

// A relationship target, relative to the workbook's folder or absolute in the
// package, as an entry name; empty when it leaves the package.
QString PartName(QStringView target)
{
    QString name = target.startsWith(u'/') ? target.mid(1).toString() : u"xl/"_s + target;
    name = QDir::cleanPath(name);
    if (name.isEmpty() || name == u".." || name.startsWith(u"../") || name.startsWith(u'/'))
        return {};
    return name;
}

// Finds the first sheet of the workbook and the shared strings through the
// workbook's relationships; a package without them falls back to the names
// every writer uses.
QString LocateParts(const Zip &zip, const Limits &limits, SheetParts *parts)
{
    QByteArray bytes;
    const PartRead workbook = ReadPart(zip, u"xl/workbook.xml"_s, limits.maxPartBytes, &bytes);
    if (workbook == PartRead::Missing)
        return NotAWorkbook();
    if (workbook != PartRead::Ok)
        return ErrorOf(workbook);

    QString firstSheetId;
    bool anySheet = false;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd() && !anySheet) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                anySheet = true;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        firstSheetId = a.value().toString();
                }
            }
        }
        if (xml.hasError())
            return Damaged();
    }
    if (!anySheet)
        return u"工作簿中没有工作表。"_s;

    parts->sheet = u"xl/worksheets/sheet1.xml"_s;
    parts->sharedStrings = u"xl/sharedStrings.xml"_s;
    const PartRead rels
        = ReadPart(zip, u"xl/_rels/workbook.xml.rels"_s, limits.maxPartBytes, &bytes);
    if (rels == PartRead::Missing)
        return {};
    if (rels != PartRead::Ok)
        return ErrorOf(rels);
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        if (Attribute(xml, u"TargetMode") == u"External")
            continue;
        const QString name = PartName(Attribute(xml, u"Target"));
        if (!firstSheetId.isEmpty() && Attribute(xml, u"Id") == firstSheetId)
            parts->sheet = name;
        else if (Attribute(xml, u"Type").endsWith(u"/sharedStrings"))
            parts->sharedStrings = name;
    }
    if (xml.hasError() || parts->sheet.isEmpty())
        return Damaged();
    return {};
}

// "C7" -> column 2, row 6; false for anything else or beyond the sheet.
bool ParseCellRef(QStringView ref, int *row, int *col)
{
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && i < 3 && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || c > MaxSheetCols)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > MaxSheetRows || !ref[i].isDigit())
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

struct Cell {
    int row;
    int col;
    QString text;
};

QString CellText(
    QStringView type, const QString &value, bool hasValue, const QStringList &shared, bool *ok)
{
    *ok = true;
    if (!hasValue)
        return {};
    if (type == u"s") {
        bool isIndex = false;
        const qsizetype index = value.trimmed().toLongLong(&isIndex);
        if (!isIndex || index < 0 || index >= shared.size()) {
            *ok = false;
            return {};
        }
        return shared.at(index);
    }
    if (type == u"b")
        return value.trimmed() == u"1" ? u"TRUE"_s : u"FALSE"_s;
    if (type == u"str" || type == u"inlineStr")
        return Unescape(value);
    return value;
}

// Reads the cells of sheetData; cells without a reference follow the one
// before them, rows without a number follow the row before.
QString ReadCells(const QByteArray &bytes, const QStringList &shared, std::vector<Cell> *cells)
{
    QXmlStreamReader xml(bytes);
    int row = -1;
    int col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QStringView r = Attribute(xml, u"r");
            if (r.isEmpty()) {
                if (++row >= MaxSheetRows)
                    return Damaged();
            } else {
                bool ok = false;
                row = r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= MaxSheetRows)
                    return Damaged();
            }
            col = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        if (row < 0)
            return Damaged();
        const QStringView ref = Attribute(xml, u"r");
        int cellRow = row;
        if (ref.isEmpty()) {
            if (++col >= MaxSheetCols)
                return Damaged();
        } else if (!ParseCellRef(ref, &cellRow, &col)) {
            return Damaged();
        }
        const QString type = Attribute(xml, u"t").toString();
        QString value;
        bool hasValue = false;
        bool inlineText = false;
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = ReadRichText(xml);
                hasValue = inlineText = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        bool ok = true;
        QString text = inlineText ? value : CellText(type, value, hasValue, shared, &ok);
        if (!ok)
            return Damaged();
        if (!text.isEmpty())
            cells->push_back({cellRow, col, std::move(text)});
    }
    return xml.hasError() ? Damaged() : QString();
}

} // namespace

Sheet ReadFirstSheet(const QString &path, const Limits &limits)
{
    Sheet result;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        result.error = u"无法打开文件。"_s;
        return result;
    }
    const Zip zip = ZipPart::Open(path);
    if (!zip) {
        result.error = NotAWorkbook();
        return result;
    }

    SheetParts parts;
    result.error = LocateParts(zip, limits, &parts);
    if (!result.ok())
        return result;

    QStringList shared;
    QByteArray bytes;
    PartRead read = ReadPart(zip, parts.sharedStrings, limits.maxPartBytes, &bytes);
    if (read == PartRead::Ok) {
        if (!ReadSharedStrings(bytes, &shared)) {
            result.error = Damaged();
            return result;
        }
    } else if (read != PartRead::Missing) {
        result.error = ErrorOf(read);
        return result;
    }

    read = ReadPart(zip, parts.sheet, limits.maxPartBytes, &bytes);
    if (read != PartRead::Ok) {
        result.error = ErrorOf(read);
        return result;
    }
    std::vector<Cell> cells;
    result.error = ReadCells(bytes, shared, &cells);
    if (!result.ok())
        return result;
    bytes.clear();
    shared.clear();

    int rows = 0;
    int cols = 0;
    for (const Cell &cell : cells) {
        rows = std::max(rows, cell.row + 1);
        cols = std::max(cols, cell.col + 1);
    }
    if (qint64(rows) * cols > limits.maxCells) {
        result.error = TooLarge();
        return result;
    }
    result.rows.resize(rows);
    for (QStringList &r : result.rows)
        r.resize(cols);
    for (Cell &cell : cells)
        result.rows[cell.row][cell.col] = std::move(cell.text);
    return result;
}

} // namespace XlsxReader
