#pragma once

#include <QMap>
#include <QString>

namespace zova {

/// What the parameter window shows and saves.
struct ParamsValues {
    QString picture;          ///< background picture path (zova.ini, System/Picture)
    bool siteLimit = false;   ///< 启用站点限制
    QString businessName;     ///< 使用单位名称
    QString maxDiscount;      ///< 最大折扣 as the box shows it; empty reads as 0
    bool costAtDiscount = false; ///< 入库单是否采用折后金额计算成本
    int costMethod = -1;      ///< index of the chosen method; -1 when none is chosen
    QMap<int, bool> switches; ///< the business switches by parameter id
};

/// Loads and saves the parameters of the parameter window.
class ParamsModel {
public:
    /// Reads the values as the window shows them on opening.
    void load();
    /// Writes every value and refreshes SystemParams, then logs "设置了系统参数". Returns the
    /// refusal (a maximum discount that is no number), or empty. A refusal or a database error
    /// (thrown on as DbError) rolls everything back: the parameters, SystemParams and the picture key.
    QString save();
    /// Empties the picture key at once.
    void clearPicture();

    ParamsValues values;
};

} // namespace zova
