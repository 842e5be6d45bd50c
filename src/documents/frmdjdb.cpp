/*
 * Builds the transfer window on the costed base with an outgoing and an incoming warehouse, and
 * registers an opener that passes each new window to TfrmDj::Start.
 */
#include "documents/frmdjdb.h"

#include "ui/docopeners.h"

namespace zova {

TfrmDjDb::TfrmDjDb(QWidget* parent) : TfrmDjCosted(std::make_unique<TransferDocument>(), parent)
{
    setObjectName(QStringLiteral("TfrmDjDb"));
    // The outgoing warehouse comes first (ckno1), so it is the warehouse the costed base's batch
    // picker uses.
    addCostedFields({{QStringLiteral("调出仓库"), QStringLiteral("ckno1")}, {QStringLiteral("调入仓库"), QStringLiteral("ckno2")}});
}

void RegisterTransferWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjDb"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjDb(r.page), r); });
}

} // namespace zova
