/*
 * Builds the stocktake window on the costed base with a single warehouse field and no "定位" tool.
 * RegisterStocktakeWindow installs its opener under "TfrmDjPd".
 */
#include "documents/frmdjpd.h"

#include "ui/docopeners.h"

namespace zova {

TfrmDjPd::TfrmDjPd(QWidget* parent) : TfrmDjCosted(std::make_unique<StocktakeDocument>(), parent)
{
    setObjectName(QStringLiteral("TfrmDjPd"));
    addCostedFields({{QStringLiteral("仓    库"), QStringLiteral("ckno1")}});
    hideTool(QStringLiteral("定位"));
}

void RegisterStocktakeWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjPd"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjPd(r.page), r); });
}

} // namespace zova
