/*
 * Moves the parameter window's values between the params table, the in-memory SystemParams and the
 * System/Picture key of the ini file. load fills a fresh ParamsValues. save writes everything in
 * one transaction, keeping copies of SystemParams and the picture key. On failure it restores both
 * copies before returning the refusal or passing the error on.
 */
#include "maintenance/paramsmodel.h"

#include "base/session.h"
#include "base/settings.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"

namespace zova {

namespace {
const QString kSystem = QStringLiteral("System");
const QString kPicture = QStringLiteral("Picture");

QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

void ParamsModel::load()
{
    // Starts from the defaults, so nothing of an earlier load survives.
    values = ParamsValues{};
    values.picture = ReadIniString(kSystem, kPicture, QString());
    // Site limit and maximum discount come from SystemParams, the rest from the stored parameters;
    // a discount of 8.5 shows as "8.50".
    values.siteLimit = SystemParams.SiteLimit == 1;
    values.businessName = GetParam(ParamId::BusinessName);
    values.maxDiscount = QString::number(SystemParams.MaxDiscount, 'f', 2);
    values.costAtDiscount = GetParam(ParamId::CostAtDiscount) == QLatin1String("1");
    try {
        values.costMethod = StrToIntSafe(GetParam(ParamId::CostMethod));
    } catch (const ConvertError&) {
        values.costMethod = -1; // no method is chosen
    }
    for (const ParamSwitch& s : kBusinessSwitches)
        values.switches[s.pid] = GetParam(s.pid) == QLatin1String("1");
}

QString ParamsModel::save()
{
    const SystemParamsData before = SystemParams;
    const QString pictureBefore = ReadIniString(kSystem, kPicture, QString());
    // A switch missing from the map reads as off.
    const auto on = [this](int pid) { return values.switches.value(pid); };
    try {
        Transaction tx(Db::main());
        WriteIniString(kSystem, kPicture, values.picture);
        SystemParams.SiteLimit = values.siteLimit ? 1 : 0;
        SetParam(ParamId::SiteLimit, QString::number(SystemParams.SiteLimit));
        SetParam(ParamId::BusinessName, values.businessName);
        // Blank or whitespace-only text is passed as a null QVariant; text that is no number ends
        // in the ConvertError branch below.
        SystemParams.MaxDiscount = VariantToFloat(values.maxDiscount.trimmed().isEmpty() ? QVariant() : QVariant(values.maxDiscount));
        SetParam(ParamId::MaxDiscount, FloatToText(SystemParams.MaxDiscount));
        SetParam(ParamId::CostAtDiscount, switchText(values.costAtDiscount));
        SetParam(ParamId::CostMethod, QString::number(values.costMethod));
        SystemParams.CostMethod = values.costMethod;
        SetParam(ParamId::EditAfterSave, switchText(on(ParamId::EditAfterSave)));
        SystemParams.EditAfterSave = on(ParamId::EditAfterSave) ? 1 : 0;
        SetParam(ParamId::ListPriceFloor, switchText(on(ParamId::ListPriceFloor)));
        // RetailStockCheck keeps its value until the next start
        SetParam(ParamId::RetailStockCheck, switchText(on(ParamId::RetailStockCheck)));
        SetParam(ParamId::VerifyReceipts, switchText(on(ParamId::VerifyReceipts)));
        SystemParams.VerifyReceipts = on(ParamId::VerifyReceipts) ? 1 : 0;
        SetParam(ParamId::CancelDelivery, switchText(on(ParamId::CancelDelivery)));
        SetParam(ParamId::CancelInstall, switchText(on(ParamId::CancelInstall)));
        WriteLog(QStringLiteral("设置了系统参数"));
        tx.commit();
    } catch (...) {
        // nothing of a failed save stays: not in the books, not in memory, not in zova.ini
        SystemParams = before;
        WriteIniString(kSystem, kPicture, pictureBefore);
        // Rethrows to sort the error: a ConvertError becomes the returned refusal, and anything
        // else, such as DbError, leaves save with the restore already done.
        try {
            throw;
        } catch (const ConvertError& e) {
            return e.message();
        }
    }
    return {};
}

void ParamsModel::clearPicture()
{
    // Clears both the value and the ini key at once, without waiting for save.
    values.picture.clear();
    WriteIniString(kSystem, kPicture, QString());
}

} // namespace zova
