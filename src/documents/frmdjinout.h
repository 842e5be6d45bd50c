#pragma once

#include "documents/cashdocuments.h"
#include "documents/frmdjrows.h"

namespace zova {

class TfrmInOutSel;

/// The cash document window: "其它收入单", "费用支出单" or "资金转帐单" after the navigator entry
/// that opened it, listing the documents of its kind as rows edited in place, with "过滤".
class TfrmDjInOut : public TfrmDjRows {
    Q_OBJECT
public:
    /// entry: the navigator entry's text, which chooses the kind.
    TfrmDjInOut(const QString& entry, QWidget* parent = nullptr);

    CashDocumentList& documents() { return m_documents; }
    /// The filter dialog, made on first use and kept so that it shows the last entries.
    TfrmInOutSel* filterDialog();

    /// The kind of an entry text: "701", "702", "703".
    static QString KindOf(const QString& entry);

private:
    void filter();
    CashDocumentList m_documents;
    TfrmInOutSel* m_filter = nullptr;
};

/// Registers the cash document window's opener.
void RegisterCashWindow();

} // namespace zova
