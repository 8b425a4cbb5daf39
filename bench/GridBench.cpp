// Filling the grid with a large list and grouping it, against a plain vector
// that only stores the same texts. Memory is what the heap holds after the
// fill (malloc statistics), so the view's own bookkeeping counts too.
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/RecordGrid.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Together with ColCount this gives 1.5 million texts per fill. ColCount must equal the number of
// cells rowTexts makes, since the vector's reserve and the grids' columns both rely on it.
constexpr int RowCount = 100000;
constexpr int ColCount = 15;

// Rows take these in turn by i % 8, so 100000 rows give eight departments of 12500 rows each when
// the grid is grouped.
const QStringList departments {u"销售部"_s, u"工程部"_s, u"采购部"_s, u"财务部"_s, u"行政部"_s,
    u"技术部"_s, u"市场部"_s, u"售后服务部"_s};
const QStringList kinds {u"销售合同"_s, u"采购合同"_s, u"工程合同"_s, u"服务合同"_s};
const QStringList people {u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s, u"孙七"_s};

// The texts of one contract row as the list loader turns a record into text.
QStringList rowTexts(int i)
{
    QStringList cells;
    cells.reserve(ColCount);
    // Row 127 has the number 99873, the code HT-2024-000127 and the amount 5713.5, from 127 * 7919
    // = 1005713 modulo 1000000. The product is an int and stays in range up to about i = 271000,
    // which limits RowCount. Days run from 1 to 28, so each date exists in its month. The
    // department must stay the sixth cell, because the grouping run drags column 5.
    cells << QString::number(RowCount - i) << u"HT-2024-%1"_s.arg(i, 6, 10, QChar(u'0'))
          << u"上海第%1建筑工程有限公司设备采购合同"_s.arg(i % 997) << kinds[i % kinds.size()]
          << u"城南%1号地块项目"_s.arg(i % 311) << departments[i % departments.size()]
          << QString::number((i * 7919) % 1000000) + u".5"_s
          << u"2024-%1-%2"_s.arg(i % 12 + 1).arg(i % 28 + 1)
          << u"2025-%1-%2"_s.arg(i % 12 + 1).arg(i % 28 + 1) << u"客户%1"_s.arg(i % 1000)
          << people[i % people.size()] << (i % 3 ? u"是"_s : u"否"_s) << (i % 5 ? u"否"_s : u"是"_s)
          << u"执行"_s << u"Admin"_s;
    return cells;
}

size_t heapInUse()
{
    malloc_trim(0);
    // Large blocks are mapped outside the arena; they count too.
    const struct mallinfo2 info = mallinfo2();
    // The baseline's vector shows why both are added: 1.5 million QStrings of 24 bytes are one
    // block of 36 MB, which glibc maps separately and uordblks leaves out.
    return info.uordblks + info.hblkhd;
}

struct Figures {
    double seconds = 0;
    size_t bytes = 0;
};
// Each iteration overwrites these and main prints them after the runs, so they hold the last
// iteration, or zero for a benchmark that was filtered out.
Figures baseline, grid, grouping;
double making = 0;

void BM_FillBaselineVector(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        std::vector<QString> texts;
        // Reserving the full size keeps regrowth out of both the time and the memory.
        texts.reserve(size_t(RowCount) * ColCount);
        for (int i = 0; i < RowCount; ++i)
            for (QString &t : rowTexts(i))
                texts.push_back(std::move(t));
        const auto end = std::chrono::steady_clock::now();
        // The clock is read before the heap, so the trim is not in these seconds, and the texts
        // are still alive when they are counted. The library's own time for the iteration also
        // covers the heap readings and the freeing.
        baseline = {std::chrono::duration<double>(end - start).count(), heapInUse() - before};
        benchmark::DoNotOptimize(texts.data());
    }
    state.counters["MB"] = double(baseline.bytes) / (1 << 20);
}

// Only making the texts, which both fills above include.
void BM_MakeTextsOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < RowCount; ++i)
            benchmark::DoNotOptimize(rowTexts(i).size());
        making = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

void BM_FillGrid(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        // Made after the first heap reading and inside the clock, so the empty grid's own cost
        // counts as part of the fill.
        VSFlexGrid g;
        g.setCols(ColCount);
        for (int i = 0; i < RowCount; ++i)
            g.AddItem(rowTexts(i));
        const auto end = std::chrono::steady_clock::now();
        grid = {std::chrono::duration<double>(end - start).count(), heapInUse() - before};
        benchmark::DoNotOptimize(g.Rows());
    }
    state.counters["MB"] = double(grid.bytes) / (1 << 20);
}

// The same rows through the fill routine of the lists, into a shown grid,
// with the event loop's turns in between: what the operator waits for.
void BM_FillShownGrid(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        // Building and first showing the window stay out of the library's time.
        state.PauseTiming();
        VSFlexGroup group;
        group.resize(1200, 700);
        group.show();
        VSFlexGrid *fg = group.FlexGrid();
        fg->setCols(ColCount);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        {
            // The guard lives only in this block, so it is gone before the events left over are
            // handled below.
            Mod_DataManager::FillGuard ticket(fg);
            for (int i = 0; i < rows; ++i) {
                Mod_DataManager::AppendGridRow(fg, rowTexts(i));
                if (!ticket.turn())
                    break;
            }
        }
        QCoreApplication::processEvents();
        // One row more than those appended is expected, 1001 for 1000; a fill that turn() ended
        // early falls short.
        if (fg->Rows() != rows + 1)
            state.SkipWithError("the fill stopped early");
    }
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    // sendEvent returns only once the widget has handled the event, so the event can live on the
    // stack and a caller's clock covers the handling.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_GroupByOneColumn(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VSFlexGroup group;
        group.resize(1200, 700);
        group.show();
        VSFlexGrid *fg = group.FlexGrid();
        fg->setCols(ColCount);
        fg->AddItem({}); // header texts go into row 0
        for (int c = 0; c < ColCount; ++c)
            fg->setTextMatrix(0, c, u"列%1"_s.arg(c));
        // Cuts the grid to the header row, so the data starts at row 1, where the check after the
        // drag looks for a subtotal.
        fg->setRows(1);
        for (int i = 0; i < RowCount; ++i)
            fg->AddItem(rowTexts(i));
        QHeaderView *h = fg->horizontalHeader();
        // Five pixels inside the left edge of the department column, in the viewport's
        // coordinates, as the press goes to the viewport.
        const QPoint press(h->sectionViewportPosition(5) + 5, h->height() / 2);
        state.ResumeTiming();

        // The operator drags the department header into the bar.
        const auto start = std::chrono::steady_clock::now();
        sendMouse(h->viewport(), QEvent::MouseButtonPress, press);
        GroupBox *box = group.groupBox(0);
        // The move lies above the box's top edge and the release inside it; both go straight to
        // the box, wherever the press began.
        sendMouse(box, QEvent::MouseMove, QPoint(5, -20));
        sendMouse(box, QEvent::MouseButtonRelease, QPoint(2, 2));
        const auto end = std::chrono::steady_clock::now();
        grouping.seconds = std::chrono::duration<double>(end - start).count();
        if (group.groupCount() != 1 || !fg->IsSubtotal(1))
            state.SkipWithError("the grid was not grouped");
        // Counts the header too, so what exceeds 100001 was added by the grouping.
        state.counters["rows"] = fg->Rows();
    }
}

// A fixed count stops the library from choosing its own number of iterations, which would repeat
// these long fills.
BENCHMARK(BM_FillBaselineVector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MakeTextsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillShownGrid)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupByOneColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks the platform plugin as it is constructed; a
    // value already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d rows x %d columns (last iteration of each):\n", RowCount, ColCount);
    std::printf("  baseline vector: %8.1f ms  %8.1f MB\n", baseline.seconds * 1e3,
        double(baseline.bytes) / (1 << 20));
    std::printf("  VSFlexGrid fill: %8.1f ms  %8.1f MB\n", grid.seconds * 1e3,
        double(grid.bytes) / (1 << 20));
    // Without a baseline run both divisors are zero, so the ratio is left out.
    if (baseline.seconds > 0 && baseline.bytes > 0)
        std::printf("  ratio grid/baseline: time %.2fx, memory %.2fx\n",
            grid.seconds / baseline.seconds, double(grid.bytes) / double(baseline.bytes));
    std::printf("  making the texts alone: %8.1f ms (included in both fills)\n", making * 1e3);
    std::printf("  grouping by one column: %8.1f ms\n", grouping.seconds * 1e3);
    return 0;
}
