#include "admin/import/ImportSheet.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using XlsxReader::CellType;

namespace ImportSheet {
namespace {

QString TooLarge()
{
    return u"工作簿太大，无法读取。"_s;
}

struct XlsCloser {
    void operator()(const void *handle) const { freexl_close(handle); }
};

// A number as the shortest decimal text that reads back to it.
QString NumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// The first sheet of a BIFF workbook through freexl.
XlsxReader::Sheet ReadXls(const QString &path, int columns, const Limits &limits)
{
    XlsxReader::Sheet sheet;
    const void *raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<const void, XlsCloser> handle(raw);
    if (opened != FREEXL_OK || !raw) {
        sheet.error = u"工作簿已损坏，无法读取。"_s;
        return sheet;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        sheet.error = u"工作簿中没有工作表。"_s;
        return sheet;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK) {
        sheet.error = u"工作簿已损坏，无法读取。"_s;
        return sheet;
    }
    if (rows > unsigned(limits.maxRows) + 1) {
        sheet.error = TooLarge();
        return sheet;
    }
    const int kept = std::min<int>(cols, columns);
    sheet.rows.resize(rows);
    sheet.types.resize(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList &texts = sheet.rows[r];
        QByteArray &types = sheet.types[r];
        texts.resize(kept);
        types.fill(char(CellType::Empty), kept);
        for (int c = 0; c < kept; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(raw, r, (unsigned short)c, &value) != FREEXL_OK) {
                sheet = {};
                sheet.error = u"工作簿已损坏，无法读取。"_s;
                return sheet;
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                texts[c] = QString::number(value.value.int_value);
                types[c] = char(CellType::Number);
                break;
            case FREEXL_CELL_DOUBLE:
                texts[c] = NumberText(value.value.double_value);
                types[c] = char(CellType::Number);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                texts[c] = QString::fromUtf8(value.value.text_value);
                types[c] = char(texts[c].isEmpty() ? CellType::Empty : CellType::Text);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                texts[c] = QString::fromUtf8(value.value.text_value);
                if (texts[c].endsWith(u" 00:00:00"_s))
                    texts[c].chop(9);
                types[c] = char(CellType::Date);
                break;
            case FREEXL_CELL_TIME:
                texts[c] = QString::fromUtf8(value.value.text_value);
                types[c] = char(CellType::Text);
                break;
            default:
                break;
            }
        }
    }
    return sheet;
}

} // namespace

XlsxReader::Sheet Read(const QString &path, int columns, const Limits &limits)
{
    XlsxReader::Sheet sheet;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        sheet.error = u"无法打开文件。"_s;
        return sheet;
    }
    if (file.size() > limits.maxFileBytes) {
        sheet.error = TooLarge();
        return sheet;
    }
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ReadXls(path, columns, limits);
    if (!head.startsWith("PK")) {
        sheet.error = u"所选文件不是 Excel 工作簿。"_s;
        return sheet;
    }
    XlsxReader::Limits xlsx;
    xlsx.maxColumns = columns;
    xlsx.maxCells = qint64(limits.maxRows + 1) * columns;
    sheet = XlsxReader::ReadActiveSheet(path, xlsx);
    if (sheet.ok() && sheet.rows.size() > qsizetype(limits.maxRows) + 1) {
        sheet = {};
        sheet.error = TooLarge();
    }
    return sheet;
}

} // namespace ImportSheet
