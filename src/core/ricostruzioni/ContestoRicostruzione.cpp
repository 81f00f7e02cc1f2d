/*
 * Keeps the database, prompter and progress for one rebuild run and the work folder for
 * Errore.sql. It routes failures and warnings to the prompter according to the messages switch. It
 * also supplies the helpers the procedures share: running DDL with the failing statement captured,
 * looking up a table by its name and then in upper case, and counting rows.
 */
#include "core/ricostruzioni/ContestoRicostruzione.h"

#include <QDir>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/common/TextFileWriter.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Statement.h"

namespace qg {

ContestoRicostruzione::ContestoRicostruzione(fb::Database& db, Prompter& prompter,
                                             Progress& progress, QString cartellaLavoro)
    : db_(&db), prompter_(&prompter), progress_(&progress), cartella_(std::move(cartellaLavoro)) {}

void ContestoRicostruzione::errore(const QString& testo) {
    // The text is stored before the messages test, so ultimoErrore() has it even when no box is
    // shown.
    ultimoErrore_ = testo;
    if (messaggi_) prompter_->error(testo);
}

void ContestoRicostruzione::avviso(const QString& testo) {
    if (messaggi_) prompter_->warning(testo);
}

QString ContestoRicostruzione::fileErrore() const {
    // An empty work folder falls back to the process's current directory.
    const QString cartella = cartella_.isEmpty() ? QDir::currentPath() : cartella_;
    return QDir(cartella).filePath(QStringLiteral("Errore.sql"));
}

void ContestoRicostruzione::scriviErrore(const QString& istruzione) {
    TextFileWriter w;
    if (!w.open(fileErrore())) return;  // the message on screen still names the statement
    QString testo = istruzione;
    // CR LF is reduced to LF so that splitting on '\n' leaves no stray CR. The ";" ends up on the
    // statement's last line.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& riga : (testo + u';').split(u'\n')) w.writeLine(riga);
    w.close();
}

bool ContestoRicostruzione::eseguiDdl(const QStringList& istruzioni, const QString& messaggio) {
    EsecutoreDdl esecutore(*db_);
    if (esecutore.esegui(istruzioni)) return true;
    // The failing statement is written to the file before the message is shown.
    scriviErrore(esecutore.istruzioneFallita());
    errore(messaggio + u'\n' + QString::fromStdString(esecutore.errore()->text()));
    return false;
}

const TabellaCatalogo* ContestoRicostruzione::tabella(const Catalogo& catalogo,
                                                      const QString& nome) {
    const TabellaCatalogo* t = catalogo.tabella(nome);
    // A second try in upper case finds names the catalogue keeps in upper case when they were
    // given in lower case.
    if (!t) t = catalogo.tabella(nome.toUpper());
    if (!t) errore(QStringLiteral("Tabella ") + nome + QStringLiteral(" inesistente"));
    return t;
}

qint64 ContestoRicostruzione::conta(fb::Transaction& tr, const QString& tabella) {
    fb::Statement st(*db_, tr);
    st.setParamCheck(false);
    st.setSql("SELECT COUNT(*) FROM " + SqlText::quoteIdentifier(tabella).toStdString());
    st.execute();
    // The single COUNT row is read before the statement is closed.
    const qint64 n = st.field(0).asInt64();
    st.close();
    return n;
}

}  // namespace qg
