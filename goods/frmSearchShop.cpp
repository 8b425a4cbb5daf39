/*
 * Sets up the shared record search for T_ShopList: the base class receives the captions, table,
 * loader and filter here, and only the object name is set on top.
 */
#include "goods/frmSearchShop.h"

#include "core/Globals.h"
#include "core/loaders/ListLoaders.h"

using namespace Qt::StringLiterals;

frmSearchShop::frmSearchShop(VSFlexGrid *listGrid, QWidget *parent)
    : frmRecordSearch({.allText = u"显示所有货品",
                          .stoppedText = u"包含停止使用的货品信息",
                          .table = u"T_ShopList",
                          .scope = nullptr,
                          .loader = &Mod_DataManager::LoadShopList,
                          .filter = &gShopFilter,
                          .special = {}},
        listGrid, parent)
{
    setObjectName(u"frmSearchShop"_s);
}
