/*
 * Holds the fixed column lists of the Excel import and looks a kind up by its number. Each list
 * runs through the workbook's columns from left to right and says what an empty cell stores,
 * whether an unreadable one is tolerated and whether the operator's rights decide the value.
 * ImportStore walks a list by position, so the order of the entries is the column order a workbook
 * must have.
 */
#include "admin/import/ImportKinds.h"

namespace ImportKinds {
namespace {

using E = Empty;
using R = Role;

constexpr Column customerColumns[] = {
    {u"Customer_Name", u"客商名称"},
    {u"ClassID", u"客商类别ID", E::Zero},
    {u"SSBM", u"所属部门ID", E::Zero, false, R::Department},
    {u"Customer_Address", u"地址"},
    {u"Customer_JC", u"简称代码", E::Initials},
    {u"Office_Tel", u"电话"},
    {u"Office_Fax", u"传真"},
    {u"Office_Person", u"联系人"},
    {u"Office_Zip", u"邮编"},
    {u"Office_Email", u"电子邮件"},
    {u"Web_Url", u"网址"},
    {u"KHh", u"开户行"},
    {u"Zh", u"账号"},
    {u"Swdjh", u"税务登记号"},
    {u"Memo", u"备注"},
};

constexpr Column projectColumns[] = {
    {u"Bh", u"项目编号"},
    {u"XMMC", u"项目名称"},
    {u"ClassID", u"项目类别ID", E::Zero, true},
    {u"SSBM", u"所属部门ID", E::Zero, true, R::Department},
    {u"FZR", u"负责人"},
    {u"LXDH", u"联系电话"},
    {u"GCMC", u"工程名称"},
    {u"GCWZ", u"工程位置"},
    {u"GCXZ", u"工程性质ID", E::Required},
    {u"GCTZ", u"工程投资", E::Zero, true},
    {u"HTQSRQ", u"开始日期", E::Today, true},
    {u"HTJZRQ", u"截止日期", E::Today, true},
    {u"XMBZ", u"备注"},
};

// Bh stays first here, as in the project and goods lists: the duplicate-number lookup binds the
// first value of the row.
constexpr Column contractColumns[] = {
    {u"Bh", u"合同编号"},
    {u"MC", u"合同名称"},
    {u"ClassID", u"合同类别ID", E::Required},
    {u"YWY", u"业务员ID", E::Required},
    {u"QDRQ", u"签订日期", E::Required},
    {u"ZJE", u"合同金额", E::Required},
    {u"PZ", u"币种ID", E::Required},
    {u"XmID", u"所属项目ID", E::Required},
    {u"SSBM", u"所属部门ID", E::Required, false, R::Department},
    {u"KSRQ", u"开始日期", E::Required},
    {u"JSRQ", u"结束日期", E::Required},
    {u"HTZT", u"合同状态ID", E::Required, false, R::Status},
    {u"HTZYNR", u"主要内容"},
    {u"HTYCMS", u"异常描述"},
    {u"HTBZXX", u"备注信息"},
    {u"JFKHID", u"甲方ID", E::Required},
    {u"JFFZR", u"甲方负责人"},
    {u"YFKHID", u"乙方ID", E::Required},
    {u"YFFZR", u"乙方负责人"},
    {u"ISSP", u"是否审批", E::Zero, false, R::Approval},
    {u"ADDREN", u"录入人", E::Text, false, R::Adder},
    {u"QDDZ", u"签订地点"},
    {u"SFLX", u"收付类型ID", E::Required},
};

constexpr Column goodsColumns[] = {
    {u"Bh", u"货品编号"},
    {u"ClassID", u"货品类别ID", E::Zero},
    {u"MC", u"名称"},
    {u"Gg", u"规格"},
    {u"Dw", u"单位"},
    {u"Dj", u"单价", E::Zero},
    {u"Bz", u"备注"},
};

// The entries stand in the order of the Kind values because Find uses the number as an index: 2
// has to land on Kind::Contracts.
constexpr KindInfo kinds[] = {
    {Kind::Customers, u"T_Customer", customerColumns, nullptr, u"客商资料数据导入",
        u"customer.xlsx", 24},
    {Kind::Projects, u"T_Project", projectColumns, u"项目", u"项目信息数据导入", u"project.xlsx",
        45},
    {Kind::Contracts, u"T_Contract", contractColumns, u"合同", u"合同资料数据导入",
        u"contract.xlsx", 13},
    {Kind::Goods, u"T_ShopList", goodsColumns, u"货品", u"货品资料数据导入", u"shoplist.xlsx", 57},
};

} // namespace

const KindInfo *Find(int kind)
{
    // With four entries the numbers 0 to 3 pass, while -1 and 4 give null instead of reading
    // outside the array.
    return kind >= 0 && kind < int(std::size(kinds)) ? &kinds[kind] : nullptr;
}

std::span<const KindInfo> All()
{
    return kinds;
}

} // namespace ImportKinds
