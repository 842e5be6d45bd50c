#include "cli/cli.h"
#include "cli/commands.h"

#include "base/rights.h"
#include "masterdata/goods.h"

namespace zova::cli {

namespace {

/// Imports the first worksheet of a workbook into the goods catalogue, as "从 Excel导入" does:
/// the summary on standard output, an unreadable file refused with nothing changed.
int import(const Args& a)
{
    Goods::ImportResult result;
    QString error;
    ProgressLine progress;
    if (!Goods::ImportFile(a.words.first(), &result, &error, Goods::GridColumns(), progress.percent(QStringLiteral("正在导入商品")))) {
        Err(error);
        return int(Refused);
    }
    Out(result.message());
    return int(Done);
}

} // namespace

void RegisterGoodsCommands()
{
    Commands() << Command{.words = {QStringLiteral("goods"), QStringLiteral("import")},
                          .summary = QStringLiteral("把 .xls 或 .xlsx 文件的第一个工作表导入商品目录，如“从 Excel导入”；输出汇总"),
                          .operands = {{QStringLiteral("文件"), Form::File}},
                          .roleid = RoleId::Goods,
                          .run = import};
}

} // namespace zova::cli
