/*
 * Puts the lost-connection text or the caller's message first, then any non-blank server text on
 * its own line.
 */
#include "core/common/MessaggioErrore.h"

#include "fb/Error.h"

namespace qg {

QString messaggioErrore(const QString& messaggio, const fb::Error& e) {
    const QString server = QString::fromStdString(e.text());
    const QString testa = e.isConnectionLost() ? kConnessionePersa : messaggio;
    return server.trimmed().isEmpty() ? testa : testa + u'\n' + server;
}

}  // namespace qg
