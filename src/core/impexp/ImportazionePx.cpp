/*
 * Copies Paradox tables into a Firebird database, and keeps the register of source files that
 * pairs each Paradox file with the Firebird table it becomes. importa builds the table from the
 * Paradox fields (colonne, then ddl) and fills it, while acquisisci appends rows to a table that
 * already exists, matching its columns by name. Both read the source twice, in the same order:
 * controlla tries the BCD values, which are the only ones that can fail, and reports progress from
 * 0 to 20%. carica then converts every record through converti and sends it to a CaricatoreRighe,
 * reporting from 20 to 100%. The members righe_, interrotta_ and percento_ are reset at the start
 * of each run, and percento reads the stop request into interrotta_.
 */
#include "core/impexp/ImportazionePx.h"

#include <algorithm>
#include <memory>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/impexp/TipiParadox.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "paradox/ParadoxTable.h"

namespace qg {

namespace {

// Key constraint and index names made here are cut to this many characters.
constexpr int kLunghezzaNomi = 31;

QString daUtf8(const std::string& s) { return QString::fromStdString(s); }
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }

// Builds the copy error message with the 1-based number of the Paradox record, for example "Record
// 12: " followed by the reason.
QString copiaFallita(qint64 record, const QString& testo) {
    return QStringLiteral("Errore nella copia dei dati\nRecord %1: ").arg(record) + testo;
}

// Adds the detail on a second line, but only when there is one, so an empty detail leaves no
// trailing newline.
QString conDettaglio(const QString& testo, const QString& dettaglio) {
    return dettaglio.isEmpty() ? testo : testo + u'\n' + dettaglio;
}

}  // namespace

ImportazionePx::ImportazionePx(fb::Database& db, Prompter& prompter, Progress& progress,
                               Paths::Mapping mappatura)
    : db_(&db),
      prompter_(&prompter),
      progress_(&progress),
      mappatura_(std::move(mappatura)),
      registro_(db) {}

// Drops the last three characters, which are taken to be the extension, and uppercases the rest,
// so "clienti.db" gives "CLIENTI". A name shorter than three characters gives an empty string
// instead of a negative length.
QString ImportazionePx::nomeProposto(const QString& filePx) {
    return filePx.left(std::max<qsizetype>(0, filePx.size() - 3)).toUpper();
}

// Builds the primary key constraint name: "ARTICOLI" gives "ARTICOLI_PK". The suffix is lost once
// the table name nears 31 characters.
QString ImportazionePx::nomeChiave(const QString& tabella) {
    return (tabella.toUpper() + QStringLiteral("_PK")).left(kLunghezzaNomi);
}

// Builds the index name as the index name, an underscore and the table name, uppercased and cut to
// 31 characters, so "codice" on "ARTICOLI" gives "CODICE_ARTICOLI".
QString ImportazionePx::nomeIndice(const QString& indice, const QString& tabella) {
    return (indice + u'_' + tabella).toUpper().left(kLunghezzaNomi);
}

// The register stores the folder as it was recorded, and mappatura_ turns it into a path this
// machine can open.
QString ImportazionePx::cartellaLocale(const RecordBde& r) const {
    return Paths::toLocalPath(r.cartellaPx, mappatura_);
}

// ------------------------------------------------------------------ previews

namespace {

// Shortens a preview value longer than 200 characters to its first 200 characters plus "...", so
// one long memo cannot widen a preview row.
QString corto(QString s) {
    constexpr int kMassimo = 200;
    if (s.size() > kMassimo) s = s.left(kMassimo) + QStringLiteral("...");
    return s;
}

}  // namespace

bool ImportazionePx::anteprimaBde(const RecordBde& r, int massimo, Anteprima& out) {
    // out is reset first, so a file that cannot be opened leaves an empty preview. A read error
    // part way through returns false and keeps the rows read so far.
    out = {};
    px::ParadoxTable t;
    if (!apri(r, t, nullptr)) return false;
    try {
        for (const px::FieldDef& f : t.fields()) out.colonne << daUtf8(f.name);
        // Reads at most massimo records, so a massimo of zero or less gives the column names with
        // no rows.
        for (t.first(); !t.eof() && int(out.righe.size()) < massimo; t.next()) {
            QStringList riga;
            for (int i = 0; i < t.fieldCount(); ++i)
                riga << corto(daUtf8(t.fieldAsString(i)));
            out.righe.push_back(riga);
        }
    } catch (const px::Error&) {
        return false;
    }
    return true;
}

ImportazionePx::Anteprima ImportazionePx::anteprimaFdb(const QString& tabella, int massimo) {
    Anteprima out;
    // Nothing here catches Firebird errors, so a missing table reaches the caller as an fb::Error.
    // NULL values become empty strings, and column names are trimmed of their padding.
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setParamCheck(false);
    st.setSql(("SELECT * FROM " + q(tabella)).toStdString());
    st.execute();
    for (int i = 0; i < st.fieldCount(); ++i) out.colonne << daUtf8(st.fieldInfo(i).name).trimmed();
    for (; !st.eof() && int(out.righe.size()) < massimo; st.next()) {
        QStringList riga;
        for (int i = 0; i < st.fieldCount(); ++i)
            riga << (st.field(i).isNull() ? QString() : corto(daUtf8(st.field(i).asString())));
        out.righe.push_back(riga);
    }
    st.close();
    tr.commit();
    return out;
}

// ------------------------------------------------------------------ the register

std::optional<int> ImportazionePx::nuovoRecord(const QString& cartellaIniziale) {
    QString percorso = cartellaIniziale;
    // Gives up when the dialog is cancelled or returns no path. percorso starts as the initial
    // folder and comes back holding the chosen file.
    if (!prompter_->chooseOpenFile(QStringLiteral("Scegli una tabella BDE"),
                                   QStringLiteral("Tabelle BDE (*.db *.DB);;Tutti i file (*)"),
                                   percorso) ||
        percorso.isEmpty())
        return std::nullopt;
    const QString file = Paths::extractFileName(percorso);
    // The test only looks for ".DB" anywhere in the file name, ignoring case.
    if (!file.contains(QLatin1String(".DB"), Qt::CaseInsensitive)) {
        prompter_->info(QStringLiteral("Il file selezionato non è una tabella BDE"));
        return std::nullopt;
    }
    // The proposed name is the file name without its extension, and the user can edit it before it
    // is registered.
    QString nome = nomeProposto(file);
    if (!prompter_->inputText(QStringLiteral("Tabella FDB"),
                              QStringLiteral("Inserire il nome della versione FDB"), nome))
        return std::nullopt;
    return registra(percorso, nome);
}

std::optional<int> ImportazionePx::registra(const QString& percorsoFile, const QString& tabellaFdb) {
    // Names are stored trimmed and uppercased, so "clienti " and "CLIENTI" register the same
    // table. A name that is blank after trimming registers nothing.
    const QString nome = tabellaFdb.trimmed().toUpper();
    if (nome.isEmpty()) return std::nullopt;
    try {
        // The register is prepared before anything is read from it or added to it.
        registro_.prepara();
        // An existing Firebird table with that name is not refused, because the user may register
        // it anyway after seeing its row count. Any answer other than Yes stops here.
        if (RegistroBde::esisteTabella(*db_, nome)) {
            const qint64 n = RegistroBde::righe(*db_, nome);
            if (prompter_->question(QStringLiteral("Esiste già una tabella %1 con %2 record: "
                                                   "registrare comunque?")
                                        .arg(nome)
                                        .arg(n),
                                    Prompter::YesNo) != Prompter::Answer::Yes)
                return std::nullopt;
        }
        // The file name and its folder are stored apart, and the folder always ends with a
        // backslash, so cartellaLocale and apri can join them back together.
        return registro_.aggiungi(nome, Paths::extractFileName(percorsoFile),
                                  Paths::withTrailingBackslash(Paths::extractFilePath(percorsoFile)));
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Registrazione della tabella BDE non riuscita\n") +
                         daUtf8(e.text()));
        return std::nullopt;
    }
}

bool ImportazionePx::elimina(int id) {
    const auto r = registro_.record(id);
    if (!r) return false;
    // A record whose Firebird table is present cannot be deleted, so the register never loses the
    // entry that made that table. Drop the table first with eliminaFdb.
    if (registro_.stato(*r) == RegistroBde::Stato::Presente) {
        prompter_->info(QStringLiteral(
            "Non è possibile cancellare una importazione se la versione FDB è presente"));
        return false;
    }
    if (prompter_->question(QStringLiteral("Confermare la cancellazione del record?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    registro_.elimina(id);
    return true;
}

bool ImportazionePx::eliminaFdb(int id) {
    const auto r = registro_.record(id);
    if (!r) return false;
    // Only the Firebird table is dropped here, and the register record stays, so the table can be
    // imported again later.
    if (!RegistroBde::esisteTabella(*db_, r->tabellaFdb)) {
        prompter_->info(QStringLiteral("Non è presente la versione FDB della tabella"));
        return false;
    }
    const qint64 n = RegistroBde::righe(*db_, r->tabellaFdb);
    if (prompter_->question(QStringLiteral("Confermare la cancellazione della versione FDB %1 "
                                           "con %2 record?")
                                .arg(r->tabellaFdb)
                                .arg(n),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    QString errore;
    if (!eliminaTabella(r->tabellaFdb, errore)) {
        prompter_->error(conDettaglio(QStringLiteral("Impossibile cancellare la versione FDB"), errore));
        return false;
    }
    prompter_->info(QStringLiteral("Versione FDB eliminata"));
    return true;
}

// ------------------------------------------------------------------ shared steps

bool ImportazionePx::apri(const RecordBde& r, px::ParadoxTable& tabella, QString* errore) {
    try {
        // Opens the file from the mapped local folder. A Paradox error returns false, and its text
        // goes into *errore only when the caller gives a place for it.
        tabella.open(cartellaLocale(r).toStdString(), r.filePx.toStdString());
        return true;
    } catch (const px::Error& e) {
        if (errore) *errore = daUtf8(e.what());
        return false;
    }
}

std::vector<ImportazionePx::Colonna> ImportazionePx::colonne(const px::ParadoxTable& t) const {
    std::vector<Colonna> out;
    // With "Aggiungi ID" on, a generated ID column comes first, NOT NULL and marked as key.
    // converti fills a column with a negative campo with the record's number.
    if (aggiungiId_) {
        Colonna id;
        id.nome = QStringLiteral("ID");
        id.tipo.kind = fb::Kind::Integer;
        id.tipo.nullable = false;
        id.chiave = true;
        out.push_back(id);
    }
    // Key membership by the key's own field list: CODICE is no key field of a table
    // keyed on CODICEART.
    const std::vector<std::string> chiave = t.primaryKeyFields();
    for (int i = 0; i < t.fieldCount(); ++i) {
        const px::FieldDef& f = t.fields()[size_t(i)];
        Colonna c;
        c.campo = i;
        c.nome = daUtf8(f.name).toUpper();
        c.tipo = TipiParadox::colonna(f);
        for (const std::string& k : chiave)
            if (daUtf8(k).compare(daUtf8(f.name), Qt::CaseInsensitive) == 0) c.chiave = true;
        // When ID is the primary key, the Paradox key fields may be NULL. Without it they form the
        // key and are NOT NULL, which is why converti gives them a default value.
        c.tipo.nullable = aggiungiId_ || !c.chiave;
        out.push_back(c);
    }
    return out;
}

QStringList ImportazionePx::ddl(const px::ParadoxTable& t, const std::vector<Colonna>& colonne,
                                const QString& nome, bool nomeVincolo, bool conIndici) {
    TabellaCatalogo tabella;
    tabella.nome = nome;
    for (const Colonna& c : colonne) {
        tabella.campi.push_back(GeneratoreDdl::campo(c.nome, c.tipo));
        // The primary key is ID alone when it is added, and the Paradox key fields otherwise.
        if (aggiungiId_ ? c.campo < 0 : c.chiave) tabella.chiavePrimaria.campi << c.nome;
    }
    tabella.haChiavePrimaria = !tabella.chiavePrimaria.campi.isEmpty();
    // The staging table is built with nomeVincolo false, so its key gets no constraint name and
    // does not clash with the constraint of the table it will replace.
    if (nomeVincolo) tabella.chiavePrimaria.nome = nomeChiave(nome);
    if (conIndici) {
        for (const px::IndexInfo& i : t.secondaryIndexes()) {
            // An index that cannot be read only warns the user and is left out, and the table is
            // still created without it.
            if (!i.readable()) {
                prompter_->warning(QStringLiteral("Indice secondario %1 non leggibile: non creato")
                                       .arg(daUtf8(i.name)));
                continue;
            }
            IndiceCatalogo indice;
            indice.nome = nomeIndice(daUtf8(i.name), nome);
            for (const std::string& f : i.fields) indice.campi << daUtf8(f).toUpper();
            tabella.indici.push_back(indice);
        }
    }
    const GeneratoreDdl generatore;
    // The CREATE TABLE always comes first and the index statements after it, so first() gives the
    // table on its own.
    QStringList out{generatore.creaTabella(tabella)};
    out << generatore.indici(tabella);
    return out;
}

void ImportazionePx::percento(qint64 fatti, qint64 totali, int base, int ampiezza) {
    // Maps fatti out of totali onto ampiezza points above base, rounded: 50 of 200 records with
    // base 20 and width 80 gives 20 + (4000+100)/200 = 40. With totali zero the whole width counts
    // as done.
    const int p = base + (totali > 0 ? int((fatti * ampiezza + totali / 2) / totali) : ampiezza);
    // The progress bar is updated and the stop request read only when the percentage changes.
    // Callers set percento_ to -1 so that the first call always reports.
    if (p == percento_) return;
    percento_ = p;
    progress_->setPercent(p);
    if (progress_->stopRequested()) interrotta_ = true;
}

namespace {

// The kinds whose conversion depends on the value (a BCD number may not fit NUMERIC(18,s));
// the others always convert.
bool puoFallire(px::FieldType t) { return t == px::FieldType::Bcd; }

}  // namespace

void ImportazionePx::converti(const px::ParadoxTable& t, const std::vector<Colonna>& colonne,
                              qint64 numero, Riga& riga) const {
    riga.clear();
    for (const Colonna& c : colonne) {
        // A column with a negative campo takes the running 1-based record number instead of a
        // Paradox field.
        if (c.campo < 0) {
            riga.emplace_back(int64_t(numero));
            continue;
        }
        const px::FieldDef& f = t.fields()[size_t(c.campo)];
        fb::Value v = TipiParadox::valore(t, c.campo, f, c.tipo);
        // Without an added ID, a NULL in a key field is replaced by the field type's default
        // value, because that column is NOT NULL.
        if (v.isNull() && c.chiave && !aggiungiId_) v = TipiParadox::predefinito(f, c.tipo);
        riga.push_back(std::move(v));
    }
}

bool ImportazionePx::controlla(px::ParadoxTable& t, const std::vector<Colonna>& colonne,
                               qint64& righe) {
    // Only BCD fields are tried in this first pass. When there are none, the record count comes
    // from the file header and the records are not walked.
    std::vector<int> daControllare;
    for (const Colonna& c : colonne)
        if (c.campo >= 0 && puoFallire(t.fields()[size_t(c.campo)].type)) daControllare.push_back(c.campo);
    const qint64 totali = t.recordCount();
    righe = 0;
    if (daControllare.empty()) {  // every value converts: nothing to learn from a pass
        righe = totali;
        return true;
    }
    // righe counts records as they are read, so an error names its record and a complete pass
    // gives the number of records actually read.
    for (t.first(); !t.eof(); t.next()) {
        ++righe;
        try {
            for (const int i : daControllare)
                TipiParadox::valore(t, i, t.fields()[size_t(i)], {});
        } catch (const std::exception& e) {
            prompter_->error(copiaFallita(righe, daUtf8(e.what())));
            return false;
        }
        percento(righe, totali, 0, 20);
        // A stop leaves interrotta_ set, so the caller reports Interrotta rather than Fallita
        // without showing a second message.
        if (interrotta_) {
            prompter_->warning(QStringLiteral("Elaborazione interrotta"));
            return false;
        }
    }
    return true;
}

bool ImportazionePx::carica(fb::Transaction& tr, const QString& tabella,
                            const std::vector<Colonna>& colonne, px::ParadoxTable& t,
                            qint64 totali, QString& errore) {
    QStringList nomi, chiave;
    for (const Colonna& c : colonne) {
        nomi << c.nome;
        // The key given to the loader is the ID column alone when it is added, and the Paradox key
        // columns otherwise, just as ddl builds them.
        if (c.chiave && (aggiungiId_ ? c.campo < 0 : true)) chiave << c.nome;
    }
    CaricatoreRighe caricatore(*db_, tr, tabella, nomi, CaricatoreRighe::Operazione::Inserisci,
                               chiave);
    // The load stops at the first refused row. The callback keeps only the first message, with the
    // record number that was passed as the row's label.
    caricatore.setFermaAlPrimoErrore(true);
    caricatore.setProgress(progress_);
    caricatore.setSuRifiuto([&](const RigaRifiutata& r) {
        if (errore.isEmpty()) errore = copiaFallita(r.etichetta, r.messaggio);
    });
    Riga riga;
    riga.reserve(colonne.size());
    qint64 numero = 0;
    for (t.first(); !t.eof(); t.next()) {
        ++numero;
        try {
            converti(t, colonne, numero, riga);
            // guasto_, when set, is called with each record number after the record is converted.
            // An exception it throws is reported like a conversion error.
            if (guasto_) guasto_(numero);
        } catch (const fb::Error& e) {
            errore = copiaFallita(numero, daUtf8(e.text()));
            return false;
        } catch (const std::exception& e) {
            errore = copiaFallita(numero, daUtf8(e.what()));
            return false;
        }
        // A false return from the loader ends the loop, and the loader's state after the loop
        // tells why.
        if (!caricatore.aggiungi(riga, numero)) break;
        percento(numero, totali, 20, 80);
        // A stop returns at once and leaves the loader unfinished. The caller rolls back the
        // transaction.
        if (interrotta_) return false;
    }
    // Rows still held by the loader are sent by termina. Only a Concluso state counts, and a stop
    // inside the loader also sets interrotta_.
    if (caricatore.stato() == CaricatoreRighe::Stato::InCorso) caricatore.termina();
    if (caricatore.stato() == CaricatoreRighe::Stato::Interrotto) interrotta_ = true;
    if (caricatore.stato() != CaricatoreRighe::Stato::Concluso) return false;
    righe_ = caricatore.conteggi().inserite;
    // Even a Concluso load fails when a row was refused, since errore then holds that row's
    // message.
    return errore.isEmpty();
}

bool ImportazionePx::eseguiDdl(const QStringList& istruzioni, QString& errore) {
    EsecutoreDdl esecutore(*db_);
    if (esecutore.esegui(istruzioni)) return true;
    // Prefers the database's own error text and falls back to the executor's message.
    errore = esecutore.errore() ? daUtf8(esecutore.errore()->text()) : esecutore.messaggio();
    return false;
}

bool ImportazionePx::eliminaTabella(const QString& tabella, QString& errore) {
    return eseguiDdl({QStringLiteral("DROP TABLE ") + q(tabella)}, errore);
}

QString ImportazionePx::nomeAppoggio() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    // The current attachment number makes the staging name, so attachment 42 uses TMP_BDE_42 and
    // two attachments open at the same time use different tables.
    st.setSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    st.execute();
    const qint64 n = st.field(0).asInt64();
    st.close();
    tr.commit();
    return QStringLiteral("TMP_BDE_%1").arg(n);
}

ImportazionePx::Esito ImportazionePx::fallita(const QString& testo) {
    // A failure caused by a stop shows "Elaborazione interrotta" in place of the error text.
    if (interrotta_) {
        prompter_->warning(QStringLiteral("Elaborazione interrotta"));
        return Esito::Interrotta;
    }
    prompter_->error(testo);
    return Esito::Fallita;
}

// ------------------------------------------------------------------ "Importa"

ImportazionePx::Esito ImportazionePx::importa(int id) {
    // Resets the run's counters, so a new run never sees the previous run's stop flag or cached
    // percentage.
    righe_ = 0;
    interrotta_ = false;
    percento_ = -1;
    progress_->setPercent(0);
    try {
        const auto r = registro_.record(id);
        if (!r) return Esito::NonAvviata;
        // The general confirmation is asked only when chiediConferma_ is set. The question about
        // replacing an existing table below is always asked.
        if (chiediConferma_ && prompter_->question(QStringLiteral("Confermare l'importazione?"),
                                                   Prompter::YesNo) != Prompter::Answer::Yes)
            return Esito::NonAvviata;
        const QString nome = r->tabellaFdb;
        const bool presente = RegistroBde::esisteTabella(*db_, nome);
        if (presente) {
            const qint64 n = RegistroBde::righe(*db_, nome);
            if (prompter_->question(QStringLiteral("La versione FDB della tabella %1 esiste già "
                                                   "con %2 record. Rieffettuare l'importazione?")
                                        .arg(nome)
                                        .arg(n),
                                    Prompter::YesNo) != Prompter::Answer::Yes)
                return Esito::NonAvviata;
        }
        px::ParadoxTable tabella;
        QString motivo;
        if (!apri(*r, tabella, &motivo)) {
            prompter_->error(conDettaglio(QStringLiteral("La versione BDE non esiste"), motivo));
            return Esito::Fallita;
        }
        const std::vector<Colonna> cols = colonne(tabella);
        qint64 letti = 0;
        // controlla has already shown its own message, whether for an error or a stop.
        if (!controlla(tabella, cols, letti)) return interrotta_ ? Esito::Interrotta : Esito::Fallita;
        const QStringList definizione = ddl(tabella, cols, nome, true, indiciSecondari_);
        // A re-import first fills a staging table of this attachment, without indexes.
        const QString appoggio = presente ? nomeAppoggio() : QString();
        const QString ddlAppoggio =
            presente ? ddl(tabella, cols, appoggio, false, false).first() : QString();

        QString errore;
        if (!presente) {
            // The new table is created first, and only then filled in its own transaction.
            if (!eseguiDdl(definizione, errore)) {
                prompter_->error(conDettaglio(QStringLiteral("Impossibile creare la tabella FDB"), errore));
                return Esito::Fallita;
            }
            bool ok = false;
            {
                fb::Transaction tr(*db_);
                tr.start();
                ok = carica(tr, nome, cols, tabella, letti, errore);
                if (ok) {
                    // The acquisition date is written in the same transaction as the rows, so the
                    // register shows an acquisition only when the rows are committed.
                    RegistroBde::segnaAcquisizione(*db_, tr, r->id, QDate::currentDate());
                    tr.commit();
                } else {
                    tr.rollback();
                }
            }
            if (!ok) {
                QString nonEliminata;
                // A failed load drops the table it had just created. If the drop also fails, the
                // message says the table is still there.
                if (!eliminaTabella(nome, nonEliminata))
                    errore += QStringLiteral("\nLa tabella %1 non è stata eliminata: ").arg(nome) +
                              nonEliminata;
                return fallita(errore);
            }
        } else {
            // The old version stays until the staging table holds every row.
            if (RegistroBde::esisteTabella(*db_, appoggio) && !eliminaTabella(appoggio, errore))
                return fallita(conDettaglio(QStringLiteral("Impossibile creare la tabella FDB"), errore));
            if (!eseguiDdl({ddlAppoggio}, errore)) {
                prompter_->error(conDettaglio(QStringLiteral("Impossibile creare la tabella FDB"), errore));
                return Esito::Fallita;
            }
            bool ok = false;
            {
                fb::Transaction tr(*db_);
                tr.start();
                ok = carica(tr, appoggio, cols, tabella, letti, errore);
                if (ok) tr.commit(); else tr.rollback();
            }
            // The Paradox file is closed once the staging table is loaded, since no later step
            // reads it.
            tabella.close();
            // The committed staging table must hold exactly the records counted by controlla.
            // Otherwise it is dropped and the old table is kept.
            if (ok && RegistroBde::righe(*db_, appoggio) != letti) {
                ok = false;
                errore = QStringLiteral("Errore nella copia dei dati\nLa tabella %1 non contiene "
                                        "tutti i %2 record letti")
                             .arg(appoggio)
                             .arg(letti);
            }
            if (!ok) {
                QString ignorato;
                eliminaTabella(appoggio, ignorato);
                return fallita(errore);
            }
            const QString resta =
                QStringLiteral("I record importati restano nella tabella %1").arg(appoggio);
            // The old table is dropped only once the staging table is complete. If the drop fails,
            // the staging table is dropped too and the old one stays.
            if (!eliminaTabella(nome, errore)) {
                QString ignorato;
                eliminaTabella(appoggio, ignorato);
                prompter_->error(conDettaglio(QStringLiteral("Impossibile cancellare la versione FDB"), errore));
                return Esito::Fallita;
            }
            // From here on the old table is gone, so each error message tells the user that the
            // rows are still in the staging table, and that table is not dropped.
            if (!eseguiDdl(definizione, errore)) {
                prompter_->error(conDettaglio(QStringLiteral("Impossibile creare la tabella FDB"), errore) +
                                 u'\n' + resta);
                return Esito::Fallita;
            }
            QStringList nomi;
            for (const Colonna& c : cols) nomi << q(c.nome);
            try {
                fb::Transaction tr(*db_);
                tr.start();
                fb::Statement st(*db_, tr);
                // Copies the rows by column name, so the column order of the new definition does
                // not matter.
                st.setSql(("INSERT INTO " + q(nome) + " (" + nomi.join(u',') + ") SELECT " +
                           nomi.join(u',') + " FROM " + q(appoggio))
                              .toStdString());
                st.execute();
                righe_ = st.rowsAffected();
                st.close();
                // A copied count different from the records read is thrown as an fb::Error, before
                // the commit, and reported like a database error.
                if (righe_ != letti)
                    throw fb::Error(QStringLiteral("copiati %1 record su %2")
                                        .arg(righe_)
                                        .arg(letti)
                                        .toStdString());
                RegistroBde::segnaAcquisizione(*db_, tr, r->id, QDate::currentDate());
                tr.commit();
            } catch (const fb::Error& e) {
                righe_ = 0;
                prompter_->error(QStringLiteral("Errore nella copia dei dati\n") + daUtf8(e.text()) +
                                 u'\n' + resta);
                return Esito::Fallita;
            }
            QString ignorato;
            // The staging table is dropped only after the copy commits, and an error from that
            // drop is ignored.
            eliminaTabella(appoggio, ignorato);
        }
    } catch (const fb::Error& e) {
        // Database errors not handled by an earlier step, such as those from reading the register
        // or counting rows, end here.
        prompter_->error(QStringLiteral("Errore interno durante l'importazione\n") + daUtf8(e.text()));
        return Esito::Fallita;
    }
    progress_->setPercent(100);
    prompter_->info(QStringLiteral("Importazione completata\nRecord importati: %1").arg(righe_));
    return Esito::Completata;
}

// ------------------------------------------------------------------ "Acq. Dati"

ImportazionePx::Esito ImportazionePx::acquisisci(int id) {
    righe_ = 0;
    interrotta_ = false;
    percento_ = -1;
    try {
        const auto r = registro_.record(id);
        if (!r) return Esito::NonAvviata;
        px::ParadoxTable tabella;
        // A source file that cannot be opened, or a missing target table, means NonAvviata:
        // nothing has been changed yet.
        if (!apri(*r, tabella, nullptr)) {
            prompter_->warning(QStringLiteral("Attenzione:la tabella sorgente ") + r->filePx +
                               QStringLiteral(" non esiste!"));
            return Esito::NonAvviata;
        }
        const QString nome = r->tabellaFdb;
        if (!RegistroBde::esisteTabella(*db_, nome)) {
            prompter_->warning(QStringLiteral("La tabella di destinazione non esiste"));
            return Esito::NonAvviata;
        }
        // The Firebird columns, matched to the Paradox fields whatever their case.
        std::vector<fb::FieldInfo> destinazione;
        {
            // The statement is only prepared, not executed, to read the target table's column
            // names and types.
            fb::Transaction tr(*db_, fb::TransactionOptions::reading());
            fb::Statement st(*db_, tr);
            st.setParamCheck(false);
            st.setSql(("SELECT * FROM " + q(nome)).toStdString());
            st.prepare();
            destinazione = st.fieldInfos();
            st.close();
            tr.commit();
        }
        // "Aggiungi ID (chiave)" is the import's alone: off for this acquisition.
        struct SenzaId {
            bool& opzione;
            const bool prima = opzione;
            ~SenzaId() { opzione = prima; }
        } senzaId{aggiungiId_};
        aggiungiId_ = false;
        // With ID off, every column comes from a Paradox field, so c.campo is a valid index into
        // the fields.
        std::vector<Colonna> cols = colonne(tabella);
        for (Colonna& c : cols) {
            const px::FieldDef& f = tabella.fields()[size_t(c.campo)];
            const fb::FieldInfo* trovata = nullptr;
            // Matches names ignoring case and the target's padding. If several target columns
            // match, the last one wins.
            for (const fb::FieldInfo& d : destinazione)
                if (daUtf8(d.name).trimmed().compare(daUtf8(f.name), Qt::CaseInsensitive) == 0)
                    trovata = &d;
            if (!trovata) {
                prompter_->warning(QStringLiteral("Il campo \"") + daUtf8(f.name) +
                                   QStringLiteral("\" non è presente nella tabella Firebird di "
                                                  "destinazione"));
                return Esito::NonAvviata;
            }
            // The type of each matched column is checked against its Paradox field before any row
            // is read, and one mismatch stops the whole acquisition.
            if (const auto problema = TipiParadox::incompatibilita(f, trovata->type)) {
                prompter_->warning(*problema);
                return Esito::NonAvviata;
            }
            // The target's own name and type are used, while the key flag stays the one taken from
            // the Paradox primary key, so NULL key values still get a default in converti.
            c.nome = daUtf8(trovata->name).trimmed();
            const bool chiave = c.chiave;
            c.tipo = trovata->type;
            c.chiave = chiave;
        }
        if (chiediConferma_ &&
            prompter_->question(QStringLiteral("Procedere con l'acquisizione dei dati?"),
                                Prompter::YesNo) != Prompter::Answer::Yes)
            return Esito::NonAvviata;
        progress_->setPercent(0);
        qint64 letti = 0;
        QString errore;
        bool ok = controlla(tabella, cols, letti);
        fb::Transaction tr(*db_);
        // The transaction is started only after controlla passes, so a transaction that never
        // started means controlla refused and has already shown its message.
        if (ok) {
            tr.start();
            ok = carica(tr, nome, cols, tabella, letti, errore);
        }
        if (!ok && !tr.active()) return interrotta_ ? Esito::Interrotta : Esito::Fallita;
        if (!ok) {
            // A refused row or a stop rolls back the whole acquisition, so no row of the source is
            // added.
            tr.rollback();
            righe_ = 0;
            return fallita(errore);
        }
        // The acquisition date is committed together with the appended rows.
        RegistroBde::segnaAcquisizione(*db_, tr, r->id, QDate::currentDate());
        tr.commit();
    } catch (const fb::Error& e) {
        righe_ = 0;
        prompter_->error(QStringLiteral("Errore interno durante l'importazione\n") + daUtf8(e.text()));
        return Esito::Fallita;
    }
    progress_->setPercent(100);
    prompter_->info(QStringLiteral("Importazione completata\nRecord importati: %1").arg(righe_));
    return Esito::Completata;
}

}  // namespace qg
