#pragma once

#include <QWidget>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class ComboBox;
class Database;
class DatePicker;
class QChartView;
class QLabel;
class StyledButton;
namespace Dashboard {
struct ChartData;
struct CountQuery;
struct IndicatorTexts;
} // namespace Dashboard

// The dashboard "我的桌面": four reminder panels with live counts, three
// indicator panels and the contract chart. It counts when it loads and when a
// panel's date changes; a count button opens the records behind its count.
class frmTest : public QWidget {
    Q_OBJECT

public:
    explicit frmTest(QWidget *parent = nullptr);
    ~frmTest() override;

    // The one dashboard: made, loaded and shown the first time, brought
    // forward unchanged afterwards.
    static frmTest &Open();
    static bool isLoaded();

    QLabel *Picture8; // banner
    QLabel *Label31;
    // Date pickers 1 to 14 at their own numbers; [0] is unused.
    std::array<DatePicker *, 15> DTPicker {};
    // Count buttons 1 to 7 at their own numbers; [0] is unused.
    std::array<StyledButton *, 8> CurtButton {};
    QLabel *Label22, *Label21, *Label27, *Label26, *Label19, *Label20;
    ComboBox *Combo1, *Combo2;
    QChartView *MSChart1;

    // Sets every panel's dates and counts them all; a failure shows one message.
    void Form_Load();
    // The counts run beside the window and arrive when they are done; whether
    // some are still on their way, and a wait for them that lets the window
    // paint but holds the operator's input back. Opened in a main window that
    // is still to show, the desktop starts its counts once it has painted.
    bool isCounting() const { return m_pending > 0; }
    void FinishCounts();
    // Recounts the panel of picker n (1..14).
    void DTPicker_Change(int n);
    void CurtButton_Click(int n);
    void Combo1_Click();
    void Combo2_Click();

signals:
    // The last count on its way has arrived.
    void countsFinished();

public:
    // Panel counts and indicators; each reads the panel's dates.
    void GetCount_SFKDQ();
    void GetCount_JSJE();
    void GetCount_FHJL();
    void GetCount_HTDQ();
    void GetCount_HTKSBWTX();
    void GetSum_JYQKKPI();
    void GetSum_CZWCQKKPI();
    void GetCount_HTZJQKKPI();
    // Draws statistic kind 0..5 for the panel's dates in the chosen chart type.
    void GetTB_HTTB(int kind);

    // The chart type last chosen: 1 bar, 14 pie, 3 line.
    int chartType() const { return m_chartType; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *panel(int left, int top, int width, int height, const QString &title, bool indicator,
        int titleTop = 100);
    void datesRow(QWidget *panel, int first);
    StyledButton *countButton(QWidget *panel, int n, int top);
    QLabel *indicatorLabel(QWidget *panel, int top);
    void setCount(int n, const QString &caption, qint64 count);
    void drawChart();
    // Runs a panel's statements on a connection of their own beside the
    // window; what they bring back is shown when it arrives, unless a newer
    // count of the same panel started meanwhile. The failures of one action
    // (the load, a date change) show one message.
    using Shown = std::function<void(frmTest &)>;
    // Starts a panel's count: what it brings back (or its failure) is handed
    // to the window through the function returned, from any thread.
    using Arrival = std::function<void(Shown, std::exception_ptr)>;
    Arrival arrival(int panel);
    void aside(int panel, std::function<Shown(const Database &)> work);
    void countOn(int panel, int button, const Dashboard::CountQuery &query, const QString &prefix,
        const QString &unit);
    void indicator(int panel, int firstPicker,
        Dashboard::IndicatorTexts (*compute)(const QDate &, const QDate &, const Database &),
        QLabel *frmTest::*totals, QLabel *frmTest::*ratio);
    // Starts an action: the counts it starts share one failure message.
    void startAction() { ++m_action; }
    // Starts a count's statements beside the window, or keeps them for the
    // first paint while the desktop waits for it.
    void beside(std::function<void()> start);
    void startKept();

    int m_chartType = 1;
    std::array<int, 9> m_generation {};
    int m_action = 0;
    int m_failedAction = -1;
    int m_pending = 0;
    std::unique_ptr<Dashboard::ChartData> m_chart;
    bool m_waitsForPaint = false;
    std::vector<std::function<void()>> m_kept;
};
