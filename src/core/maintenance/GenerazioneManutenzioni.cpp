/*
 * Builds maintenance instructions that recreate the current database's schema and stores them in
 * the archive in place of what it held. istruzioni works on a catalogue snapshot: one CreaTabella
 * per chosen table, then one CreaGeneratore per generator, then the plain indexes table by table,
 * numbered in that order. Foreign keys, checks, views, procedures and triggers are only listed as
 * not reproduced. genera asks first, then empties both archive tables and inserts the new set in
 * one transaction, so the old set disappears only when the commit succeeds.
 */
#include "core/maintenance/GenerazioneManutenzioni.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }

// Excludes the tool's own tables: DBMANUT and MANUTCONC with an optional 1 or 2, and DBMANUT,
// DBMANUT1 or DBMANUT2 followed by _APPOGGIO. For example, MANUTCONC2 is skipped and MANUTCONC3 is
// not.
bool tabellaDelTool(const QString& nome) {
    static const QRegularExpression re(
        QStringLiteral("^(DBMANUT|MANUTCONC)[12]?$|^DBMANUT[12]?_APPOGGIO$"));
    return re.match(nome).hasMatch();
}

// A domain's CHECK on one column: VALUE (outside quotes) becomes the column.
QString controlloSuCampo(const QString& controllo, const QString& campo) {
    QString out;
    bool stringa = false;
    static const QRegularExpression value(QStringLiteral("^VALUE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Walks the text once and toggles the quote flag at each apostrophe, so VALUE inside a string
    // literal stays; a doubled apostrophe toggles twice and keeps the state.
    for (qsizetype i = 0; i < controllo.size(); ++i) {
        const QChar c = controllo[i];
        if (c == u'\'') stringa = !stringa;
        // VALUE must start a word, not preceded by a letter, digit, _ or $, and \b must end it, so
        // MYVALUE and VALUE_X are left alone. For example, "VALUE > 0" on field QTA becomes the
        // quoted QTA followed by "> 0".
        const bool inizioParola = i == 0 || !(controllo[i - 1].isLetterOrNumber() ||
                                              controllo[i - 1] == u'_' || controllo[i - 1] == u'$');
        if (!stringa && inizioParola &&
            value.match(QStringView(controllo).mid(i)).hasMatch()) {
            out += q(campo);
            // Skips four of the five letters; the loop's ++i skips the fifth.
            i += 4;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

// Writes a table's DDL without its user domains. Each domain column takes the domain's default and
// collation when it has none of its own, and a not-null flag from obbligatorio(). The domain's
// CHECK, rewritten for the column, is then put on that column's line. An unknown table name gives
// an empty text.
QString GenerazioneManutenzioni::creaTabella(const Catalogo& c, const QString& nome) {
    const TabellaCatalogo* originale = c.tabella(nome);
    if (!originale) return {};
    TabellaCatalogo t = *originale;
    QStringList controlli;  // one per column, empty where none
    for (CampoCatalogo& f : t.campi) {
        QString controllo;
        if (f.dominioUtente) {
            if (const DominioCatalogo* d = c.dominio(f.dominio)) {
                if (f.predefinito.isEmpty()) f.predefinito = d->predefinito;
                if (!d->controllo.isEmpty()) controllo = controlloSuCampo(d->controllo, f.nome);
                if (f.collazione.isEmpty()) f.collazione = d->tipo.collazione;
            }
            f.nonNullo = f.obbligatorio();
            f.nonNulloDominio = false;
            f.tipo.collazione = f.collazione;
            f.dominioUtente = false;
        }
        controlli << controllo;
    }
    const GeneratoreDdl ddl(c);
    // The generated text is matched line by line: a column's line is expected to be two blanks
    // plus colonnaDdl(), with or without a closing comma, and the check goes before that comma. A
    // column whose line is not found gets no check.
    QStringList righe = ddl.creaTabella(t).split(u'\n');
    for (size_t k = 0; k < t.campi.size(); ++k) {
        if (controlli[qsizetype(k)].isEmpty()) continue;
        const QString colonna = QStringLiteral("  ") + ddl.colonnaDdl(t.campi[k]);
        for (QString& r : righe) {
            if (r == colonna || r == colonna + u',') {
                // When the column text itself ends in a comma, a line equal to it counts as having
                // no extra comma.
                const bool virgola = r.endsWith(u',') && r != colonna;
                r = colonna + u' ' + controlli[qsizetype(k)] + (virgola ? QStringLiteral(",") : QString());
                break;
            }
        }
    }
    return righe.join(u'\n');
}

// A non-empty list keeps only tables whose name appears in it as stored or in lower case. Codes
// run from 1 with no gaps across the tables, generators and indexes.
std::vector<IstruzioneManutenzione> GenerazioneManutenzioni::istruzioni(
    const Catalogo& c, const QStringList& tabelle, const QDate& data, QStringList* nonRiprodotti) {
    std::vector<IstruzioneManutenzione> out;
    QStringList mancanti;
    std::vector<const TabellaCatalogo*> scelte;
    for (const TabellaCatalogo& t : c.tabelle) {
        if (tabellaDelTool(t.nome)) continue;
        if (!tabelle.isEmpty() && !tabelle.contains(t.nome) && !tabelle.contains(t.nome.toLower()))
            continue;
        scelte.push_back(&t);
    }
    int n = 1;
    for (const TabellaCatalogo* t : scelte) {
        // Generators below put "-" in the table column, since they belong to no table.
        out.push_back({n++, t->nome, data, QStringLiteral("CreaTabella"), creaTabella(c, t->nome),
                       QStringLiteral("Creazione tabella ") + t->nome,
                       QStringLiteral("TestEsisteTabella=") + t->nome});
        for (const ChiaveEsternaCatalogo& k : t->chiaviEsterne)
            mancanti << QStringLiteral("Chiave esterna ") + k.nome + QStringLiteral(" della tabella ") + t->nome;
        for (const ControlloCatalogo& k : t->controlli)
            mancanti << QStringLiteral("Controllo ") + k.nome + QStringLiteral(" della tabella ") + t->nome;
    }
    for (const GeneratoreCatalogo& g : c.generatori)
        out.push_back({n++, QStringLiteral("-"), data, QStringLiteral("CreaGeneratore"),
                       QStringLiteral("CREATE GENERATOR ") + q(g.nome) + u';',
                       QStringLiteral("Creazione generatore ") + g.nome,
                       QStringLiteral("TestEsisteGeneratore=") + g.nome});
    for (const TabellaCatalogo* t : scelte) {
        std::vector<const IndiceCatalogo*> indici;
        for (const IndiceCatalogo& i : t->indici)
            if (i.vincolo.isEmpty()) indici.push_back(&i);
        std::sort(indici.begin(), indici.end(),
                  [](const IndiceCatalogo* a, const IndiceCatalogo* b) { return a->nome < b->nome; });
        for (const IndiceCatalogo* i : indici) {
            QString sql = QStringLiteral("CREATE ");
            if (i->univoco) sql += QStringLiteral("UNIQUE ");
            if (i->discendente) sql += QStringLiteral("DESCENDING ");
            sql += QStringLiteral("INDEX ") + q(i->nome) + QStringLiteral(" ON ") + q(t->nome) +
                   QStringLiteral("\r\n");
            // A plain index lists its quoted columns; an expression index uses COMPUTED BY with
            // the expression as stored.
            if (i->espressione.isEmpty()) {
                QStringList campi;
                for (const QString& f : i->campi) campi << q(f);
                sql += u'(' + campi.join(u',') + QStringLiteral(");");
            } else {
                sql += QStringLiteral("COMPUTED BY ") + i->espressione + u';';
            }
            out.push_back({n++, t->nome, data, QStringLiteral("AggiungiIndici"), sql,
                           QStringLiteral("Creazione indice ") + i->nome,
                           QStringLiteral("TestEsisteIndice=") + i->nome});
        }
    }
    // Views and procedures are listed only for a whole-database run. A trigger is listed when its
    // table was chosen, or, when it has no table, only in a whole-database run.
    if (nonRiprodotti) {
        if (tabelle.isEmpty()) {
            for (const VistaCatalogo& v : c.viste) mancanti << QStringLiteral("Vista ") + v.nome;
            for (const ProceduraCatalogo& p : c.procedure) mancanti << QStringLiteral("Procedura ") + p.nome;
        }
        for (const TriggerCatalogo& tr : c.trigger) {
            bool scelto = tabelle.isEmpty() && tr.tabella.isEmpty();
            for (const TabellaCatalogo* t : scelte) scelto = scelto || t->nome == tr.tabella;
            if (scelto) mancanti << QStringLiteral("Trigger ") + tr.nome;
        }
        *nonRiprodotti = mancanti;
    }
    return out;
}

bool GenerazioneManutenzioni::genera(const QStringList& tabelle, const QDate& data) {
    // Reset first, so a cancelled or failed run reports 0. An archive whose next code is 1 counts
    // as empty and gets the milder question.
    generate_ = 0;
    const bool vuota = archivio_.prossimoCodice() == 1;
    const QString domanda =
        vuota ? QStringLiteral("Procedere con la generazione automatica delle manutenzioni?")
              : QStringLiteral(
                    "Esistono già delle manutenzioni relative al database corrente. Con l'operazione "
                    "scelta verranno sostituite: procedere? (Verranno eliminati anche gli eventuali "
                    "concatenamenti)");
    if (prompter_.question(domanda, Prompter::YesNo) != Prompter::Answer::Yes) return false;

    fb::Database& db = archivio_.db();
    QStringList nonRiprodotti;
    const std::vector<IstruzioneManutenzione> nuove =
        istruzioni(Catalogo::leggi(db), tabelle, data, &nonRiprodotti);
    // One concurrency transaction, waiting up to 10 seconds on locks, holds both the deletes and
    // the inserts.
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().lockTimeout(10));
    try {
        tr.start();
        for (const QString& t : {archivio_.tabella(), archivio_.tabellaConc()}) {
            fb::Statement del(db, tr);
            del.setSql((QStringLiteral("DELETE FROM ") + t).toStdString());
            del.execute();
        }
    } catch (const fb::Error& e) {
        if (tr.active()) tr.rollback();
        prompter_.error(QStringLiteral("Impossibile sostituire le manutenzioni già presenti\n") +
                        QString::fromStdString(e.text()));
        return false;
    }
    int numero = 1;
    // Codes count only successful inserts, so a failed instruction leaves no gap: if the 2nd of 3
    // fails, the 3rd is stored as 2.
    for (IstruzioneManutenzione i : nuove) {
        i.codice = numero;
        try {
            archivio_.inserisci(tr, i);
            ++numero;
        } catch (const fb::Error& e) {
            // The message names the object by type; for generators and indexes the name is the
            // text after "=" in the verification.
            QString oggetto;
            if (i.tipo == QLatin1String("CreaTabella")) oggetto = QStringLiteral("la tabella ") + i.tabella;
            else if (i.tipo == QLatin1String("CreaGeneratore"))
                oggetto = QStringLiteral("il generatore ") + i.verifica.section(u'=', 1);
            else oggetto = QStringLiteral("l'indice ") + i.verifica.section(u'=', 1);
            prompter_.error(QStringLiteral("Impossibile creare la manutenzione per ") + oggetto +
                            u'\n' + QString::fromStdString(e.text()));
        }
    }
    try {
        // A failed insert does not stop the commit, so the instructions that were inserted are
        // kept.
        tr.commit();
    } catch (const fb::Error& e) {
        if (tr.active()) tr.rollback();
        prompter_.error(QStringLiteral("Impossibile sostituire le manutenzioni già presenti\n") +
                        QString::fromStdString(e.text()));
        return false;
    }
    // numero - 1 is the number of instructions actually inserted.
    generate_ = numero - 1;
    prompter_.info(QStringLiteral("Elaborazione completata"));
    if (!nonRiprodotti.isEmpty())
        prompter_.info(QStringLiteral("Oggetti che le manutenzioni generate non riproducono:\r") +
                       nonRiprodotti.join(u'\r'));
    return true;
}

}  // namespace qg
