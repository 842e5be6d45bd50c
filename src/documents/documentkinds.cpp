/*
 * Creates goods document objects from a document type code. MakeGoodsDocument maps each known code
 * to its class, with some classes shared by two codes and passed the code. OpenGoodsDocument reads
 * the stored type of an existing id, creates the matching document, and opens it.
 */
#include "documents/documentkinds.h"

#include "data/db.h"
#include "documents/costadjustdocument.h"
#include "documents/costeddocument.h"
#include "documents/purchasedocument.h"
#include "documents/retaildocument.h"
#include "documents/salesdocument.h"

namespace zova {

std::unique_ptr<GoodsDocument> MakeGoodsDocument(const QString& djtype)
{
    // Both codes of a pair share one class, which receives the code it was made for.
    if (djtype == QLatin1String("201") || djtype == QLatin1String("202"))
        return std::make_unique<SalesDocument>(djtype);
    if (djtype == QLatin1String("101") || djtype == QLatin1String("102"))
        return std::make_unique<PurchaseDocument>(djtype);
    if (djtype == QLatin1String("601"))
        return std::make_unique<RetailDocument>();
    if (djtype == QLatin1String("301"))
        return std::make_unique<TransferDocument>();
    if (djtype == QLatin1String("302"))
        return std::make_unique<StocktakeDocument>();
    if (djtype == QLatin1String("501") || djtype == QLatin1String("502"))
        return std::make_unique<CostAdjustDocument>(djtype);
    return nullptr;
}

std::unique_ptr<GoodsDocument> OpenGoodsDocument(qint64 pid)
{
    // The stored djtype decides which class opens the document.
    Query q = Db::main().query(QStringLiteral("select djtype from djm where pid=:p"), {{QStringLiteral("p"), pid}});
    if (q.eof())
        return nullptr;
    std::unique_ptr<GoodsDocument> doc = MakeGoodsDocument(q.str(0));
    if (!doc)
        return nullptr;
    doc->open(pid);
    // Opening an id that yields no master record gives nullptr rather than an empty document.
    if (!doc->hasMaster())
        return nullptr;
    return doc;
}

} // namespace zova
