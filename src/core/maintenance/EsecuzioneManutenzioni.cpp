/*
 * Runs the maintenance instructions of the archive against its database. esegui reads each
 * selected instruction and asks once for confirmation, adding a backup warning when any
 * instruction is critical. It then skips the incomplete instructions and those the verification
 * rejects, and applies the rest through applica. applica sends key, type and name changes to the
 * rebuild procedures and hands any other type to the DDL runner as one statement. controlla runs
 * the same checks as esegui; annulla acts only when the verification fails, that is when the
 * change is already in place, and builds a drop or reverse statement from names looked up in a
 * catalogue read at that moment.
 */
#include "core/maintenance/EsecuzioneManutenzioni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/common/Cp1252.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/TipiIstruzione.h"
#include "core/maintenance/VerificaManutenzione.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/ricostruzioni/ConversioneCampo.h"
#include "core/ricostruzioni/ConversioneCampoChiave.h"
#include "core/ricostruzioni/ModificaChiave.h"
#include "core/ricostruzioni/RinominaTabella.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }

// Looks the name up as given, then upper-cased, so an argument written in lower case still finds a
// name stored in upper case; an empty name gives null.
const TabellaCatalogo* tabella(const Catalogo& c, const QString& nome) {
    if (nome.isEmpty()) return nullptr;
    const TabellaCatalogo* t = c.tabella(nome);
    return t ? t : c.tabella(nome.toUpper());
}

// Same two-step lookup for a field. A null table gives null, so callers can chain tabella() and
// campo() and test only the field.
const CampoCatalogo* campo(const TabellaCatalogo* t, const QString& nome) {
    if (!t || nome.isEmpty()) return nullptr;
    const CampoCatalogo* f = t->campo(nome);
    return f ? f : t->campo(nome.toUpper());
}

// The statement of an instruction without the ";" and the blanks that close it.
QString senzaPuntoEVirgola(QString sql) {
    for (;;) {
        const QString t = sql.trimmed();
        if (!t.endsWith(u';')) return t;
        sql = t.chopped(1);
    }
}

// Runs a one-value query in a reading transaction of its own and returns the first column as a
// 64-bit integer; annulla uses it for the COUNT queries that guard a drop. fb::Error is not caught
// here and reaches annulla's caller.
int64_t scalare(fb::Database& db, const QString& sql) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(sql.toUtf8().toStdString());
    st.execute();
    const int64_t n = st.field(0).asInt64();
    st.close();
    tr.commit();
    return n;
}

// An instruction can run only with a type, a verification, a table and non-blank SQL. esegui and
// controlla share this test, while annulla checks the same fields one by one so it can name the
// missing one.
bool completa(const IstruzioneManutenzione& i) {
    return !i.tipo.isEmpty() && !i.verifica.isEmpty() && !i.sql.trimmed().isEmpty() &&
           !i.tabella.isEmpty();
}

}  // namespace

EsecuzioneManutenzioni::EsecuzioneManutenzioni(ArchivioManutenzioni& archivio, Prompter& prompter,
                                               Progress& progress, QString cartellaLavoro,
                                               QString percorsoArchivio)
    : archivio_(archivio),
      prompter_(prompter),
      progress_(progress),
      cartellaLavoro_(std::move(cartellaLavoro)),
      percorsoArchivio_(std::move(percorsoArchivio)) {}

// Prefers the folder of the database file when the archive path is local and that folder exists.
// Otherwise it uses the work folder, or the process's current folder when no work folder was
// given.
QString EsecuzioneManutenzioni::cartellaProva() const {
    if (!percorsoArchivio_.isEmpty() && !Paths::isServerPath(percorsoArchivio_)) {
        const QString locale = Paths::toLocalPath(percorsoArchivio_);
        const QString cartella = QFileInfo(locale).absolutePath();
        if (QFileInfo(cartella).isDir()) return cartella;
    }
    return cartellaLavoro_.isEmpty() ? QDir::currentPath() : cartellaLavoro_;
}

// Appends a timestamped line, encoded through Cp1252::encode, to ReadMe.txt and succeeds only when
// open, write and flush all succeed. The key-field conversion runs only after this test passes, so
// a folder that cannot be written stops it before any change is made.
bool EsecuzioneManutenzioni::provaAccesso() {
    const QString cartella = cartellaProva();
    QFile f(QDir(cartella).filePath(QStringLiteral("ReadMe.txt")));
    const QString riga = QStringLiteral("Test diritti di accesso alla directory ") + cartella + u' ' +
                         QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                         QStringLiteral("\r\n");
    if (f.open(QIODevice::WriteOnly | QIODevice::Append) &&
        f.write(Cp1252::encode(riga)) > 0 && f.flush())
        return true;
    prompter_.error(QStringLiteral("Attenzione: problemi di diritti di accesso alla cartella ") + cartella);
    return false;
}

// Dispatches on the type. The four rebuild types take their arguments by position from the
// parameters parsed out of the SQL, and any missing parameter comes back empty from value(). Each
// call builds a fresh rebuild context.
bool EsecuzioneManutenzioni::applica(const IstruzioneManutenzione& i) {
    ContestoRicostruzione contesto(archivio_.db(), prompter_, progress_, cartellaLavoro_);
    const QStringList p = TipiIstruzione::parametri(i.sql);
    // The fifth parameter is read as an integer and becomes 0 when it is not a number.
    if (i.tipo == QLatin1String("ModTCampo"))
        return ConversioneCampo::esegui(contesto, p.value(0), p.value(1), p.value(2), p.value(3),
                                        p.value(4).toInt());
    // Only the key-field variant runs the folder test first; a failed test has already shown its
    // own message.
    if (i.tipo == QLatin1String("ModTCampoCh")) {
        if (!provaAccesso()) return false;
        return ConversioneCampoChiave::esegui(contesto, p.value(0), p.value(1), p.value(2),
                                              p.value(3), p.value(4).toInt());
    }
    // The first parameter is the table; all the others are key fields, upper-cased before the
    // rebuild.
    if (i.tipo == QLatin1String("ModChiave")) {
        QStringList campi = p.mid(1);
        for (QString& f : campi) f = f.toUpper();
        return ModificaChiave::esegui(contesto, p.value(0), campi);
    }
    if (i.tipo == QLatin1String("ModNTabella"))
        return RinominaTabella::esegui(contesto, p.value(0), p.value(1));
    // Every other type, including any type not recognised above, goes to the DDL runner as
    // written, without its closing semicolons. On failure the runner's error text is shown
    // together with the instruction's code.
    EsecutoreDdl ddl(archivio_.db());
    if (ddl.esegui(senzaPuntoEVirgola(i.sql))) return true;
    prompter_.error(QStringLiteral("Esecuzione dell'istruzione ") + QString::number(i.codice) +
                    QStringLiteral(" fallita\r\n (") +
                    QString::fromStdString(ddl.errore()->text()) + u')');
    return false;
}

// All instructions are read before the question is asked, so the question can warn about a backup.
// A number that is missing from the archive stays an empty optional and is reported in the loop.
// Esito stays all zero when nothing is selected or the answer is No.
EsecuzioneManutenzioni::Esito EsecuzioneManutenzioni::esegui(const QList<int>& selezionate) {
    Esito esito;
    if (selezionate.isEmpty()) {
        prompter_.info(QStringLiteral("Nessuna manutenzione selezionata"));
        return esito;
    }
    bool critiche = false;
    std::vector<std::optional<IstruzioneManutenzione>> istruzioni;
    for (int n : selezionate) {
        istruzioni.push_back(archivio_.istruzione(n));
        if (istruzioni.back() && TipiIstruzione::critico(istruzioni.back()->tipo)) critiche = true;
    }
    const QString backup = QStringLiteral(
        "Attenzione: Per la criticità %1 che si desidera eseguire si consiglia di effettuare un "
        "backup preventivo del database. ");
    QString domanda;
    if (selezionate.size() == 1) {
        domanda = QStringLiteral("Eseguire la manutenzione selezionata?");
        if (critiche) domanda = backup.arg(QStringLiteral("della manutenzione")) + domanda;
    } else {
        domanda = QStringLiteral("Eseguire le ") + QString::number(selezionate.size()) +
                  QStringLiteral(" manutenzioni selezionate?");
        if (critiche) domanda = backup.arg(QStringLiteral("delle manutenzioni")) + domanda;
    }
    if (prompter_.question(domanda, Prompter::YesNo) != Prompter::Answer::Yes) return esito;

    // totali counts every selected number, including those skipped as incomplete or rejected by
    // the verification, so all of them count as not executed in the tally.
    esito.totali = int(selezionate.size());
    VerificaManutenzione verifica(archivio_.db());
    for (qsizetype k = 0; k < selezionate.size(); ++k) {
        const auto& i = istruzioni[size_t(k)];
        if (!i || !completa(*i)) {
            prompter_.warning(QStringLiteral("La manutenzione ") + QString::number(selezionate[k]) +
                              QStringLiteral(" non ha dati asufficienza per essere eseguita"));
            continue;
        }
        // A rejected instruction is skipped with no message from this loop; the prompter is handed
        // to the verification instead.
        if (!verifica.verifica(*i, &prompter_)) continue;
        if (applica(*i)) ++esito.eseguite;
    }
    // A single selection gets only the success message, since failures were reported along the
    // way. Several selections get the tally: for example, 5 selected with 3 applied shows 5, 3 and
    // 2.
    if (esito.totali == 1) {
        if (esito.eseguite == 1)
            prompter_.info(QStringLiteral("La manutenzione selezionata è stata eseguita con successo"));
    } else {
        prompter_.info(QStringLiteral("Operazione terminata.\rManutenzioni totali: %1\rManutenzioni "
                                      "eseguite: %2\rManutenzioni non eseguite: %3")
                           .arg(esito.totali)
                           .arg(esito.eseguite)
                           .arg(esito.totali - esito.eseguite));
    }
    return esito;
}

// Makes the same checks as esegui but applies nothing; true means the verification passed, so the
// instruction is still to be applied.
bool EsecuzioneManutenzioni::controlla(int codice) {
    const auto i = archivio_.istruzione(codice);
    if (!i || !completa(*i)) {
        prompter_.info(QStringLiteral(
            "Impossibile eseguire l'operazione: dati della manutenzione incompleti"));
        return false;
    }
    if (!VerificaManutenzione(archivio_.db()).verifica(*i, &prompter_)) return false;
    prompter_.info(QStringLiteral("La manutenzione non è ancora stata eseguita"));
    return true;
}

bool EsecuzioneManutenzioni::annulla(int codice) {
    const auto trovata = archivio_.istruzione(codice);
    // A code absent from the archive becomes an empty instruction and stops at the first check.
    const IstruzioneManutenzione i = trovata.value_or(IstruzioneManutenzione{});
    if (i.verifica.isEmpty()) {
        prompter_.info(QStringLiteral("La manutenzione selezionata non ha una verifica impostata"));
        return false;
    }
    if (i.tabella.isEmpty()) {
        prompter_.info(QStringLiteral("La manutenzione selezionata non ha una tabella specificata"));
        return false;
    }
    if (i.tipo.isEmpty()) {
        prompter_.info(QStringLiteral("La manutenzione selezionata non ha un tipo istruzione impostato"));
        return false;
    }
    if (i.sql.trimmed().isEmpty()) {
        prompter_.info(QStringLiteral("La manutenzione selezionata non ha uno script SQL impostato"));
        return false;
    }
    // The verification runs here without the prompter. True means the change is not in place yet,
    // so there is nothing to undo.
    if (VerificaManutenzione(archivio_.db()).verifica(i)) {
        prompter_.info(QStringLiteral("La manutenzione non è ancora stata eseguita"));
        return false;
    }
    // Only these six types have an inverse below; every other type is refused.
    static const QStringList annullabili = {"AggiungiCampi", "CreaGeneratore", "AggiungiIndici",
                                            "CreaTabella", "ModPosCampo", "ModNTabella"};
    if (!annullabili.contains(i.tipo)) {
        prompter_.info(QStringLiteral("La manutenzione selezionata non può essere annullata"));
        return false;
    }
    if (prompter_.question(QStringLiteral("Confermare l'annullamento della manutenzione corrente?"),
                           Prompter::YesNo) != Prompter::Answer::Yes)
        return false;

    const QString fallita = QStringLiteral("Impossibile annullare la manutenzione corrente");
    // The names come from the verification's arguments, not from the SQL, and each one is matched
    // against the catalogue just read.
    const QStringList a = TipiIstruzione::argomenti(i.verifica);
    fb::Database& db = archivio_.db();
    const Catalogo c = Catalogo::leggi(db);
    QString sql;
    // A rename is undone by renaming back from argument 1 to argument 0. The rebuild's own
    // messages are off, so the one error shown carries the context's last error.
    if (i.tipo == QLatin1String("ModNTabella")) {
        ContestoRicostruzione contesto(db, prompter_, progress_, cartellaLavoro_);
        contesto.setMessaggi(false);
        if (!RinominaTabella::esegui(contesto, a.value(1), a.value(0))) {
            prompter_.error(fallita + u'\n' + contesto.ultimoErrore());
            return false;
        }
        prompter_.info(QStringLiteral("Manutenzione annullata"));
        return true;
    }
    if (i.tipo == QLatin1String("AggiungiCampi")) {
        const TabellaCatalogo* t = tabella(c, a.value(0));
        const CampoCatalogo* f = campo(t, a.value(1));
        if (!f) {
            prompter_.error(fallita);
            return false;
        }
        // COUNT on a column skips nulls, so the extra question appears only when the added column
        // holds at least one value.
        const int64_t valori = scalare(db, QStringLiteral("SELECT COUNT(") + q(f->nome) +
                                               QStringLiteral(") FROM ") + q(t->nome));
        if (valori > 0 &&
            prompter_.question(QStringLiteral("Il campo ") + f->nome + QStringLiteral(" della tabella ") +
                                   t->nome + QStringLiteral(" contiene ") + QString::number(valori) +
                                   QStringLiteral(" valori: eliminarlo comunque?"),
                               Prompter::YesNo) != Prompter::Answer::Yes)
            return false;
        sql = QStringLiteral("ALTER TABLE ") + q(t->nome) + QStringLiteral(" DROP ") + q(f->nome);
    } else if (i.tipo == QLatin1String("CreaGeneratore")) {
        // The generator name is tried as given and then upper-cased, like tables and fields.
        const GeneratoreCatalogo* g = c.generatore(a.value(0));
        if (!g) g = c.generatore(a.value(0).toUpper());
        if (!g) {
            prompter_.error(fallita);
            return false;
        }
        sql = QStringLiteral("DROP GENERATOR ") + q(g->nome);
    } else if (i.tipo == QLatin1String("AggiungiIndici")) {
        // Every table's indexes are searched, because the argument names only the index; when
        // several match, the last one found wins.
        QString nome;
        for (const TabellaCatalogo& t : c.tabelle)
            for (const IndiceCatalogo& x : t.indici)
                if (x.nome == a.value(0) || x.nome == a.value(0).toUpper()) nome = x.nome;
        if (nome.isEmpty()) {
            prompter_.error(fallita);
            return false;
        }
        sql = QStringLiteral("DROP INDEX ") + q(nome);
    } else if (i.tipo == QLatin1String("CreaTabella")) {
        const TabellaCatalogo* t = tabella(c, a.value(0));
        if (!t) {
            prompter_.error(fallita);
            return false;
        }
        // Counts all rows and asks again before dropping a table that is not empty.
        const int64_t righe = scalare(db, QStringLiteral("SELECT COUNT(*) FROM ") + q(t->nome));
        if (righe > 0 &&
            prompter_.question(QStringLiteral("La tabella ") + t->nome + QStringLiteral(" contiene ") +
                                   QString::number(righe) +
                                   QStringLiteral(" record: eliminarla comunque?"),
                               Prompter::YesNo) != Prompter::Answer::Yes)
            return false;
        sql = QStringLiteral("DROP TABLE ") + q(t->nome);
    } else {  // ModPosCampo
        // The third argument must be a whole number of at least 1. For example, arguments T, F and
        // 3 give an ALTER on T that moves field F to POSITION 3.
        const TabellaCatalogo* t = tabella(c, a.value(0));
        const CampoCatalogo* f = campo(t, a.value(1));
        bool numero = false;
        const int posizione = a.value(2).toInt(&numero);
        if (!f || !numero || posizione < 1) {
            prompter_.error(fallita);
            return false;
        }
        sql = QStringLiteral("ALTER TABLE ") + q(t->nome) + QStringLiteral(" ALTER ") + q(f->nome) +
              QStringLiteral(" POSITION ") + QString::number(posizione);
    }
    // Whichever branch built it, the single statement runs through the DDL runner, and the
    // runner's error is appended to the failure message.
    EsecutoreDdl ddl(db);
    if (!ddl.esegui(sql)) {
        prompter_.error(fallita + u'\n' + QString::fromStdString(ddl.errore()->text()));
        return false;
    }
    prompter_.info(QStringLiteral("Manutenzione annullata"));
    return true;
}

}  // namespace qg
