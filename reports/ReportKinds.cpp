/*
 * Holds the fixed table of report kinds and finds a kind by its key. The table is built on the
 * first call and then kept, so a pointer the lookup hands out stays valid while the program runs.
 */
#include "reports/ReportKinds.h"

#include "platform/ui/VSFlexGrid.h"

using namespace Qt::StringLiterals;

const QList<ReportKind> &ReportKinds()
{
    // The last value picks the action button: ysyf has 3 and shows jsje, dsjejs has 1 and shows
    // sfksp, dsfhjl has 2 and shows fhsp.
    static const QList<ReportKind> kinds {
        {u"sfkjsbb"_s, u"已收(付)款按月汇总表"_s, {}, u"已收(付)款按月汇总表"_s, 0},
        {u"sfkhz"_s, u"合同差额汇总表"_s, {}, u"合同差额汇总表"_s, 0},
        {u"zxqkmx"_s, u"合同执行情况汇总表"_s, {}, u"合同执行情况汇总表"_s, 0},
        {u"bgqk"_s, u"合同变更汇总表"_s, {}, u"合同变更汇总表"_s, 0},
        {u"fhjlmx"_s, u"合同发货记录汇总表"_s, {}, u"合同发货记录汇总表"_s, 0},
        {u"hpmx"_s, u"合同货品明细汇总表"_s, {}, u"合同货品明细汇总表"_s, 0},
        {u"ywyhtsfktj"_s, u"业务员收(付)款统计汇总表"_s, {}, u"业务员收(付)款统计汇总表"_s, 0},
        {u"httx"_s, u"合同备忘汇总表"_s, u"合同备忘提醒报表"_s, u"合同备忘提醒报表"_s, 0},
        {u"xmsfktj"_s, u"项目合同金额汇总表"_s, {}, u"项目合同金额汇总表"_s, 0},
        {u"xmhtmx"_s, u"项目合同明细表"_s, {}, u"项目合同明细表"_s, 0},
        {u"kstx"_s, u"客商备忘汇总表"_s, u"客商备忘提醒报表"_s, u"客商备忘汇总表"_s, 0},
        {u"ysyf"_s, u"未收(付)款汇总表"_s, {}, u"未收(付)款汇总表"_s, 3},
        {u"dsjejs"_s, u"待审金额结算汇总表"_s, {}, {}, 1},
        {u"dsfhjl"_s, u"待审发货记录汇总表"_s, {}, {}, 2},
    };
    return kinds;
}

const ReportKind *FindReportKind(const QString &key)
{
    for (const ReportKind &kind : ReportKinds()) {
        if (kind.key == key)
            return &kind;
    }
    return nullptr;
}
