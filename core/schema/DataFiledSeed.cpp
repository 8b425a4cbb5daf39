#include "core/schema/DataFiledSeed.h"

#include <array>

// Column settings and field captions that a new database starts with.
//
// Ordering rules that this table has to keep:
// - The record dialogs take their caption rows (field_objid != -1, by table)
//   in id order and give the n-th row to label n. The rows of each table that
//   carry an objid therefore follow the dialog's label order exactly; rows
//   without one may stand anywhere in between.
// - The list layout follows field_order, not the position here. The id column
//   has order 0 and is kept out of the column settings (field_edit 0), since
//   the list windows and the balance column read the id from the column
//   captioned "ID" in position 0. The other columns of a list use the orders
//   1..N, N being the number of its editable rows, so that every stored order
//   is one of the choices of the settings dialog.
// - The search field lists are the field_find rows in id order: the first of
//   them is the field preselected in the search window.
// - Codes that the list loaders convert (field_getvalue 0) are compared with
//   letter case, so they are spelt as the loaders spell them (AddREN, IsUse),
//   even where the table's own column is spelt otherwise (ADDREN, ISUSE).

namespace {

constexpr std::array kRows = std::to_array<DataFiledSeed>({
    // gettable, table, code, name, width, show, order, memo, getvalue, find, edit, objid

    // ---- Contract list; the T_Contract rows with objid 0..27 caption the contract dialog ----
    {u"Contract_list", u"T_Contract", u"ID", u"ID", 600, 1, 0, u"合同记录号，固定为列表第一列", 1,
        0, 0, -1},
    {u"Contract_list", u"T_Contract", u"Bh", u"合同编号", 1400, 1, 1, u"合同编号，不可重复", 1, 1,
        1, 0},
    {u"Contract_list", u"T_Contract", u"ClassID", u"合同分类", 1500, 1, 3,
        u"合同所属分类，显示分类名称", 0, 0, 1, 1},
    {u"Contract_list", u"T_Contract", u"MC", u"合同名称", 2400, 1, 2, u"合同名称", 1, 1, 1, 2},
    {u"Contract_list", u"T_Contract", u"XmID", u"所属项目", 1800, 1, 4,
        u"合同所属项目，显示项目名称", 0, 0, 1, 3},
    {u"Contract_list", u"T_Contract", u"YWY", u"业务员", 900, 1, 5, u"负责该合同的业务员", 0, 1, 1,
        4},
    {u"Contract_list", u"T_Contract", u"ZJE", u"总金额", 1200, 1, 6, u"合同总金额", 1, 0, 1, 5},
    {u"Contract_list", u"T_Contract", u"PZ", u"币种", 700, 1, 7, u"合同金额的币种", 0, 0, 1, 6},
    {u"Contract_list", u"T_Contract", u"QDRQ", u"签定日期", 1100, 1, 11, u"合同签定日期", 1, 0, 1,
        7},
    {u"Contract_list", u"T_Contract", u"QDDZ", u"签订地址", 2000, 0, 21, u"合同签订地址", 1, 1, 1,
        8},
    {u"Contract_list", u"T_Contract", u"KSRQ", u"开始日期", 1100, 1, 12, u"合同开始日期", 1, 0, 1,
        9},
    {u"Contract_list", u"T_Contract", u"JSRQ", u"结束日期", 1100, 1, 13, u"合同结束日期", 1, 0, 1,
        10},
    {u"Contract_list", u"T_Contract", u"SSBM", u"所属部门", 1500, 1, 14,
        u"合同所属部门，显示部门名称", 0, 0, 1, 11},
    {u"Contract_list", u"T_Contract", u"JFKHID", u"甲方单位", 2000, 1, 15,
        u"甲方客商，显示客商名称", 0, 1, 1, 12},
    {u"Contract_list", u"T_Contract", u"JFFZR", u"甲方负责人", 1000, 0, 19, u"甲方负责人", 1, 1, 1,
        13},
    {u"Contract_list", u"T_Contract", u"YFKHID", u"乙方单位", 2000, 1, 16,
        u"乙方客商，显示客商名称", 0, 1, 1, 14},
    {u"Contract_list", u"T_Contract", u"YFFZR", u"乙方负责人", 1000, 0, 20, u"乙方负责人", 1, 1, 1,
        15},
    {u"Contract_list", u"T_Contract", u"SFLX", u"收付类型", 900, 1, 9, u"收款合同或付款合同", 0, 0,
        1, 16},
    {u"Contract_list", u"T_Contract", u"F1", u"字段一", 1200, 0, 27,
        u"定制文本字段1，名称可在此修改", 1, 1, 1, 17},
    {u"Contract_list", u"T_Contract", u"F2", u"字段二", 1200, 0, 28,
        u"定制文本字段2，名称可在此修改", 1, 1, 1, 18},
    {u"Contract_list", u"T_Contract", u"F3", u"字段三", 1200, 0, 29,
        u"定制文本字段3，名称可在此修改", 1, 1, 1, 19},
    {u"Contract_list", u"T_Contract", u"F4", u"字段四", 1200, 0, 30,
        u"定制文本字段4，名称可在此修改", 1, 1, 1, 20},
    {u"Contract_list", u"T_Contract", u"F5", u"字段五", 1200, 0, 31,
        u"定制文本字段5，名称可在此修改", 1, 1, 1, 21},
    {u"Contract_list", u"T_Contract", u"S1", u"字段六", 1000, 0, 32,
        u"定制数值字段1，名称可在此修改", 1, 0, 1, 22},
    {u"Contract_list", u"T_Contract", u"S2", u"字段七", 1000, 0, 33,
        u"定制数值字段2，名称可在此修改", 1, 0, 1, 23},
    {u"Contract_list", u"T_Contract", u"S3", u"字段八", 1000, 0, 34,
        u"定制数值字段3，名称可在此修改", 1, 0, 1, 24},
    {u"Contract_list", u"T_Contract", u"D1", u"字段九", 1100, 0, 35,
        u"定制日期字段1，名称可在此修改", 1, 0, 1, 25},
    {u"Contract_list", u"T_Contract", u"D2", u"字段十", 1100, 0, 36,
        u"定制日期字段2，名称可在此修改", 1, 0, 1, 26},
    {u"Contract_list", u"T_Contract", u"D3", u"字段十一", 1100, 0, 37,
        u"定制日期字段3，名称可在此修改", 1, 0, 1, 27},
    {u"Contract_list", u"0", u"Jsye", u"结算余额", 1200, 1, 8, u"合同总金额减去已实收（付）金额", 0,
        0, 1, -1},
    {u"Contract_list", u"T_Contract", u"HTZT", u"合同状态", 900, 1, 10, u"执行、中止、完成或未执行",
        0, 0, 1, -1},
    {u"Contract_list", u"T_Contract", u"ISSP", u"是否审批", 900, 1, 17, u"已审批的合同以蓝色显示",
        0, 0, 1, -1},
    {u"Contract_list", u"T_Contract", u"ISGD", u"是否归档", 900, 1, 18, u"已归档的合同以红色显示",
        0, 0, 1, -1},
    {u"Contract_list", u"T_Contract", u"AddREN", u"录入人", 900, 0, 22, u"录入合同的操作员帐号", 0,
        0, 1, -1},
    {u"Contract_list", u"T_Contract", u"AddTime", u"录入日期", 1100, 0, 23, u"合同录入日期", 1, 0,
        1, -1},
    {u"Contract_list", u"T_Contract", u"HTZYNR", u"合同主要内容", 3000, 0, 24, u"合同主要内容", 1,
        1, 1, -1},
    {u"Contract_list", u"T_Contract", u"HTYCMS", u"合同异常描述", 3000, 0, 25,
        u"合同执行中的异常情况", 1, 1, 1, -1},
    {u"Contract_list", u"T_Contract", u"HTBZXX", u"合同备注信息", 3000, 0, 26, u"合同备注", 1, 1, 1,
        -1},

    // ---- Customer list; the T_Customer rows with objid 0..15 caption the customer dialog ----
    // Here and in the project list, the category and department columns are
    // wide enough for a path three levels deep in the grid's font (such as
    // "\\信息化项目\\信息化项目2类\\信息化项目2-1类"), the customer's type for
    // "客户及供应商": they show whole rather than cut.
    {u"Customer_list", u"T_Customer", u"ID", u"ID", 600, 1, 0, u"客商记录号，固定为列表第一列", 1,
        0, 0, -1},
    {u"Customer_list", u"T_Customer", u"ClassID", u"客商分类", 3450, 1, 3,
        u"客商所属分类，显示分类路径", 0, 1, 1, 0},
    {u"Customer_list", u"T_Customer", u"SSBM", u"所属部门", 3000, 1, 5,
        u"客商所属部门，显示部门路径", 0, 1, 1, 1},
    {u"Customer_list", u"T_Customer", u"Customer_Name", u"客商名称", 2600, 1, 1,
        u"客户或供应商名称", 1, 1, 1, 2},
    {u"Customer_list", u"T_Customer", u"Customer_Address", u"客商地址", 2600, 1, 8, u"客商地址", 1,
        1, 1, 3},
    {u"Customer_list", u"T_Customer", u"Customer_JC", u"简 称", 900, 1, 2, u"客商名称的拼音首字母",
        1, 1, 1, 4},
    {u"Customer_list", u"T_Customer", u"CustomerXZ", u"客商类型", 1300, 1, 4,
        u"客商类型，显示类型名称", 0, 1, 1, 5},
    {u"Customer_list", u"T_Customer", u"Office_Tel", u"联系电话", 1300, 1, 7, u"联系电话", 1, 1, 1,
        6},
    {u"Customer_list", u"T_Customer", u"Office_Fax", u"传 真", 1300, 0, 10, u"传真号码", 1, 1, 1,
        7},
    {u"Customer_list", u"T_Customer", u"Office_Person", u"联系人", 900, 1, 6, u"客商联系人", 1, 1,
        1, 8},
    {u"Customer_list", u"T_Customer", u"Office_Zip", u"邮编", 800, 0, 11, u"邮政编码", 1, 1, 1, 9},
    {u"Customer_list", u"T_Customer", u"Office_Email", u"邮 箱", 1800, 0, 12, u"电子邮箱地址", 1, 1,
        1, 10},
    {u"Customer_list", u"T_Customer", u"Web_Url", u"网站地址", 1800, 0, 13, u"客商网站地址", 1, 1,
        1, 11},
    {u"Customer_list", u"T_Customer", u"KHh", u"开户行", 1800, 0, 14, u"开户银行", 1, 1, 1, 12},
    {u"Customer_list", u"T_Customer", u"Zh", u"银行帐号", 1800, 0, 15, u"银行帐号", 1, 1, 1, 13},
    {u"Customer_list", u"T_Customer", u"Swdjh", u"税务登记号", 1800, 0, 16, u"税务登记号", 1, 1, 1,
        14},
    {u"Customer_list", u"T_Customer", u"Memo", u"备 注", 2500, 0, 17, u"客商备注", 1, 1, 1, 15},
    {u"Customer_list", u"T_Customer", u"IsUse", u"停止使用", 900, 1, 9, u"停止使用的客商以红色显示",
        0, 0, 1, -1},
    {u"Customer_list", u"T_Customer", u"AddREN", u"录入人", 900, 0, 18,
        u"最后保存该客商的操作员帐号", 0, 0, 1, -1},
    {u"Customer_list", u"T_Customer", u"AddTime", u"录入时间", 1800, 0, 19, u"最后保存该客商的时间",
        1, 0, 1, -1},

    // ---- Project list; the T_Project rows with objid 0..12 caption the project dialog ----
    {u"Project_list", u"T_Project", u"ID", u"ID", 600, 1, 0, u"项目记录号，固定为列表第一列", 1, 0,
        0, -1},
    {u"Project_list", u"T_Project", u"ClassID", u"项目类型", 4000, 1, 3,
        u"项目所属分类，显示分类路径", 0, 1, 1, 0},
    {u"Project_list", u"T_Project", u"SSBM", u"所属部门", 3000, 1, 4, u"项目所属部门，显示部门路径",
        0, 1, 1, 1},
    {u"Project_list", u"T_Project", u"Bh", u"项目编号", 1400, 1, 1, u"项目编号，不可重复", 1, 1, 1,
        2},
    {u"Project_list", u"T_Project", u"XMMC", u"项目名称", 2400, 1, 2, u"项目名称", 1, 1, 1, 3},
    {u"Project_list", u"T_Project", u"FZR", u"负 责 人", 900, 1, 5, u"项目负责人", 1, 1, 1, 4},
    {u"Project_list", u"T_Project", u"GCMC", u"工程名称", 2000, 1, 7, u"工程名称", 1, 1, 1, 5},
    {u"Project_list", u"T_Project", u"GCXZ", u"工程性质", 1000, 1, 8, u"工程性质，显示性质名称", 0,
        1, 1, 6},
    {u"Project_list", u"T_Project", u"GCWZ", u"工程位置", 2000, 0, 13, u"工程所在位置", 1, 1, 1, 7},
    {u"Project_list", u"T_Project", u"GCTZ", u"工程投资", 1200, 1, 9, u"工程投资金额", 1, 0, 1, 8},
    {u"Project_list", u"T_Project", u"LXDH", u"联系电话", 1300, 1, 6, u"负责人联系电话", 1, 1, 1,
        9},
    {u"Project_list", u"T_Project", u"HTQSRQ", u"起始日期", 1100, 1, 10, u"项目起始日期", 1, 0, 1,
        10},
    {u"Project_list", u"T_Project", u"HTJZRQ", u"结束日期", 1100, 1, 11, u"项目结束日期", 1, 0, 1,
        11},
    {u"Project_list", u"T_Project", u"XMBZ", u"备 注", 2500, 0, 14, u"项目备注", 1, 1, 1, 12},
    {u"Project_list", u"T_Project", u"IsUse", u"项目停用", 900, 1, 12, u"停用的项目以红色显示", 0,
        0, 1, -1},
    {u"Project_list", u"T_Project", u"AddREN", u"录入人", 900, 0, 15, u"最后保存该项目的操作员帐号",
        0, 0, 1, -1},
    {u"Project_list", u"T_Project", u"AddTime", u"录入日期", 1100, 0, 16, u"项目录入日期", 1, 0, 1,
        -1},
});

} // namespace

std::span<const DataFiledSeed> dataFiledSeed()
{
    return kRows;
}
