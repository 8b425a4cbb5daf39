#include "platform/office/XlsxReader.h"

#include "platform/office/ZipPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// One part of the workbook, within the reader's limits.
PartRead ReadPart(const Zip &zip, const QString &name, const Limits &limits, QByteArray *bytes)
{
    return ZipPart::ReadPart(
        zip, name, limits.maxPartBytes, bytes, {limits.maxRatio, limits.ratioFloorBytes});
}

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

QStringView Attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name && a.prefix().isEmpty())
            return a.value();
    }
    return {};
}

QStringView Attribute(const QXmlStreamReader &xml, QStringView name)
{
    return Attribute(xml.attributes(), name);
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
    QString styles;
    bool date1904 = false;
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

bool IsTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// Finds the first (or the active) sheet of the workbook, the shared strings
// and the styles through the workbook's relationships; a package without them
// falls back to the names every writer uses.
QString LocateParts(const Zip &zip, const Limits &limits, bool active, SheetParts *parts)
{
    QByteArray bytes;
    const PartRead workbook = ReadPart(zip, u"xl/workbook.xml"_s, limits, &bytes);
    if (workbook == PartRead::Missing)
        return NotAWorkbook();
    if (workbook != PartRead::Ok)
        return ErrorOf(workbook);

    QStringList sheetIds;
    qsizetype activeTab = 0;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                }
                sheetIds.append(id);
                if (!active)
                    break;
            } else if (xml.name() == u"workbookView" && active) {
                bool ok = false;
                const qsizetype tab = Attribute(xml, u"activeTab").toLongLong(&ok);
                if (ok && tab >= 0)
                    activeTab = tab;
            } else if (xml.name() == u"workbookPr") {
                parts->date1904 = IsTrue(Attribute(xml, u"date1904"));
            }
        }
        if (xml.hasError())
            return Damaged();
    }
    if (sheetIds.isEmpty())
        return u"工作簿中没有工作表。"_s;
    // A tab beyond the sheets (a hand-edited file) falls back to the first.
    const QString sheetId = sheetIds.value(activeTab < sheetIds.size() ? activeTab : 0);

    parts->sheet = activeTab > 0 && activeTab < sheetIds.size()
        ? u"xl/worksheets/sheet%1.xml"_s.arg(activeTab + 1)
        : u"xl/worksheets/sheet1.xml"_s;
    parts->sharedStrings = u"xl/sharedStrings.xml"_s;
    parts->styles = u"xl/styles.xml"_s;
    const PartRead rels = ReadPart(zip, u"xl/_rels/workbook.xml.rels"_s, limits, &bytes);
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
        if (!sheetId.isEmpty() && Attribute(xml, u"Id") == sheetId)
            parts->sheet = name;
        else if (Attribute(xml, u"Type").endsWith(u"/sharedStrings"))
            parts->sharedStrings = name;
        else if (Attribute(xml, u"Type").endsWith(u"/styles"))
            parts->styles = name;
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
    CellType type;
};

// Whether a number format code shows a date or a time: any of the date and
// time letters outside quoted text, escaped characters and [...] sections
// (colours, conditions, locales).
bool IsDateFormatCode(QStringView code)
{
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t ch = code[i].unicode();
        if (quoted) {
            quoted = ch != u'"';
            continue;
        }
        if (bracket > 0) {
            if (ch == u']')
                --bracket;
            continue;
        }
        switch (ch) {
        case u'"':
            quoted = true;
            break;
        case u'[':
            ++bracket;
            break;
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is literal (or padding)
            break;
        case u'd':
        case u'D':
        case u'm':
        case u'M':
        case u'y':
        case u'Y':
        case u'h':
        case u'H':
        case u's':
        case u'S':
        case u'e':
            return true;
        default:
            break;
        }
    }
    return false;
}

// The built-in number formats that show dates and times (the CJK ones included).
bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

// For each cell style (the "s" of a cell), whether it shows a date.
bool ReadDateStyles(const QByteArray &bytes, std::vector<bool> *dateStyles)
{
    QHash<int, bool> custom;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"numFmt") {
                bool ok = false;
                const int id = Attribute(xml, u"numFmtId").toInt(&ok);
                if (ok)
                    custom.insert(id, IsDateFormatCode(Attribute(xml, u"formatCode")));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                bool ok = false;
                const int id = Attribute(xml, u"numFmtId").toInt(&ok);
                const bool date
                    = ok && custom.contains(id) ? custom.value(id) : ok && IsBuiltInDateFormat(id);
                dateStyles->push_back(date);
                if (dateStyles->size() > 100'000)
                    return false;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"cellXfs")
                inCellXfs = false;
        }
    }
    return !xml.hasError();
}

// A date serial number as text, or empty when it is no day of the calendar.
QString SerialDateText(const QString &value, bool date1904)
{
    bool ok = false;
    const double serial = value.trimmed().toDouble(&ok);
    if (!ok || !(serial >= 0) || serial >= 2958466)
        return {};
    qint64 days = qint64(serial);
    qint64 seconds = qRound64((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serial 60 is the 29 February 1900 the format counts but the calendar
        // never had; the days before it are one later than the plain count.
        if (days == 60)
            return {};
        date = QDate(1899, 12, 30).addDays(days < 60 ? days + 1 : days);
    }
    if (seconds == 0)
        return date.toString(u"yyyy-MM-dd"_s);
    return QDateTime(date, QTime(0, 0).addSecs(seconds)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

struct CellContext {
    const QStringList &shared;
    const std::vector<bool> &dateStyles;
    bool date1904;
};

QString CellText(QStringView type, QStringView style, const QString &value, bool hasValue,
    const CellContext &context, CellType *cellType, bool *ok)
{
    *ok = true;
    *cellType = CellType::Empty;
    if (!hasValue)
        return {};
    if (type == u"s") {
        bool isIndex = false;
        const qsizetype index = value.trimmed().toLongLong(&isIndex);
        if (!isIndex || index < 0 || index >= context.shared.size()) {
            *ok = false;
            return {};
        }
        *cellType = CellType::Text;
        return context.shared.at(index);
    }
    if (type == u"b") {
        *cellType = CellType::Boolean;
        return value.trimmed() == u"1" ? u"TRUE"_s : u"FALSE"_s;
    }
    if (type == u"str" || type == u"inlineStr") {
        *cellType = CellType::Text;
        return Unescape(value);
    }
    if (type == u"e") {
        *cellType = CellType::Error;
        return value;
    }
    if (type == u"d") {
        *cellType = CellType::Date;
        return value.left(10);
    }
    *cellType = CellType::Number;
    if (!style.isEmpty()) {
        bool isIndex = false;
        const qsizetype index = style.toLongLong(&isIndex);
        if (isIndex && index >= 0 && size_t(index) < context.dateStyles.size()
            && context.dateStyles[size_t(index)]) {
            const QString date = SerialDateText(value, context.date1904);
            if (!date.isEmpty()) {
                *cellType = CellType::Date;
                return date;
            }
        }
    }
    return value;
}

// Reads the cells of sheetData; cells without a reference follow the one
// before them, rows without a number follow the row before.
QString ReadCells(
    const QByteArray &bytes, const CellContext &context, int maxColumns, std::vector<Cell> *cells)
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
        // One copy of the attributes for the three looked up.
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView ref = Attribute(attributes, u"r");
        int cellRow = row;
        if (ref.isEmpty()) {
            if (++col >= MaxSheetCols)
                return Damaged();
        } else if (!ParseCellRef(ref, &cellRow, &col)) {
            return Damaged();
        }
        const QString type = Attribute(attributes, u"t").toString();
        const QString style = Attribute(attributes, u"s").toString();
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
        if (maxColumns > 0 && col >= maxColumns)
            continue;
        bool ok = true;
        CellType cellType = CellType::Text;
        QString text
            = inlineText ? value : CellText(type, style, value, hasValue, context, &cellType, &ok);
        if (!ok)
            return Damaged();
        if (!text.isEmpty())
            cells->push_back({cellRow, col, std::move(text), cellType});
    }
    return xml.hasError() ? Damaged() : QString();
}

Sheet ReadSheet(const QString &path, const Limits &limits, bool active)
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
    result.error = LocateParts(zip, limits, active, &parts);
    if (!result.ok())
        return result;

    // A part that may be missing: the error text when it is there but unreadable.
    QByteArray bytes;
    auto readOptional = [&](const QString &name, const auto &parse) -> QString {
        const PartRead read = ReadPart(zip, name, limits, &bytes);
        if (read == PartRead::Missing)
            return {};
        if (read != PartRead::Ok)
            return ErrorOf(read);
        return parse(bytes) ? QString() : Damaged();
    };

    QStringList shared;
    result.error = readOptional(
        parts.sharedStrings, [&](const QByteArray &b) { return ReadSharedStrings(b, &shared); });
    std::vector<bool> dateStyles;
    if (result.ok() && active) {
        result.error = readOptional(
            parts.styles, [&](const QByteArray &b) { return ReadDateStyles(b, &dateStyles); });
    }
    if (!result.ok())
        return result;

    const PartRead read = ReadPart(zip, parts.sheet, limits, &bytes);
    if (read != PartRead::Ok) {
        result.error = ErrorOf(read);
        return result;
    }
    std::vector<Cell> cells;
    const CellContext context {shared, dateStyles, parts.date1904};
    result.error = ReadCells(bytes, context, limits.maxColumns, &cells);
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
    if (active) {
        result.types.resize(rows);
        for (QByteArray &r : result.types)
            r.fill(char(CellType::Empty), cols);
    }
    for (Cell &cell : cells) {
        result.rows[cell.row][cell.col] = std::move(cell.text);
        if (active)
            result.types[cell.row][cell.col] = char(cell.type);
    }
    return result;
}

} // namespace

Sheet ReadFirstSheet(const QString &path, const Limits &limits)
{
    return ReadSheet(path, limits, false);
}

Sheet ReadActiveSheet(const QString &path, const Limits &limits)
{
    return ReadSheet(path, limits, true);
}

} // namespace XlsxReader
