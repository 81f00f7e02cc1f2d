#pragma once
// The message of a failed database operation: the system's own words, then the
// server's reason on a line of its own. A connection that was lost (the server stopped
// or unreachable) says so instead of blaming a statement or a script.
#include <QString>

namespace fb {
class Error;
}

namespace qg {

inline const QString kConnessionePersa = QStringLiteral("Connessione al database persa");

QString messaggioErrore(const QString& messaggio, const fb::Error& e);

}  // namespace qg
