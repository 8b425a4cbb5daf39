/*
 * Keeps one constant list that describes each tree editor, and finds entries in it by kind or by
 * settings key. CategoryEditor and CategoryKindForSettingsKey both scan the list that
 * CategoryEditors owns, so a further editor needs an enum value and a row here but no change to
 * the lookups. A settings key leads to a kind, and the kind to the entry.
 */
#include "categories/CategoryEditors.h"

using namespace Qt::StringLiterals;

// In the text's own example, 1:HT{YYYY}{M}{D}{R,4,1} on 15 October 2001 stands for HT200110150001:
// {R,4,1} is a four-digit number with step 1, and the leading 1 switches the rule on.
const char16_t NumberingHelpText[]
    = u"自定义规则，四位年份{YYYY} 两位年份{YY} 月{M} 日{D} 随机数{R,位数,增量,R} "
      u"合同分类编码{htcode} 部门分类编码{bmcode} 项目分类编码{xmcode} 项目信息编码{xmxxcode} "
      u"注：随机数在默认值中仅能使用一次。如设置合同编号为:1:HT200110150001 可定义规则为 "
      u"1:HT{YYYY}{M}{D}{R,4,1} 其中第一位数1为启用此规则，0为不启用。";

const QList<CategoryEditorInfo> &CategoryEditors()
{
    using K = CategoryKind;
    // Values are matched to CategoryEditorInfo's fields by position, so a field added in the
    // middle there needs its value at the same place in every row. The list is built on the first
    // call and kept until exit, so references to entries stay valid.
    static const QList<CategoryEditorInfo> editors {
        {K::PactKind, u"frmPactKind", u"合同分类", "T_PactKind", u"htfl", u"合同分类",
            u"合同分类结构", u"新增合同分类", u"新增合同分类", u"修改合同分类信息", u"分类名称",
            u"上级分类", u"编码", false, u"合同分类名称不能为空。",
            u"确定删除此合同分类吗？已被引用的分类将不能被删除。",
            u"当前合同分类下存在子合同分类。请先删除子合同分类后再删除此合同分类。",
            {{"T_Contract", "ClassID"}}, true, true, false, false},
        {K::PactDeptKind, u"frmPactDeptKind", u"部门分类", "T_PactDeptKind", u"htbm", u"部门结构",
            u"部门结构", u"新增部门", u"新增部门", u"修改部门信息", u"部门名称", u"上级部门",
            u"编码", false, u"部门名称不能为空。",
            u"确定删除此部门吗？已被引用的分类将不能被删除。",
            u"当前部门下存在子部门。请先删除子部门后再删除此部门。",
            {{"T_Contract", "SSBM"}, {"T_Customer", "SSBM"}, {"T_Project", "SSBM"},
                {"T_User", "BmID"}},
            true, false, false, false},
        {K::CustomerKind, u"frmCustomerKind", u"客商分类", "T_CustomerKind", u"khfl", u"客户结构",
            u"客商分类结构", u"新增客商分类", u"新增客商分类", u"修改客商分类信息", u"分类名称",
            u"上级分类", u"描述", true, u"客商分类名称不能为空。",
            u"确定删除此客商分类吗？已被引用的分类将不能被删除。",
            u"当前客商分类下存在子客商分类。请先删除子客商分类后再删除此客商分类。",
            {{"T_Customer", "ClassID"}}, false, false, false, false},
        {K::ProjectKind, u"frmProjectKind", u"项目分类", "T_ProjectKind", u"xmfl", u"项目分类结构",
            u"项目分类结构", u"新增分类", u"新增项目分类", u"修改项目分类信息", u"分类名称",
            u"上级分类", u"编码", false, u"项目分类名称不能为空。",
            u"确定删除此项目分类吗？已被引用的分类将不能被删除。",
            u"当前项目分类下存在子项目分类。请先删除子项目分类后再删除此项目分类。",
            {{"T_Project", "ClassID"}}, true, false, false, false},
        {K::ShopKind, u"frmShopKind", u"货品分类", "T_ShopKind", u"hpfl", u"货品分类结构",
            u"货品分类结构", u"新增货品分类", u"新增货品分类", u"修改货品分类信息", u"分类名称",
            u"上级分类", u"描述", true, u"货品分类名称不能为空。",
            u"确定删除此货品分类吗？已被引用的分类将不能被删除。",
            u"当前货品分类下存在子货品分类。请先删除子货品分类后再删除此货品分类。",
            {{"T_ShopList", "ClassID"}}, true, false, false, false},
        {K::Parameter, u"frmParameter", u"参数设置", "T_DataDictionary", u"cssz", u"参数结构",
            u"参数结构", u"新增参数", u"新增参数", u"修改参数信息", u"参数名称", u"上级参数",
            u"描述", true, u"参数名称不能为空。", u"确定删除此参数吗？",
            u"当前参数下存在子参数。请先删除子参数后再删除此参数。", {}, true, false, true, true},
    };
    return editors;
}

const CategoryEditorInfo &CategoryEditor(CategoryKind kind)
{
    for (const CategoryEditorInfo &info : CategoryEditors()) {
        if (info.kind == kind)
            return info;
    }
    // Undefined behaviour if reached, so every CategoryKind must have a row in the list.
    Q_UNREACHABLE();
}

std::optional<CategoryKind> CategoryKindForSettingsKey(const QString &key)
{
    // The match is exact and case-sensitive: khfl gives CustomerKind, an unknown key gives no
    // value.
    for (const CategoryEditorInfo &info : CategoryEditors()) {
        if (key == QStringView(info.settingsKey))
            return info.kind;
    }
    return std::nullopt;
}
