/*
 * Builds the cost adjustment window: a date, a warehouse and a remark as master fields, the goods
 * columns plus one amount column, one total and three persons. It also registers an opener that
 * always hands back the window on a new document, whatever the request asks.
 */
#include "documents/frmdjcb.h"

#include "data/doctypes.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"

namespace zova {

// The document type comes from the window name together with the entry title, so this one class
// serves both adjustment types.
TfrmDjCb::TfrmDjCb(const QString& title, QWidget* parent)
    : TfrmDj(std::make_unique<CostAdjustDocument>(DocTypeOfWindow("TfrmDjCb", title)), parent)
{
    setObjectName(QStringLiteral("TfrmDjCb"));
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("单据日期"), QStringLiteral("djdate"), F::Date});
    addField({QStringLiteral("仓    库"), QStringLiteral("ckno1"), F::Code, StoreCodeBox()});
    addField({QStringLiteral("备    注"), QStringLiteral("mm"), F::Text});
    setColumns(GoodsColumns() + QList<DocColumnDef>{{QStringLiteral("金额"), QStringLiteral("je"), DocColumnDef::Kind::Number,
                                                     QStringLiteral("0.00"), true}});
    addTotal(QStringLiteral("合计"), QStringLiteral("hjje"));
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    // Line buttons work here only by clicking, without function keys.
    setLineKeys(false);
    hideTool(QStringLiteral("定位"));
}

void RegisterCostAdjustWindow()
{
    // the window always starts a new document
    RegisterDocOpener(QStringLiteral("TfrmDjCb"), [](const DocOpenRequest& r) -> QWidget* {
        // The request's title is passed on so that the type follows the entry, and the request's
        // page becomes the parent.
        auto* w = new TfrmDjCb(r.title, r.page);
        // No TfrmDj::Start here: the request's mode and document are ignored and the window always
        // opens on a new document.
        w->openNew();
        return w;
    });
}

} // namespace zova
