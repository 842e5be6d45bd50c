/*
 * Keeps a process-wide table from window class name to opener function, and opens document windows
 * through it. OpenDocument takes the window class and title from the document type, and open calls
 * the registered opener and embeds the window it returns in the page.
 */
#include "ui/docopeners.h"

#include "data/doctypes.h"
#include "ui/windowregistry.h"

#include <QHash>
#include <QWidget>

namespace zova {

namespace {
QHash<QString, DocOpener>& openers()
{
    static QHash<QString, DocOpener> o;
    return o;
}

QWidget* open(const QString& className, const DocOpenRequest& r)
{
    auto it = openers().constFind(className);
    // No page, an unregistered class or an empty function each give nullptr before any window is
    // made.
    if (!r.page || it == openers().constEnd() || !it.value())
        return nullptr;
    QWidget* w = it.value()(r);
    if (w) {
        if (w->objectName().isEmpty())
            w->setObjectName(className);
        EmbedWindow(r.page, w);
    }
    return w;
}
} // namespace

void RegisterDocOpener(const QString& className, DocOpener opener) { openers().insert(className, std::move(opener)); }

bool IsDocOpenerRegistered(const QString& className) { return openers().contains(className); }

QWidget* OpenDocument(QWidget* page, const QString& djtype, DocOpenMode mode, qint64 pid, int roleid)
{
    const DocTypeInfo* t = FindDocType(djtype);
    if (!t || !*t->windowClass)
        return nullptr;
    return open(QString::fromLatin1(t->windowClass), {page, QString::fromUtf16(t->title), mode, pid, roleid});
}

} // namespace zova
