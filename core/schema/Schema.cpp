/*
 * Describes the database as constant arrays and turns them into SQL for SQLite or SQL Server. The
 * column and index arrays meet in allTables, which tables() hands out whole and findTable searches
 * by name. createStatements walks one of its entries, asking typeOf for the column types,
 * appliesTo which indexes the engine gets and indexStatement for their text. Nothing here changes
 * at run time or touches a database; callers run the statements, and the table's must come before
 * those of its indexes.
 */
#include "core/schema/Schema.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Schema {
namespace {

using K = Kind;

// Categories, the parameter dictionary and the permission items share one layout.
#define ZT_TREE_COLUMNS(idKind)                                                                    \
    Column {"ID", idKind}, Column {"UpID", K::Int, 0, "0"}, Column {"MC", K::Text, 100}, Column    \
    {                                                                                              \
        "MemoValue", K::Text, 500                                                                  \
    }

// Columns are created in the order given here. The three flags default to 0, so an insert that
// leaves them out still meets tests such as ISSP=0, which a null would fail.
constexpr Column contract[] = {
    {"ID", K::IdentityId},
    {"Bh", K::Text, 100},
    {"MC", K::Text, 100},
    {"ClassID", K::Int},
    {"XmID", K::Int, 0, "0"},
    {"YWY", K::Int},
    {"ZJE", K::Amount},
    {"PZ", K::Int},
    {"QDRQ", K::DateTime},
    {"KSRQ", K::DateTime},
    {"JSRQ", K::DateTime},
    {"QDDZ", K::Text, 100},
    {"SSBM", K::Int},
    {"JFKHID", K::Int},
    {"JFFZR", K::Text, 25},
    {"YFKHID", K::Int},
    {"YFFZR", K::Text, 25},
    {"HTZT", K::Int},
    {"SFLX", K::Int},
    {"HTZYNR", K::LongText},
    {"HTYCMS", K::LongText},
    {"HTBZXX", K::LongText},
    {"F1", K::Text, 500},
    {"F2", K::Text, 500},
    {"F3", K::Text, 500},
    {"F4", K::Text, 500},
    {"F5", K::Text, 500},
    {"S1", K::Number},
    {"S2", K::Number},
    {"S3", K::Number},
    {"D1", K::DateTime},
    {"D2", K::DateTime},
    {"D3", K::DateTime},
    {"ISSP", K::Flag, 0, "0"},
    {"ISGD", K::Flag, 0, "0"},
    {"ATHTZT", K::Flag, 0, "0"},
    {"ADDREN", K::Text, 50},
    {"ADDTIME", K::DateTime},
    {"GUID", K::Text, 32},
};
// Bh is unique, so a second contract with the same number is refused; on SQLite the column's
// NOCASE makes "a1" and "A1" the same number. Since Bh may be null, the engines differ there:
// SQLite takes many null rows, SQL Server only one. SchemaIndexes compares index names alone, so a
// changed column list reaches an existing SQLite database only under a new name.
constexpr Index contractIdx[] = {
    {"UX_Contract_Bh", "Bh", true},
    {"IX_Contract_ClassID", "ClassID"},
    {"IX_Contract_SSBM", "SSBM"},
    {"IX_Contract_XmID", "XmID"},
    {"IX_Contract_JFKHID", "JFKHID"},
    {"IX_Contract_YFKHID", "YFKHID"},
    {"IX_Contract_ADDREN", "ADDREN"},
    // Contracts ending in a period, with what the desktop's count tests of
    // each (approval and every row visibility's columns). Not the archive
    // flag: an index that holds it and the id would serve the lists' "not
    // archived" as a covering scan in date order, and the summary's set of
    // a million such ids would then be built in random order.
    {"IX_Contract_Ending", "JSRQ,ISSP,SSBM,ClassID,ADDREN"},
    {"IX_Contract_GUID", "GUID"},
    // Approved contracts by kind in id order, with their amounts: the list's
    // summary reads them without the table, and its probes into the
    // settlements' index run in the order that index is kept in.
    {"IX_Contract_Approved", "ISSP,SFLX,ID,ZJE"},
    // The desktop's sums of the approved contracts signed in a period, and
    // its chart of those added in one by status, with the columns of a
    // department's row visibility, without the table.
    {"IX_Contract_Signed", "ISSP,QDRQ,SFLX,ZJE"},
    {"IX_Contract_Added", "ISSP,ADDTIME,HTZT,SSBM,ClassID"},
    // What a count over records of the contracts needs of each contract (its
    // approval, direction and the columns of every row visibility), in a
    // small index instead of the wide rows: the desktop looks a contract up
    // for each of hundreds of thousands of lines.
    {"IX_Contract_Scope", "ID,ISSP,SFLX,SSBM,ClassID,ADDREN"},
};

// Sssfje starts at 0 but Ysyfje has no default and stays null until it is set. Contract_ID is a
// plain number: no column here can declare a foreign key, so the database neither refuses a line
// of an unknown contract nor deletes lines along with their contract.
constexpr Column contractSZ[] = {
    {"ID", K::IdentityId},
    {"Contract_ID", K::Int},
    {"Txrq", K::DateTime},
    {"Ysyfje", K::Amount},
    {"Ysyfrq", K::DateTime},
    {"Sssfje", K::Amount, 0, "0"},
    {"Sssfrq", K::DateTime},
    {"Kpje", K::Amount, 0, "0"},
    {"Ysdh", K::Text, 100},
    {"Zffs", K::Int},
    {"Spbz", K::Text, 500},
    {"ISSP", K::Flag, 0, "0"},
    {"Bz", K::LongText},
    {"AddRen", K::Text, 50},
    {"AddTime", K::DateTime},
};
// With ISSP 0 and Ysyfje 100, a line with Sssfje 40 is in the Due index and one with 100 in the
// Unapproved index. If both amounts are 0 the last term keeps it out of both, as does a null
// Ysyfje, whose comparisons are never true. Rounding matters because SQLite may hold fractions as
// floating point, where 0.1+0.2 differs from 0.3. SQLite uses a partial index only for a query
// whose own condition implies this one, so the two texts must change together.
constexpr Index contractSZIdx[] = {
    {"IX_ContractSZ_Contract", "Contract_ID,ISSP,Sssfje"},
    {"IX_ContractSZ_Ysyfrq", "Ysyfrq"},
    // Lines settled in a period with their contract, approval and amount:
    // the desktop's funds need nothing of the wide rows.
    {"IX_ContractSZ_Settled", "Sssfrq,ISSP,Contract_ID,Sssfje"},
    // The lines the desktop counts: those still due and those settled in
    // full but not yet approved, a part of all lines, in contract order so
    // that their contracts are read front to back. They hold the columns of
    // their own condition too, which the planner tests again on every row.
    {"IX_ContractSZ_Due", "Contract_ID,Ysyfrq,ISSP,Sssfje,Ysyfje", false,
        "ISSP=0 AND ROUND(Sssfje,2)<>ROUND(Ysyfje,2)"},
    {"IX_ContractSZ_Unapproved", "Contract_ID,ISSP,Sssfje,Ysyfje", false,
        "ISSP=0 AND ROUND(Sssfje,2)=ROUND(Ysyfje,2) AND ROUND(Sssfje,2)<>0"},
};

constexpr Column contractExec[] = {
    {"ID", K::IdentityId},
    {"Contract_ID", K::Int},
    {"Contract_Addtime", K::DateTime},
    {"Contract_Exec", K::LongText},
    {"Contract_Fzr", K::Text, 50},
    {"Contract_AddRen", K::Text, 50},
    {"Contract_Memo", K::LongText},
    {"AddTime", K::DateTime},
};
constexpr Index contractExecIdx[] = {{"IX_ContractExec_Contract", "Contract_ID"}};

constexpr Column contractTx[] = {
    {"ID", K::IdentityId},
    {"Contract_ID", K::Int},
    {"Txrq", K::DateTime},
    {"Swzt", K::Text, 100},
    {"Xxms", K::LongText},
    {"AddRen", K::Text, 50},
    {"AddTime", K::DateTime},
};
// Reminders by date with their contract, so that a period's reminders are
// counted without their rows.
constexpr Index contractTxIdx[]
    = {{"IX_ContractTx_Contract", "Contract_ID"}, {"IX_ContractTx_Date", "Txrq,Contract_ID"}};

// SL and DJ are Number and not Amount: SQL Server then keeps 1.2345 as it is, where an Amount
// column would store 1.23.
constexpr Column contractShop[] = {
    {"ID", K::IdentityId},
    {"Contract_ID", K::Int},
    {"Shop_ID", K::Int},
    {"SL", K::Number},
    {"DJ", K::Number},
    {"BZ", K::Text, 500},
    {"Addren", K::Text, 50},
    {"Addtime", K::DateTime},
};
constexpr Index contractShopIdx[]
    = {{"IX_ContractShop_Contract", "Contract_ID"}, {"IX_ContractShop_Shop", "Shop_ID"}};

// The insert must supply ID. SQL Server refuses a row without it, whereas SQLite fills in an
// INTEGER PRIMARY KEY by itself, so a forgotten id shows up only on SQL Server.
constexpr Column contractFHXX[] = {
    {"ID", K::ProgramId},
    {"Contract_ID", K::Int},
    {"Fhr", K::Text, 100},
    {"FHSJ", K::DateTime},
    {"Shr", K::Text, 100},
    {"SHSJ", K::DateTime},
    {"Shdz", K::Text, 500},
    {"Shrzj", K::Text, 50},
    {"Shrsj", K::Text, 50},
    {"BZ", K::Text, 500},
    {"ISSP", K::Flag, 0, "0"},
    {"Addren", K::Text, 50},
    {"Addtime", K::DateTime},
};
constexpr Index contractFHXXIdx[]
    = {{"IX_ContractFHXX_Contract", "Contract_ID"}, {"IX_ContractFHXX_Addtime", "Addtime"}};

// Here too the program gives the ID. An insert without Fhxx_ID stores 0 and not null, so a search
// for unattached lines has to look for 0.
constexpr Column fhxxShop[] = {
    {"ID", K::ProgramId},
    {"Fhxx_ID", K::Int, 0, "0"},
    {"Shop_ID", K::Int},
    {"SL", K::Number},
    {"DJ", K::Number},
    {"CCBH", K::Text, 100},
    {"BZ", K::Text, 500},
    {"Addren", K::Text, 50},
    {"Addtime", K::DateTime},
};
constexpr Index fhxxShopIdx[] = {{"IX_FhxxShop_Fhxx", "Fhxx_ID"}};

// AddTime is the one column the database's own clock fills; every other DateTime column stays null
// when the insert leaves it out.
constexpr Column contractBG[] = {
    {"ID", K::IdentityId},
    {"Contract_ID", K::Int},
    {"BgfiledName", K::Text, 100},
    {"bgq", K::LongText},
    {"bgh", K::LongText},
    {"addren", K::Text, 50},
    {"AddTime", K::DateTime, 0, "now"},
};
constexpr Index contractBGIdx[] = {{"IX_ContractBG_Contract", "Contract_ID"}};

constexpr Column customer[] = {
    {"ID", K::IdentityId},
    {"Customer_Name", K::Text, 100},
    {"Customer_JC", K::Text, 100},
    {"ClassID", K::Int},
    {"SSBM", K::Int},
    {"CustomerXZ", K::Int},
    {"Customer_Address", K::Text, 500},
    {"Office_Tel", K::Text, 100},
    {"Office_Fax", K::Text, 100},
    {"Office_Person", K::Text, 100},
    {"Office_Zip", K::Text, 25},
    {"Office_Email", K::Text, 100},
    {"Web_Url", K::Text, 500},
    {"KHh", K::Text, 100},
    {"Zh", K::Text, 100},
    {"Swdjh", K::Text, 100},
    {"Memo", K::LongText},
    {"IsUse", K::Flag, 0, "0"},
    {"GUID", K::Text, 32},
    {"AddRen", K::Text, 50},
    {"AddTime", K::DateTime},
};
// No index here is unique, so two customers may share a name or a GUID as far as the database is
// concerned.
constexpr Index customerIdx[] = {
    {"IX_Customer_ClassID", "ClassID"},
    {"IX_Customer_SSBM", "SSBM"},
    {"IX_Customer_AddRen", "AddRen"},
    {"IX_Customer_Name", "Customer_Name"},
    {"IX_Customer_GUID", "GUID"},
    // What a count over the contact log needs of each customer: the columns
    // of every row visibility, without the wide rows.
    {"IX_Customer_Scope", "ID,SSBM,ClassID,AddRen"},
};

constexpr Column customerJL[] = {
    {"ID", K::IdentityId},
    {"Customer_ID", K::Int},
    {"JLStyle", K::Int},
    {"JLContent", K::LongText},
    {"JLZYD", K::Int, 0, "0"},
    {"IsTX", K::Flag, 0, "0"},
    {"DayTx", K::DateTime},
    {"addren", K::Text, 50},
    {"addtime", K::DateTime},
};
// IsTX leads the reminder index because it is tested for one value and DayTx for a range: the
// matching rows then lie in one stretch, with their customer at hand. With DayTx first, rows of
// both flag values would be mixed within the range.
constexpr Index customerJLIdx[] = {{"IX_CustomerJL_Customer", "Customer_ID"},
    {"IX_CustomerJL_Reminder", "IsTX,DayTx,Customer_ID"}};

constexpr Column project[] = {
    {"ID", K::IdentityId},
    {"Bh", K::Text, 100},
    {"XMMC", K::Text, 100},
    {"ClassID", K::Int},
    {"SSBM", K::Int},
    {"FZR", K::Text, 50},
    {"LXDH", K::Text, 100},
    {"GCMC", K::Text, 100},
    {"GCWZ", K::Text, 500},
    {"GCXZ", K::Int, 0, "0"},
    {"GCTZ", K::Amount},
    {"HTQSRQ", K::DateTime},
    {"HTJZRQ", K::DateTime},
    {"XMBZ", K::LongText},
    {"ISUSE", K::Flag, 0, "0"},
    {"GUID", K::Text, 32},
    {"ADDREN", K::Text, 50},
    {"ADDTIME", K::DateTime},
};
// Unlike the contract's, the project's Bh is not unique; repeated numbers are accepted.
constexpr Index projectIdx[] = {
    {"IX_Project_Bh", "Bh"},
    {"IX_Project_ClassID", "ClassID"},
    {"IX_Project_SSBM", "SSBM"},
    {"IX_Project_ADDREN", "ADDREN"},
    {"IX_Project_GUID", "GUID"},
};

// Dj has the same kind as DJ in contractShop and fhxxShop, so a price copied between them keeps
// its four decimals on SQL Server.
constexpr Column shopList[] = {
    {"ID", K::IdentityId},
    {"Bh", K::Text, 100},
    {"ClassID", K::Int},
    {"MC", K::Text, 100},
    {"Gg", K::Text, 100},
    {"Dw", K::Text, 25},
    {"Dj", K::Number},
    {"Bz", K::LongText},
    {"IsUse", K::Flag, 0, "0"},
    {"GUID", K::Text, 32},
};
constexpr Index shopListIdx[]
    = {{"IX_ShopList_Bh", "Bh"}, {"IX_ShopList_ClassID", "ClassID"}, {"IX_ShopList_GUID", "GUID"}};

// Six tables share this array, from T_PactKind to T_DataDictionary, so a column added or changed
// here changes all six. Ids come from the program and are unique only within one table. A row
// inserted without UpID gets 0.
constexpr Column category[] = {
    ZT_TREE_COLUMNS(K::ProgramId),
    {"Isowner", K::Flag, 0, "0"},
    {"addtime", K::DateTime},
};
// The category tables share their columns but not their indexes: SQLite keeps index names in one
// namespace for the whole database, so each table needs a name of its own.
constexpr Index pactKindIdx[] = {{"IX_PactKind_UpID", "UpID"}};
constexpr Index pactDeptKindIdx[] = {{"IX_PactDeptKind_UpID", "UpID"}};
constexpr Index customerKindIdx[] = {{"IX_CustomerKind_UpID", "UpID"}};
constexpr Index projectKindIdx[] = {{"IX_ProjectKind_UpID", "UpID"}};
constexpr Index shopKindIdx[] = {{"IX_ShopKind_UpID", "UpID"}};
constexpr Index dataDictionaryIdx[]
    = {{"IX_DataDictionary_UpID", "UpID"}, {"IX_DataDictionary_MC", "MC"}};

constexpr Column purview[] = {
    ZT_TREE_COLUMNS(K::ProgramId),
    {"addtime", K::DateTime},
    {"Px", K::Int, 0, "0"},
};
constexpr Index purviewIdx[] = {{"IX_Purview_UpID", "UpID"}};

constexpr Column user[] = {
    {"ID", K::IdentityId},
    {"Zh", K::Text, 50},
    {"Pwd", K::Text, 200},
    {"Bz", K::Text, 500},
    {"BmID", K::Int, 0, "0"},
    {"IsUse", K::Flag, 0, "0"},
    {"IsManager", K::Flag, 0, "0"},
    {"UserQX", K::LongText},
    {"AddTime", K::DateTime},
    {"xm", K::Text, 50},
};
// Uniqueness is what keeps an account name to one row. On SQLite, NOCASE makes "Admin" and "admin"
// collide; on SQL Server the database's collation decides.
constexpr Index userIdx[] = {{"UX_User_Zh", "Zh", true}};

// Two defaults are not 0: field_getvalue starts at 1, since 0 asks the loader to convert the
// value, and field_objid at -1, which stands for no caption label.
constexpr Column dataFiled[] = {
    {"ID", K::IdentityId},
    {"field_gettable", K::Text, 50},
    {"field_table", K::Text, 50},
    {"field_code", K::Text, 50},
    {"field_name", K::Text, 100},
    {"field_width", K::Int, 0, "0"},
    {"field_show", K::Flag, 0, "0"},
    {"field_order", K::Int, 0, "0"},
    {"field_memo", K::Text, 500},
    {"field_getvalue", K::Int, 0, "1"},
    {"field_find", K::Flag, 0, "0"},
    {"field_edit", K::Flag, 0, "0"},
    {"field_objid", K::Int, 0, "-1"},
};
// With field_order second, the rows of one list come out of the index already in their display
// order.
constexpr Index dataFiledIdx[] = {{"IX_DataFiled_GetTable", "field_gettable,field_order"},
    {"IX_DataFiled_Table", "field_table,field_code"}};

// FileSize is a Number because int ends at 2,147,483,647 on SQL Server, while decimal(18,4) has 14
// digits before the point.
constexpr Column fileInfo[] = {
    {"ID", K::IdentityId},
    {"FileName", K::Text, 255},
    {"FileExtName", K::Text, 50},
    {"FileSize", K::Number},
    {"Creator", K::Text, 50},
    {"Addtime", K::DateTime},
    {"ClassID", K::Int},
    {"GUID", K::Text, 32},
};
constexpr Index fileInfoIdx[] = {{"IX_FileInfo_GUID", "GUID"}, {"IX_FileInfo_ClassID", "ClassID"}};

// No column is a row id; the key is the pair FileID and FileName, given in allTables, so one
// FileID can have many rows. On SQL Server the key takes at most 4 + 300 × 2 = 604 bytes, within
// the 900 allowed for a clustered key. Lengthening FileName has to respect that limit.
constexpr Column fileData[] = {
    {"FileID", K::Int},
    {"FileName", K::Text, 300},
    {"FileData", K::Bytes},
};
constexpr Index fileDataIdx[] = {{"IX_FileData_FileID", "FileID"}};

#undef ZT_TREE_COLUMNS

// The size must match the entries. One too many does not compile, but one too few does, and leaves
// a nameless table without columns at the end for every caller of tables() to trip over.
constexpr std::array<Table, 23> allTables = {{
    {"T_Contract", contract, contractIdx},
    {"T_ContractSZ", contractSZ, contractSZIdx},
    {"T_ContractExec", contractExec, contractExecIdx},
    {"T_ContractTx", contractTx, contractTxIdx},
    {"T_ContractShop", contractShop, contractShopIdx},
    {"T_ContractFHXX", contractFHXX, contractFHXXIdx},
    {"T_FhxxShop", fhxxShop, fhxxShopIdx},
    {"T_ContractBG", contractBG, contractBGIdx},
    {"T_Customer", customer, customerIdx},
    {"T_CustomerJL", customerJL, customerJLIdx},
    {"T_Project", project, projectIdx},
    {"T_ShopList", shopList, shopListIdx},
    {"T_PactKind", category, pactKindIdx},
    {"T_PactDeptKind", category, pactDeptKindIdx},
    {"T_CustomerKind", category, customerKindIdx},
    {"T_ProjectKind", category, projectKindIdx},
    {"T_ShopKind", category, shopKindIdx},
    {"T_DataDictionary", category, dataDictionaryIdx},
    {"T_Purview", purview, purviewIdx},
    {"T_User", user, userIdx},
    {"T_DataFiled", dataFiled, dataFiledIdx},
    {"T_FileInfo", fileInfo, fileInfoIdx},
    {"T_FileData", fileData, fileDataIdx, "FileID,FileName"},
}};

QString typeOf(const Column &c, SqlDialect::Engine engine)
{
    const bool lite = engine == SqlDialect::Engine::SQLite;
    switch (c.kind) {
    // AUTOINCREMENT keeps SQLite from giving out a deleted row's id again: after row 7, the last,
    // is deleted, the next is 8 and not 7. The type must read exactly INTEGER for ID to be the
    // rowid itself, which the search index relies on through content_rowid.
    case K::IdentityId:
        return lite ? u"INTEGER PRIMARY KEY AUTOINCREMENT"_s : u"int IDENTITY(1,1) PRIMARY KEY"_s;
    case K::ProgramId:
        return lite ? u"INTEGER PRIMARY KEY"_s : u"int NOT NULL PRIMARY KEY"_s;
    case K::Int:
        return lite ? u"INTEGER"_s : u"int"_s;
    // Neither type limits the value to 0 and 1; that is left to whoever writes the row.
    case K::Flag:
        return lite ? u"INTEGER"_s : u"smallint"_s;
    // The length binds only on SQL Server, which refuses 30 characters in a column of 25 where
    // SQLite stores them. A Text column left at length 0 would yield nvarchar(0), which SQL Server
    // rejects. SQLite's NOCASE folds only the ASCII letters.
    case K::Text:
        return lite ? u"TEXT COLLATE NOCASE"_s : u"nvarchar(%1)"_s.arg(c.length);
    case K::LongText:
        return lite ? u"TEXT COLLATE NOCASE"_s : u"nvarchar(max)"_s;
    case K::Amount:
        return lite ? u"NUMERIC"_s : u"decimal(18,2)"_s;
    case K::Number:
        return lite ? u"NUMERIC"_s : u"decimal(18,4)"_s;
    // SQLite compares these as text, so ranges and sorting work only if every writer uses one
    // format that runs from year down to second.
    case K::DateTime:
        return lite ? u"TEXT"_s : u"datetime"_s;
    case K::Bytes:
        return lite ? u"BLOB"_s : u"varbinary(max)"_s;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new Kind lacks its case.
    return {};
}

} // namespace

std::span<const Table> tables()
{
    return allTables;
}

// The pointer leads into allTables, so it stays valid for the whole run and is not the caller's to
// free. An unknown or empty name gives null.
const Table *findTable(QStringView name)
{
    for (const Table &t : allTables) {
        if (name.compare(QLatin1StringView(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Null stands for an unknown table as well as an unknown column; a caller that must tell them
// apart asks findTable first.
const Column *findColumn(QStringView table, QStringView column)
{
    const Table *t = findTable(table);
    if (!t)
        return nullptr;
    for (const Column &c : t->columns) {
        if (column.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

bool hasColumn(QStringView table, QStringView column)
{
    return findColumn(table, column) != nullptr;
}

// The table's statement comes first, then one for each index the engine gets: T_ContractSZ makes
// six on SQLite but four on SQL Server, which gets neither partial index. They have no IF NOT
// EXISTS and fail where the table is already there. The contract search index is not among them;
// SearchIndex makes its own.
QStringList createStatements(const Table &table, SqlDialect::Engine engine)
{
    const SqlDialect dialect(engine);
    QStringList parts;
    for (const Column &c : table.columns) {
        QString part = dialect.quoteName(QString::fromLatin1(c.name)) + u' ' + typeOf(c, engine);
        // "now" is a marker replaced by the engine's expression, in the parentheses SQLite demands
        // around one. Any other default is copied as SQL, so a text default would have to bring
        // its own quotes. Without a default, an omitted value is null.
        if (c.defaultSql) {
            const QString def = QString::fromLatin1(c.defaultSql);
            part += u" DEFAULT "_s + (def == u"now"_s ? u'(' + dialect.now() + u')' : def);
        }
        parts << part;
    }
    // Only for tables without an IdentityId or ProgramId column: those types already say PRIMARY
    // KEY, and both engines refuse a second one.
    if (table.primaryKey) {
        QStringList keys;
        for (const QString &k : QString::fromLatin1(table.primaryKey).split(u','))
            keys << dialect.quoteName(k);
        parts << u"PRIMARY KEY ("_s + keys.join(u',') + u')';
    }
    const QString name = QString::fromLatin1(table.name);
    QStringList statements {
        u"CREATE TABLE "_s + dialect.quoteName(name) + u" ("_s + parts.join(u", "_s) + u')'};
    for (const Index &ix : table.indexes) {
        if (appliesTo(ix, engine))
            statements << indexStatement(table, ix, engine);
    }
    return statements;
}

// An index without a condition goes to both engines, one with a condition to SQLite alone.
bool appliesTo(const Index &index, SqlDialect::Engine engine)
{
    return !index.where || engine == SqlDialect::Engine::SQLite;
}

// Does not ask appliesTo, so a caller for SQL Server must do so first. Column names are split at
// bare commas and quoted untrimmed: "ISSP, ID" would look for a column named " ID", and a sort
// direction cannot be given. The condition goes in as written, after WHERE.
QString indexStatement(const Table &table, const Index &index, SqlDialect::Engine engine)
{
    const SqlDialect dialect(engine);
    QStringList cols;
    for (const QString &k : QString::fromLatin1(index.columns).split(u','))
        cols << dialect.quoteName(k);
    return u"CREATE "_s + (index.unique ? u"UNIQUE "_s : QString()) + u"INDEX "_s
        + dialect.quoteName(QString::fromLatin1(index.name)) + u" ON "_s
        + dialect.quoteName(QString::fromLatin1(table.name)) + u" ("_s + cols.join(u',') + u')'
        + (index.where ? u" WHERE "_s + QString::fromLatin1(index.where) : QString());
}

} // namespace Schema
