#pragma once

#include "base/result.h"
#include "data/rowset.h"

#include <QDate>
#include <QDateTime>

namespace zova {

/// The marks the after-sales windows keep on a sold line.
enum class ServiceMark {
    Delivery,     ///< "已送": sh_ysflag, sh_shpsn, sh_shdate (TfrmSh, parameter 34)
    Installation, ///< "已装": sh_yzflag, sh_azpsn, sh_azdate (TfrmServ, parameter 35)
    Signing,      ///< "安装卡签收": sh_qsflag, sh_qspsn, sh_qsdate (TfrmServ, parameter 35)
};

/// Which window lists the documents: the delivery window (lines to deliver) or the installation
/// window (lines to install).
enum class ServiceWindow { Delivery, Installation };

/// The conditions of "打开".
struct ServiceFilter {
    QDate from;
    QDate to;
    QString djtype = QStringLiteral("201"); ///< "201", "202" or "601"
    /// Delivery: "全部", "已送", "未送"; installation: "全部", "已装", "未装", "已签收", "未签收".
    QString state = QStringLiteral("全部");
    QString ckno;
    QString buyerno;
    QString shBuyer, shPsn, shTel, shShdate, shAddr, shAzdate; ///< found anywhere in the text
};

/// The documents with lines to deliver (or install) matching the filter, by id: their dates,
/// numbers, parties, delivery data and print counter ("prtcs").
RowSet ServiceDocuments(ServiceWindow window, const ServiceFilter& filter);
/// The lines of a document the window shows: those to deliver (delivery window) or all
/// (installation window), with the goods' name and model, by line number.
RowSet ServiceLines(ServiceWindow window, qint64 pid);

/// The mark a column of the line grids toggles ("已送", "送货人", "送货时间" …); nullopt for others.
std::optional<ServiceMark> MarkOfColumn(ServiceWindow window, const QString& field);

/// Whether the line holds the mark.
bool LineHasMark(qint64 pid, int xh, ServiceMark mark);

/// Confirms a mark on line xh of document pid: person and time stored, the log line written, in
/// one transaction. Refused (and nothing changed) for a document that is not there or was voided,
/// a line that is not there or not marked for delivery (installation), or a mark already set.
Result<> ConfirmMark(qint64 pid, int xh, ServiceMark mark, const QString& person, const QDateTime& when);
/// Withdraws a mark: refused with "已设置为不允许取消" unless parameter 34 (delivery) or 35
/// (installation, signing) is "1", and for a mark not set; otherwise flag, person and time are
/// cleared and the log line written.
Result<> WithdrawMark(qint64 pid, int xh, ServiceMark mark);

namespace print {
class ReportData;
}
/// The delivery note ("仓库送货") or installation note ("售后安装") of a document: the caption of
/// its template and its values and lines (the lines the window shows).
QString ServiceNoteCaption(ServiceWindow window);
print::ReportData ServiceNote(ServiceWindow window, qint64 pid);

/// Counts one more print of the delivery (or installation) note of a document.
void CountServicePrint(ServiceWindow window, qint64 pid);

} // namespace zova
