#include "platform/office/XlsxReader.h"

#include "platform/office/ZipPart.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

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

// How a part's reading ended.
struct Parsed {
    PartRead read = PartRead::Ok;
    // Set by a token handler that stopped the reading with an error of its own.
    QString error;

    QString message() const { return error.isEmpty() ? ErrorOf(read) : error; }
};

// Reads one part with the XML reader, unpacking it piece by piece. onToken
// sees each token and returns false to stop early (setting *error when it
// refuses the part). A part read to its end has its checksum tested.
template <class OnToken>
Parsed ParsePart(const Zip &zip, const QString &name, const Limits &limits, OnToken &&onToken)
{
    Parsed parsed;
    ZipPart::PartStream stream(
        zip, name, limits.maxPartBytes, {limits.maxRatio, limits.ratioFloorBytes});
    if (stream.status() != PartRead::Ok) {
        parsed.read = stream.status();
        return parsed;
    }
    QXmlStreamReader xml;
    int depth = 0;
    bool rootClosed = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                parsed.read = PartRead::Damaged;
                return parsed;
            }
            const QByteArray piece = stream.next();
            if (piece.isEmpty()) {
                // Either the whole document has been read, or the part ended
                // inside it or could not be unpacked further.
                parsed.read = stream.status() == PartRead::Ok && !rootClosed ? PartRead::Damaged
                                                                             : stream.status();
                return parsed;
            }
            xml.addData(piece);
            continue;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            rootClosed = true;
        }
        if (!onToken(xml, &parsed.error)) {
            if (!parsed.error.isEmpty())
                parsed.read = PartRead::Damaged;
            return parsed;
        }
    }
    // Whatever follows the document still counts towards the checksum.
    while (!stream.atEnd())
        stream.next();
    parsed.read = stream.status();
    return parsed;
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

struct SheetParts {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

// Finds the first (or the active) sheet of the workbook, the shared strings
// and the styles through the workbook's relationships; a package without them
// falls back to the names every writer uses.
QString LocateParts(const Zip &zip, const Limits &limits, bool active, SheetParts *parts)
{
    QStringList sheetIds;
    qsizetype activeTab = 0;
    const Parsed workbook
        = ParsePart(zip, u"xl/workbook.xml"_s, limits, [&](QXmlStreamReader &xml, QString *) {
              if (!xml.isStartElement())
                  return true;
              if (xml.name() == u"sheet") {
                  QString id;
                  for (const QXmlStreamAttribute &a : xml.attributes()) {
                      if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                          id = a.value().toString();
                  }
                  sheetIds.append(id);
                  return active;
              }
              if (xml.name() == u"workbookView" && active) {
                  bool ok = false;
                  const qsizetype tab = Attribute(xml, u"activeTab").toLongLong(&ok);
                  if (ok && tab >= 0)
                      activeTab = tab;
              } else if (xml.name() == u"workbookPr") {
                  parts->date1904 = IsTrue(Attribute(xml, u"date1904"));
              }
              return true;
          });
    if (workbook.read == PartRead::Missing)
        return NotAWorkbook();
    if (workbook.read != PartRead::Ok)
        return workbook.message();
    if (sheetIds.isEmpty())
        return u"工作簿中没有工作表。"_s;
    // A tab beyond the sheets (a hand-edited file) falls back to the first.
    const QString sheetId = sheetIds.value(activeTab < sheetIds.size() ? activeTab : 0);

    parts->sheet = activeTab > 0 && activeTab < sheetIds.size()
        ? u"xl/worksheets/sheet%1.xml"_s.arg(activeTab + 1)
        : u"xl/worksheets/sheet1.xml"_s;
    parts->sharedStrings = u"xl/sharedStrings.xml"_s;
    parts->styles = u"xl/styles.xml"_s;
    const Parsed rels = ParsePart(
        zip, u"xl/_rels/workbook.xml.rels"_s, limits, [&](QXmlStreamReader &xml, QString *) {
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                return true;
            if (Attribute(xml, u"TargetMode") == u"External")
                return true;
            const QString name = PartName(Attribute(xml, u"Target"));
            if (!sheetId.isEmpty() && Attribute(xml, u"Id") == sheetId)
                parts->sheet = name;
            else if (Attribute(xml, u"Type").endsWith(u"/sharedStrings"))
                parts->sharedStrings = name;
            else if (Attribute(xml, u"Type").endsWith(u"/styles"))
                parts->styles = name;
            return true;
        });
    if (rels.read == PartRead::Missing)
        return {};
    if (rels.read != PartRead::Ok)
        return rels.message();
    if (parts->sheet.isEmpty())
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

// The built-in number formats that show dates and times (the CJK ones included).
bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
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

// For each cell style (the "s" of a cell), whether it shows a date.
Parsed ReadDateStyles(
    const Zip &zip, const QString &name, const Limits &limits, std::vector<bool> *dateStyles)
{
    QHash<int, bool> custom;
    bool inCellXfs = false;
    return ParsePart(zip, name, limits, [&](QXmlStreamReader &xml, QString *error) {
        if (xml.isStartElement()) {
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
                if (dateStyles->size() > 100'000) {
                    *error = Damaged();
                    return false;
                }
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
        return true;
    });
}

// The shared strings, each kept once in the table; refs[i] is string i.
Parsed ReadSharedStrings(const Zip &zip, const QString &name, const Limits &limits,
    CellTable *table, std::vector<quint32> *refs)
{
    QString text;
    bool inItem = false;
    bool inText = false;
    int phonetic = 0;
    return ParsePart(zip, name, limits, [&](QXmlStreamReader &xml, QString *error) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"si") {
                inItem = true;
                phonetic = 0;
                text.clear();
            } else if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t") {
                // The phonetic guide runs are not part of the text.
                inText = inItem && phonetic == 0;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"t") {
                inText = false;
            } else if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == u"si") {
                inItem = false;
                refs->push_back(table->addText(Unescape(text)));
                if (table->bytes() > limits.maxTableBytes) {
                    *error = TooLarge();
                    return false;
                }
            }
            break;
        default:
            break;
        }
        return true;
    });
}

struct CellContext {
    const std::vector<quint32> &shared;
    const std::vector<bool> &dateStyles;
    bool date1904;
};

// One cell of the sheet as it is read.
struct PendingCell {
    int col = -1;
    QString type;
    QString style;
    QString value;
    bool hasValue = false;
    bool inValue = false;
    bool inlineText = false;
    bool inText = false;
    int phonetic = 0;
};

// Adds the cell to the table; false when the file is damaged.
bool StoreCell(const PendingCell &cell, int row, const CellContext &context, CellTable *table)
{
    if (!cell.hasValue)
        return true;
    auto add = [&](const QString &text, CellType type) {
        if (!text.isEmpty())
            table->addCell(row, cell.col, table->addText(text), type);
    };
    if (cell.inlineText) {
        add(Unescape(cell.value), CellType::Text);
        return true;
    }
    const QString &type = cell.type;
    const QString &value = cell.value;
    if (type == u"s") {
        bool isIndex = false;
        const qsizetype index = value.trimmed().toLongLong(&isIndex);
        if (!isIndex || index < 0 || size_t(index) >= context.shared.size())
            return false;
        const quint32 text = context.shared[size_t(index)];
        if (!table->isEmptyText(text))
            table->addCell(row, cell.col, text, CellType::Text);
        return true;
    }
    if (type == u"b") {
        add(value.trimmed() == u"1" ? u"TRUE"_s : u"FALSE"_s, CellType::Boolean);
    } else if (type == u"str" || type == u"inlineStr") {
        add(Unescape(value), CellType::Text);
    } else if (type == u"e") {
        add(value, CellType::Error);
    } else if (type == u"d") {
        add(value.left(10), CellType::Date);
    } else {
        if (!cell.style.isEmpty()) {
            bool isIndex = false;
            const qsizetype index = cell.style.toLongLong(&isIndex);
            if (isIndex && index >= 0 && size_t(index) < context.dateStyles.size()
                && context.dateStyles[size_t(index)]) {
                const QString date = SerialDateText(value, context.date1904);
                if (!date.isEmpty()) {
                    add(date, CellType::Date);
                    return true;
                }
            }
        }
        add(value, CellType::Number);
    }
    return true;
}

// Reads the cells of sheetData, testing the limits as they come. Cells
// without a reference follow the one before them, rows without a number
// follow the row before.
Parsed ReadCells(const Zip &zip, const QString &name, const Limits &limits,
    const CellContext &context, CellTable *table)
{
    int row = -1;
    int col = -1;
    qint64 cells = 0;
    // With data rows: the row that must hold the next data row.
    int nextDataRow = 1;
    PendingCell cell;
    bool inCell = false;

    // The end of a row: false when the data ended or a limit was passed.
    auto endRow = [&](QString *error) {
        if (limits.maxDataRows <= 0 || row != nextDataRow)
            return true;
        if (table->isEmpty(row, 0))
            return false;
        if (++nextDataRow - 1 > limits.maxDataRows) {
            *error = TooLarge();
            return false;
        }
        return true;
    };

    return ParsePart(zip, name, limits, [&](QXmlStreamReader &xml, QString *error) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QStringView element = xml.name();
            if (element == u"c") {
                if (row < 0) {
                    *error = Damaged();
                    return false;
                }
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView ref = Attribute(attributes, u"r");
                // The row element places the cell; the reference's row is only checked.
                int refRow = row;
                if (ref.isEmpty()) {
                    if (++col >= MaxSheetCols) {
                        *error = Damaged();
                        return false;
                    }
                } else if (!ParseCellRef(ref, &refRow, &col)) {
                    *error = Damaged();
                    return false;
                }
                cell = {};
                cell.col = col;
                cell.type = Attribute(attributes, u"t").toString();
                cell.style = Attribute(attributes, u"s").toString();
                inCell = true;
            } else if (!inCell) {
                if (element == u"row") {
                    const QStringView r = Attribute(xml, u"r");
                    int next = row + 1;
                    if (!r.isEmpty()) {
                        bool ok = false;
                        next = r.toInt(&ok) - 1;
                        if (!ok)
                            next = -1;
                    }
                    // Rows come in ascending order in every workbook a
                    // spreadsheet program writes.
                    if (next <= row || next >= MaxSheetRows) {
                        *error = Damaged();
                        return false;
                    }
                    // A row skipped over is an empty one: the data ended there.
                    if (limits.maxDataRows > 0 && next > nextDataRow)
                        return false;
                    row = next;
                    col = -1;
                }
            } else if (element == u"v") {
                cell.inValue = true;
                cell.hasValue = true;
                cell.value.clear();
            } else if (element == u"is") {
                cell.inlineText = true;
                cell.hasValue = true;
                cell.value.clear();
            } else if (element == u"rPh") {
                ++cell.phonetic;
            } else if (element == u"t") {
                cell.inText = cell.inlineText && cell.phonetic == 0;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inCell && (cell.inValue || cell.inText))
                cell.value += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView element = xml.name();
            if (element == u"c" && inCell) {
                inCell = false;
                if (limits.maxColumns > 0 && cell.col >= limits.maxColumns)
                    break;
                if (!StoreCell(cell, row, context, table)) {
                    *error = Damaged();
                    return false;
                }
                if (++cells > limits.maxCells || table->bytes() > limits.maxTableBytes) {
                    *error = TooLarge();
                    return false;
                }
            } else if (element == u"v") {
                cell.inValue = false;
            } else if (element == u"t") {
                cell.inText = false;
            } else if (element == u"rPh") {
                --cell.phonetic;
            } else if (element == u"row" && !inCell) {
                if (!endRow(error))
                    return false;
            }
            break;
        }
        default:
            break;
        }
        return true;
    });
}

CellTable ReadSheet(const QString &path, const Limits &limits, bool active)
{
    CellTable table;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        table.error = u"无法打开文件。"_s;
        return table;
    }
    const Zip zip = ZipPart::Open(path);
    if (!zip) {
        table.error = NotAWorkbook();
        return table;
    }

    SheetParts parts;
    table.error = LocateParts(zip, limits, active, &parts);
    if (!table.ok())
        return table;

    // The shared strings and the styles may be missing, not unreadable.
    auto optional = [](const Parsed &parsed) {
        return parsed.read == PartRead::Missing ? QString() : parsed.message();
    };
    std::vector<quint32> shared;
    table.error = optional(ReadSharedStrings(zip, parts.sharedStrings, limits, &table, &shared));
    std::vector<bool> dateStyles;
    if (table.ok() && active)
        table.error = optional(ReadDateStyles(zip, parts.styles, limits, &dateStyles));
    if (table.ok()) {
        const CellContext context {shared, dateStyles, parts.date1904};
        table.error = ReadCells(zip, parts.sheet, limits, context, &table).message();
    }
    if (!table.ok()) {
        const QString error = table.error;
        table.clear();
        table.error = error;
    }
    return table;
}

} // namespace

bool IsDateFormatCode(QStringView code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t ch = code[i].unicode();
        if (quoted) {
            quoted = ch != u'"';
            continue;
        }
        switch (ch) {
        case u'"':
            quoted = true;
            break;
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is literal (or padding)
            break;
        case u'[': {
            // Colours, conditions and locales say nothing of the kind of
            // value; [h], [mm] and [ss] are elapsed times.
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            const QStringView inside = code.sliced(i + 1, close - i - 1);
            if (!inside.isEmpty()
                && std::all_of(inside.begin(), inside.end(),
                    [&](QChar c) { return c.toLower() == inside.front().toLower(); })
                && QStringView(u"hms").contains(inside.front().toLower()))
                return true;
            i = close;
            break;
        }
        case u'G':
        case u'g':
            // The general format by name ("General", as LibreOffice writes it).
            if (code.sliced(i).startsWith(u"general", Qt::CaseInsensitive))
                i += 6;
            break;
        case u'A':
        case u'a':
            if (code.sliced(i).startsWith(u"am/pm", Qt::CaseInsensitive)
                || code.sliced(i).startsWith(u"a/p", Qt::CaseInsensitive))
                return true;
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
            return true;
        default:
            break;
        }
    }
    return false;
}

quint32 CellTable::addText(QStringView text)
{
    // A text longer than a block (beyond what a cell can hold) is cut to one.
    const quint32 length = quint32(std::min<qsizetype>(text.size(), BlockChars - 2));
    if (m_blocks.empty() || m_used + 2 + length > BlockChars) {
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(BlockChars));
        m_used = 0;
    }
    char16_t *at = m_blocks.back().get() + m_used;
    at[0] = char16_t(length & 0xFFFF);
    at[1] = char16_t(length >> 16);
    std::copy_n(text.utf16(), length, at + 2);
    const quint32 ref = quint32(m_blocks.size() - 1) * BlockChars + m_used;
    m_used += 2 + length;
    return ref;
}

bool CellTable::isEmptyText(quint32 text) const
{
    const char16_t *at = m_blocks[text / BlockChars].get() + text % BlockChars;
    return at[0] == 0 && at[1] == 0;
}

void CellTable::addCell(qsizetype row, int col, quint32 text, CellType type)
{
    while (qsizetype(m_rowStarts.size()) <= row)
        m_rowStarts.push_back(quint32(m_cells.size()));
    const Cell cell {text, quint16(col), type};
    m_columns = std::max(m_columns, col + 1);
    // Cells of the row being read come in order in every file a spreadsheet
    // program writes; any other order still finds its place.
    auto rowBegin = m_cells.begin() + m_rowStarts.back();
    auto at = std::lower_bound(
        rowBegin, m_cells.end(), cell.col, [](const Cell &c, quint16 v) { return c.col < v; });
    if (at != m_cells.end() && at->col == cell.col)
        *at = cell;
    else
        m_cells.insert(at, cell);
}

const CellTable::Cell *CellTable::find(qsizetype row, qsizetype col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= MaxSheetCols)
        return nullptr;
    const auto begin = m_cells.begin() + m_rowStarts[size_t(row)];
    const auto end = size_t(row) + 1 < m_rowStarts.size()
        ? m_cells.begin() + m_rowStarts[size_t(row) + 1]
        : m_cells.end();
    const auto at = std::lower_bound(
        begin, end, quint16(col), [](const Cell &c, quint16 v) { return c.col < v; });
    return at != end && at->col == col ? &*at : nullptr;
}

QString CellTable::text(qsizetype row, qsizetype col) const
{
    const Cell *cell = find(row, col);
    if (!cell)
        return {};
    const char16_t *at = m_blocks[cell->text / BlockChars].get() + cell->text % BlockChars;
    const qsizetype length = qsizetype(at[0]) | (qsizetype(at[1]) << 16);
    return QString(reinterpret_cast<const QChar *>(at + 2), length);
}

CellType CellTable::type(qsizetype row, qsizetype col) const
{
    const Cell *cell = find(row, col);
    return cell ? cell->type : CellType::Empty;
}

qint64 CellTable::bytes() const
{
    // The texts as far as they fill their blocks: the last block's unused
    // part is at most one block.
    const qint64 chars = m_blocks.empty() ? 0 : qint64(m_blocks.size() - 1) * BlockChars + m_used;
    return chars * qint64(sizeof(char16_t))
        + qint64(m_cells.capacity() * sizeof(Cell) + m_rowStarts.capacity() * sizeof(quint32));
}

void CellTable::clear()
{
    m_blocks.clear();
    m_used = 0;
    std::vector<Cell>().swap(m_cells);
    std::vector<quint32>().swap(m_rowStarts);
    m_columns = 0;
}

Sheet ReadFirstSheet(const QString &path, const Limits &limits)
{
    Sheet sheet;
    const CellTable table = ReadSheet(path, limits, false);
    if (!table.ok()) {
        sheet.error = table.error;
        return sheet;
    }
    const qsizetype rows = table.rowCount();
    const qsizetype cols = table.columnCount();
    if (qint64(rows) * cols > limits.maxCells) {
        sheet.error = TooLarge();
        return sheet;
    }
    sheet.rows.resize(rows);
    for (qsizetype r = 0; r < rows; ++r) {
        sheet.rows[r].resize(cols);
        for (qsizetype c = 0; c < cols; ++c)
            sheet.rows[r][c] = table.text(r, c);
    }
    return sheet;
}

CellTable ReadActiveSheet(const QString &path, const Limits &limits)
{
    return ReadSheet(path, limits, true);
}

} // namespace XlsxReader
