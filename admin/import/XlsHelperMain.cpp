// Reads the first sheet of an .xls workbook with freexl and writes its cells
// to standard output for the import (see XlsHelperProtocol.h). freexl is not
// safe against crafted files: it runs here, in a process of its own under
// limits of time and memory, and never inside the program.

#include "admin/import/XlsHelperProtocol.h"

#include <freexl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace XlsHelperProtocol;

struct Workbook {
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

// A number as the shortest decimal text that reads back to it.
std::string NumberText(double value)
{
    char buffer[64];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

void Put(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

bool Write(const std::string &bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4)
        return Usage;
    const long columns = std::strtol(argv[2], nullptr, 10);
    const long maxDataRows = std::strtol(argv[3], nullptr, 10);
    if (columns <= 0 || columns > 256 || maxDataRows <= 0)
        return Usage;

    Workbook book;
    if (freexl_open(argv[1], &book.handle) != FREEXL_OK || !book.handle)
        return Damaged;
    unsigned int sheets = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return NoSheet;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle, &rows, &cols) != FREEXL_OK)
        return Damaged;
    const unsigned short kept = cols < columns ? cols : static_cast<unsigned short>(columns);

    std::string out;
    // Row 0 holds the headings; the data end at the first row whose first
    // cell is empty.
    for (unsigned int r = 0; r < rows; ++r) {
        bool firstEmpty = true;
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle, r, c, &value) != FREEXL_OK)
                return Damaged;
            std::string text;
            Type type = Text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(value.value.int_value);
                type = Number;
                break;
            case FREEXL_CELL_DOUBLE:
                text = NumberText(value.value.double_value);
                type = Number;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                text = value.value.text_value ? value.value.text_value : "";
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = value.value.text_value ? value.value.text_value : "";
                if (text.size() > 9 && text.compare(text.size() - 9, 9, " 00:00:00") == 0)
                    text.resize(text.size() - 9);
                type = Date;
                break;
            default:
                break;
            }
            if (text.empty())
                continue;
            if (c == 0)
                firstEmpty = false;
            Put(out, r, 4);
            Put(out, c, 2);
            Put(out, type, 1);
            Put(out, text.size(), 4);
            out += text;
        }
        if (r > 0 && firstEmpty)
            break;
        if (r > static_cast<unsigned long>(maxDataRows))
            return TooLarge;
        if (out.size() > 1024 * 1024) {
            if (!Write(out))
                return Damaged;
            out.clear();
        }
    }
    if (!Write(out) || std::fflush(stdout) != 0)
        return Damaged;
    return Read;
}
