/*
 * Copies rows from a Firebird table into a Paradox table, following a stored job and its script,
 * and also creates and reads the table that holds those jobs. controlla checks the job against the
 * Firebird table, the Paradox file and the parsed script, leaving script_, tabFdb_ and campiPx_
 * set for esegui, which calls it first. esegui reads every origin row into memory as text. It then
 * finds each row in the Paradox table by key or by a secondary index, updates or appends it, and
 * applies the script's recalculations. It commits the Paradox session only when the run was
 * neither stopped nor failed at commit, and logs its progress and counts through the registry
 * callback.
 */
#include "core/transfer/AggiornamentoBde.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/transfer/EspressioneRicalcolo.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"
#include "fb/Types.h"
#include "paradox/FieldText.h"
#include "paradox/ParadoxTable.h"
#include "paradox/WriteSession.h"

namespace qg {

namespace {

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
// Wraps a name in double quotes for the log messages and for the logged recalculation text.
QString v(const QString& x) { return u'"' + x + u'"'; }
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
std::string u8(const QString& s) { return s.toUtf8().toStdString(); }
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Looks for the name both as typed and in upper case. An exact-case match wins; otherwise the
// first row returned is kept. Empty when neither exists.
QString tabellaEsistente(fb::Database& db, fb::Transaction& tr, const QString& nome) {
    fb::Statement st(db, tr);
    st.setSql("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
              "OR RDB$RELATION_NAME = ? ORDER BY 1 DESC");
    st.paramAt(0).setString(sql(nome.trimmed()));
    st.paramAt(1).setString(sql(nome.trimmed().toUpper()));
    QString trovato;
    for (st.execute(); !st.eof(); st.next()) {
        const QString n = QString::fromStdString(st.field(0).asString());
        // For "Clienti", when only "CLIENTI" exists, it is kept as the first row found; when
        // "Clienti" also exists, it replaces or keeps precedence because it matches exactly.
        if (n == nome.trimmed() || trovato.isEmpty()) trovato = n;
    }
    return trovato;
}

// Column names of the table in their defined position order.
QStringList colonne(fb::Database& db, fb::Transaction& tr, const QString& tabella) {
    fb::Statement st(db, tr);
    st.setSql("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
              "ORDER BY RDB$FIELD_POSITION");
    st.paramAt(0).setString(sql(tabella));
    QStringList c;
    for (st.execute(); !st.eof(); st.next()) c << QString::fromStdString(st.field(0).asString());
    return c;
}

// Case-insensitive lookup that returns the list's own spelling, so later SQL and field access use
// the stored name; empty when there is no match.
QString trova(const QStringList& elenco, const QString& nome) {
    for (const QString& e : elenco)
        if (e.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return e;
    return {};
}

QString senzaCoda(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// A time in the layer's form: milliseconds only when not 0.
QString ora(const fb::Time& t) {
    QString s = QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second);
    // The fraction divided by ten is printed with three digits, and only when that quotient is
    // non-zero.
    if (t.fraction / 10) s += QString::asprintf(".%03d", t.fraction / 10);
    return s;
}

// A fetched value as the Paradox layer takes it (FieldText forms, by value: no
// regional text); CHAR padding dropped; NULL as the empty text.
QString testoPx(const fb::Value& x) {
    switch (x.kind()) {
        case fb::Value::Kind::Null: return {};
        case fb::Value::Kind::Bool: return x.asBool() ? QStringLiteral("True") : QStringLiteral("False");
        case fb::Value::Kind::Double: return qs(px::formatNumber(x.asDouble()));
        case fb::Value::Kind::Text: return senzaCoda(qs(x.asString()));
        case fb::Value::Kind::Time: return ora(x.asTime());
        case fb::Value::Kind::Timestamp: {
            const fb::Timestamp t = x.asTimestamp();
            return qs(fb::formatDate(t.date)) + u' ' + ora(t.time);
        }
        // Any other kind falls back to the layer's own text form of the value.
        default: return qs(x.asString());
    }
}

// A Paradox field's value for the recalculations: numbers and truth values by
// value, the rest as text; an empty field is NULL.
ValoreRicalcolo valorePx(const px::FieldDef& campo, const std::string& testo) {
    // An empty field text becomes a default, null value.
    if (testo.empty()) return {};
    // A numeric field whose text does not parse as a number, and a logical one whose text does not
    // parse as true or false, fall through to being plain text.
    if (px::isNumeric(campo.type)) {
        if (auto d = px::parseNumber(testo)) return ValoreRicalcolo::numero(*d);
    }
    if (campo.type == px::FieldType::Logical) {
        if (auto b = px::parseLogical(testo)) return ValoreRicalcolo::logico(*b);
    }
    return ValoreRicalcolo::testo(qs(testo));
}

// The inverse of valorePx: a null value gives empty text, which valorePx reads back as null.
std::string testoDi(const ValoreRicalcolo& r) {
    if (r.nullo()) return {};
    if (const double* d = std::get_if<double>(&r.v)) return px::formatNumber(*d);
    if (const bool* b = std::get_if<bool>(&r.v)) return *b ? "True" : "False";
    return u8(std::get<QString>(r.v));
}

}  // namespace

// ---------------------------------------------------------------------- job table

void CreaTabellaAggFdbBde(fb::Database& db, fb::Transaction& tr) {
    // Creating the job table is skipped when it already exists, so the call can be repeated.
    if (EsisteTabella(QStringLiteral("STOAGGFDBBDE"), db, tr)) return;
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(
        "CREATE TABLE STOAGGFDBBDE (CODICE INTEGER NOT NULL, TITOLO VARCHAR(40), "
        "NOMETABELLAFDB VARCHAR(31), NOMETABELLAPX VARCHAR(31), PERCORSOTABELLAPX VARCHAR(128), "
        "NOTE BLOB SUB_TYPE TEXT, SCRIPT BLOB SUB_TYPE TEXT, "
        "CONSTRAINT STOAGGFDBBDE_PK PRIMARY KEY (CODICE))");
    st.execute();
    // Commits while keeping the transaction open for the caller's next statements.
    tr.commitRetaining();
}

std::vector<LavoroAggFdbBde> LeggiLavoriAggFdbBde(fb::Database& db, fb::Transaction& tr) {
    std::vector<LavoroAggFdbBde> lavori;
    fb::Statement st(db, tr);
    st.setSql("SELECT CODICE, TITOLO, NOMETABELLAFDB, NOMETABELLAPX, PERCORSOTABELLAPX, NOTE, SCRIPT "
              "FROM STOAGGFDBBDE ORDER BY CODICE");
    // Reads a NULL column as an empty string.
    auto t = [&st](int i) {
        return st.field(i).isNull() ? QString() : QString::fromStdString(st.field(i).asString());
    };
    for (st.execute(); !st.eof(); st.next()) {
        LavoroAggFdbBde l;
        l.codice = int(st.field(0).asInt64());
        l.titolo = t(1);
        // The names and path are trimmed, while title, notes and script are kept exactly as
        // stored.
        l.tabellaFdb = t(2).trimmed();
        l.tabellaPx = t(3).trimmed();
        l.percorsoPx = t(4).trimmed();
        l.note = t(5);
        l.script = t(6);
        lavori.push_back(std::move(l));
    }
    return lavori;
}

// ---------------------------------------------------------------------- check

AggiornamentoFdbBde::AggiornamentoFdbBde(fb::Database& ditta, Prompter& prompter, Progress& progress,
                                         std::function<void(const QString&)> registro,
                                         Paths::Mapping mappatura)
    : db_(&ditta), prompter_(&prompter), progress_(&progress), registro_(std::move(registro)),
      mappatura_(std::move(mappatura)) {}

// Turns the stored Paradox path into a local one through the path mapping given at construction.
QString AggiornamentoFdbBde::cartella(const LavoroAggFdbBde& l) const {
    return Paths::toLocalPath(l.percorsoPx, mappatura_);
}

ControlloAggiornamento AggiornamentoFdbBde::controlla(const LavoroAggFdbBde& l) {
    using E = ControlloAggiornamento::Esito;
    auto blocca = [](const QString& s) { return ControlloAggiornamento{E::Bloccante, s}; };
    // Clears state from any earlier job first, so that a check which stops early leaves no stale
    // script or field list for esegui.
    script_ = {};
    campiPx_.clear();
    erroreTabella_ = false;
    // The checks run in a fixed order, and the first one that fails is the only message returned.
    if (l.script.trimmed().isEmpty()) return blocca(QStringLiteral("Non è stato scritto uno script"));
    if (l.tabellaFdb.trimmed().isEmpty())
        return blocca(QStringLiteral("Non è stata specificata nessuna tabella Firebird"));
    if (l.percorsoPx.trimmed().isEmpty())
        return blocca(QStringLiteral("Non è stato specificato nessun percorso per la tabella Paradox"));
    if (l.tabellaPx.trimmed().isEmpty())
        return blocca(QStringLiteral("Non è stato specificato nessun nome per la tabella Paradox"));
    QStringList colFdb;
    try {
        // The table lookup and its column list are read in one read-only transaction; a server
        // error becomes the blocking message.
        fb::Transaction tr(*db_, fb::TransactionOptions::reading());
        tr.start();
        tabFdb_ = tabellaEsistente(*db_, tr, l.tabellaFdb);
        if (tabFdb_.isEmpty()) return blocca(QStringLiteral("La tabella Firebird specificata non esiste"));
        colFdb = colonne(*db_, tr, tabFdb_);
        tr.commit();
    } catch (const fb::Error& e) {
        return blocca(QString::fromStdString(e.text()));
    }
    const QString dir = cartella(l);
    // The Paradox file is looked for without regard to case in the mapped folder.
    if (Paths::findFileCaseInsensitive(dir, l.tabellaPx.trimmed()).isEmpty())
        return blocca(QStringLiteral("La tabella Paradox specificata non esiste"));

    // The Paradox table's fields and indexes, read under a shared lock.
    QStringList chiave;
    std::vector<px::IndexInfo> indici;
    try {
        px::ParadoxTable t;
        // The table is only read here for its field names, key fields and secondary indexes, then
        // closed again.
        t.open(u8(dir), u8(l.tabellaPx.trimmed()));
        for (const px::FieldDef& f : t.fields()) campiPx_ << qs(f.name);
        for (const std::string& k : t.primaryKeyFields()) chiave << qs(k);
        indici = t.secondaryIndexes();
        t.close();
    } catch (const px::Error& e) {
        // Marks that the Paradox table itself could not be opened, as opposed to a script or
        // configuration problem.
        erroreTabella_ = true;
        return blocca(qs(e.what()));
    }

    // The parse is given the Paradox primary key fields, so it can tell which assignments involve
    // the key.
    script_ = ScriptAggiornamento::analizza(l.script, VarianteScript::FdbBde, chiave);
    const ScriptAggiornamento& s = script_;
    if (s.istruzioni.empty() && s.ricalcoli.empty() && !s.locateSecondario)
        return blocca(QStringLiteral("Script invalido: non è stata riconosciuta nessuna indicazione"));
    // Without a secondary locate, at least one key field must be assigned, or rows could not be
    // found.
    if (!s.locateSecondario && s.chiavi.empty())
        return blocca(QStringLiteral(
            "Script incompleto: non è stato coinvolto nessun campo chiave nelle assegnazioni o in "
            "alternativa non risulta implementato un locate secondario"));
    if (s.locateSecondario) {
        for (const LocateScript& x : s.locate)
            if (!x.trovato)
                return blocca(QStringLiteral(
                    "Script incompleto: non tutti i campi del LocateSecondario sono presenti nell'elenco "
                    "delle assegnazioni"));
        const QString indice = s.indiceSecondario.trimmed();
        if (indice.isEmpty())
            return blocca(QStringLiteral(
                "Script incompleto: contestualmente al LocateSecondario va specificato il nome dell'indice "
                "secondario"));
        // The run locates through that index: it must exist and cover the columns.
        const px::IndexInfo* trovato = nullptr;
        // Index names are compared without regard to case; when several match, the last one is
        // kept.
        for (const px::IndexInfo& i : indici)
            if (qs(i.name).compare(indice, Qt::CaseInsensitive) == 0) trovato = &i;
        if (!trovato)
            return blocca(QStringLiteral("L'indice secondario ") + v(indice) +
                          QStringLiteral(" non è stato trovato nella tabella Paradox"));
        for (const LocateScript& x : s.locate) {
            bool c = false;
            // Every locate column must appear among the chosen index's fields.
            for (const std::string& f : trovato->fields) c = c || qs(f).compare(x.campo, Qt::CaseInsensitive) == 0;
            if (!c)
                return blocca(QStringLiteral("Il campo ") + v(x.campo) + QStringLiteral(" non fa parte dell'indice ") +
                              v(indice));
        }
    }
    const QString nonPx = QStringLiteral(" non è stato trovato nella tabella Paradox");
    for (const IstruzioneScript& i : s.istruzioni) {
        if (i.tipo == IstruzioneScript::Tipo::Assegnazione) {
            if (!i.haCostante && i.valore.isEmpty())
                return blocca(QStringLiteral("Il campo ") + i.nome +
                              QStringLiteral(" non è stato associato a nessun campo o costante"));
            if (trova(campiPx_, i.nome).isEmpty()) return blocca(QStringLiteral("Il campo ") + v(i.nome) + nonPx);
        } else if (i.tipo == IstruzioneScript::Tipo::Filtro) {
            // Origin filters name Firebird columns and are checked against them; the other filters
            // name Paradox fields.
            if (!i.filtroOrigine && trova(campiPx_, i.nome).isEmpty())
                return blocca(QStringLiteral("Il campo ") + v(i.nome) + nonPx);
            if (i.filtroOrigine && trova(colFdb, i.nome).isEmpty())
                return blocca(QStringLiteral("Il campo ") + v(i.nome) +
                              QStringLiteral(" non è stato trovato nella tabella Firebird"));
        }
    }
    // When the job sets ignoraControllo, recalculation fields are not checked here; a missing one
    // makes that recalculation fail during the run instead.
    if (!l.ignoraControllo)
        for (const RicalcoloScript& r : s.ricalcoli)
            if (trova(campiPx_, r.campo).isEmpty()) return blocca(QStringLiteral("Il campo ") + v(r.campo) + nonPx);
    return {};
}

// ---------------------------------------------------------------------- run

AggiornamentoFdbBde::Esito AggiornamentoFdbBde::esegui(const LavoroAggFdbBde& l) {
    // Reset first, so a job that fails the check reports zero counts.
    conteggi_ = {};
    log(QStringLiteral("Inizio controllo validità script..."));
    const ControlloAggiornamento c = controlla(l);
    if (c.esito != ControlloAggiornamento::Esito::Corretto) {
        log(c.segnalazione);
        return Esito::NonEseguita;
    }
    log(QStringLiteral("Lo script è valido: inizio elaborazione"));
    const ScriptAggiornamento& s = script_;
    const auto assegnazioni = s.assegnazioniInOrdine();

    // The origin query: one item per assignment, named after its Paradox field.
    QStringList voci, nomi, condizioniO;
    for (const IstruzioneScript* a : assegnazioni) {
        const QString nome = trova(campiPx_, a->nome);
        nomi << nome;
        // Each item is the constant quoted as an SQL string or the source expression as written,
        // in brackets and aliased to the Paradox field name, so column i of the result matches
        // nomi[i].
        voci << (a->haCostante ? u'(' + SqlText::quoteString(a->costante) + u')' : u'(' + a->valore + u')') +
                    QStringLiteral(" AS ") + q(nome);
    }
    for (const IstruzioneScript& i : s.istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Filtro && i.filtroOrigine) {
            const QString k = SqlText::quoteString(i.costante);
            // An exclusion also keeps NULL rows, because "<>" alone would drop them: a constant x
            // excluded on column C gives ((C<>'x')OR(C IS NULL)).
            condizioniO << (i.includi ? u'(' + i.nome + u'=' + k + u')'
                                      : QStringLiteral("((") + i.nome + QStringLiteral("<>") + k +
                                            QStringLiteral(")OR(") + i.nome + QStringLiteral(" IS NULL))"));
        }
    QString lettura = QStringLiteral("SELECT ") + voci.join(u',') + QStringLiteral(" FROM ") + q(tabFdb_);
    if (!condizioniO.isEmpty()) lettura += QStringLiteral(" WHERE ") + condizioniO.join(QStringLiteral(" AND "));

    std::vector<std::vector<QString>> origine;
    try {
        // All origin rows are read in one read-only snapshot and held as text before the Paradox
        // table is opened for writing.
        fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().readOnly());
        tr.start();
        fb::Statement st(*db_, tr);
        st.setParamCheck(false);
        st.setSql(sql(lettura));
        for (st.execute(); !st.eof(); st.next()) {
            std::vector<QString> riga(size_t(nomi.size()));
            for (size_t i = 0; i < riga.size(); ++i) riga[i] = testoPx(st.field(int(i)).value());
            origine.push_back(std::move(riga));
        }
        st.close();
        tr.commit();
    } catch (const fb::Error& e) {
        // The failing query is logged between blank lines, followed by the server's text.
        log(QStringLiteral("Errore durante la lettura dei dati:"));
        log({});
        log(lettura);
        log({});
        log(QString::fromStdString(e.text()));
        return Esito::NonEseguita;
    } catch (const std::exception&) {
        log(QStringLiteral("Errore interno durante la lettura dei dati"));
        return Esito::NonEseguita;
    }

    // Where a Paradox row is looked for: the locate columns, or the key's.
    std::vector<std::string> cerca;
    std::vector<int> indiciCerca;
    const QString indice = s.indiceSecondario.trimmed();
    // Each search column also records its position among the assigned fields, or -1 when it is not
    // assigned, which gives an empty search value.
    auto aggiungiCerca = [&](const QString& campo) {
        cerca.push_back(u8(trova(campiPx_, campo)));
        indiciCerca.push_back(int(nomi.indexOf(trova(campiPx_, campo))));
    };
    if (s.locateSecondario)
        for (const LocateScript& x : s.locate) aggiungiCerca(x.campo);
    else
        for (const ChiaveScript& k : s.chiavi) aggiungiCerca(k.campoDestinazione);
    // Paradox-side filters only decide whether a row that was found gets updated; they never
    // affect appends.
    std::vector<const IstruzioneScript*> filtriPx;
    for (const IstruzioneScript& i : s.istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Filtro && !i.filtroOrigine) filtriPx.push_back(&i);

    const QString dir = cartella(l);
    px::WriteSession tabella;
    try {
        tabella.open(u8(dir), u8(l.tabellaPx.trimmed()));
    } catch (const px::Error& e) {
        log(qs(e.what()));
        log(QStringLiteral("Nessuna modifica salvata"));
        return Esito::NonEseguita;
    }
    progress_->setPercent(0);

    Conteggi conta;
    bool interrotta = false;
    int pc = 0;
    // Checked once per row, so a stop takes effect between rows, never in the middle of one.
    for (size_t n = 0; n < origine.size(); ++n) {
        if (progress_->stopRequested()) {
            interrotta = true;
            break;
        }
        const std::vector<QString>& riga = origine[n];
        std::vector<std::string> valori;
        for (int i : indiciCerca) valori.push_back(i >= 0 ? u8(riga[size_t(i)]) : std::string());
        // The lines that identify a failed row in the origin.
        auto individua = [&] {
            log(QStringLiteral("Il record che non è stato possibile inserire è individuabile nella tabella "
                               "Firebird secondo i seguenti criteri:"));
            if (s.locateSecondario)
                for (size_t i = 0; i < cerca.size(); ++i)
                    log(qs(cerca[i]) + QStringLiteral("='") + qs(valori[i]) + u'\'');
            else
                for (size_t i = 0; i < s.chiavi.size(); ++i)
                    log(s.chiavi[i].campoOrigine + QStringLiteral("='") + qs(valori[i]) + u'\'');
        };
        bool trovata = false;
        try {
            // Searches through the named secondary index when the script asks for it, or else
            // through the key columns.
            trovata = s.locateSecondario ? tabella.locate(u8(indice), cerca, valori) : tabella.locate(cerca, valori);
        } catch (const px::Error& e) {
            // Not a row that is missing: one that cannot be looked for (a memo field).
            ++conta.falliti;
            log(QStringLiteral("Errore durante la scrittura dei dati. ") + qs(e.what()));
            individua();
            continue;
        }
        bool modifica = false;
        // A row that is found when the script does not update is only counted as already present
        // and left unchanged.
        if (trovata && !s.aggiorna()) {
            ++conta.presenti;
        } else if (trovata) {
            bool passa = true;
            for (const IstruzioneScript* f : filtriPx) {
                // Trailing spaces are ignored on both sides, and every filter must pass (include
                // on equal, exclude on different) for the row to be edited.
                const bool uguale = senzaCoda(qs(tabella.fieldAsString(u8(f->nome)))) == senzaCoda(f->costante);
                passa = passa && (f->includi ? uguale : !uguale);
            }
            if (passa) {
                tabella.edit();
                modifica = true;
            }
        } else if (s.aggiungi()) {
            tabella.append();
            modifica = true;
        }
        if (modifica) {
            const bool nuova = !trovata;
            bool ok = true;
            // Field assignment stops at the first value the table refuses; the whole row's edit is
            // then cancelled and counted once as failed.
            for (int i = 0; i < nomi.size() && ok; ++i) {
                try {
                    tabella.setField(u8(nomi[i]), u8(riga[size_t(i)]));
                } catch (const px::Error&) {
                    ok = false;
                    tabella.cancel();
                    ++conta.falliti;
                    log(QStringLiteral("Errore durante la scrittura dei dati. Errore nell'assegnazione del valore ") +
                        v(riga[size_t(i)]) + QStringLiteral(" al campo ") + v(nomi[i]));
                    individua();
                }
            }
            if (ok) {
                try {
                    tabella.post();
                    // The row counts as added or as updated depending on whether the locate found
                    // it.
                    ++(nuova ? conta.aggiunti : conta.aggiornati);
                } catch (const px::Error& e) {
                    tabella.cancel();
                    ++conta.falliti;
                    log(QStringLiteral("Errore durante la scrittura dei dati. ") + qs(e.what()));
                    individua();
                }
            }
        }
        // Rounded share of rows done: with 3 rows the values are 33, 67 and 100, and the progress
        // is updated only when the value changes.
        const int p = int(std::lround(double(n + 1) * 100.0 / double(origine.size())));
        if (p != pc) progress_->setPercent(pc = p);
    }

    // Recalculations run only after the whole copy went through without a stop.
    if (!interrotta) {
        int k = 0;
        const QString file = l.tabellaPx.trimmed();
        for (const RicalcoloScript& r : s.ricalcoli) {
            if (progress_->stopRequested()) {
                interrotta = true;
                break;
            }
            log(QStringLiteral("Esecuzione Ricalcolo Campo PX n° ") + QString::number(++k));
            // This text is built only to be logged when the recalculation fails.
            const QString istruzione = QStringLiteral("UPDATE ") + v(file) + QStringLiteral(" SET ") + r.campo +
                                       u'=' + r.formula + QStringLiteral(" WHERE ") + r.filtro;
            // Every row's new value is worked out and tried first, so that a
            // recalculation applies whole or not at all.
            std::vector<std::pair<int, std::string>> nuovi;
            bool ok = true;
            try {
                const EspressioneRicalcolo formula(r.formula);
                const EspressioneRicalcolo filtro(r.filtro);
                const std::string campo = u8(trova(campiPx_, r.campo));
                // An unknown target field fails this recalculation alone; the others still run.
                if (campo.empty()) throw ErroreEspressione("Campo inesistente");
                const auto& campi = tabella.fields();
                auto valori = [&](const QString& nome) -> std::optional<ValoreRicalcolo> {
                    const int i = tabella.fieldIndex(u8(nome));
                    if (i < 0) return std::nullopt;
                    return valorePx(campi[size_t(i)], tabella.fieldAsString(campi[size_t(i)].name));
                };
                // Walks every record by position until moveTo refuses, applying the filter to each
                // one's current values.
                for (int rec = 0; tabella.moveTo(rec); ++rec) {
                    if (!filtro.vale(valori)) continue;
                    const std::string testo = testoDi(formula.valuta(valori));
                    // The value is set as a trial and then cancelled, so a value the field refuses
                    // aborts the whole recalculation before any row is written.
                    tabella.edit();
                    try {
                        tabella.setField(campo, testo);
                    } catch (...) {
                        tabella.cancel();
                        throw;
                    }
                    tabella.cancel();
                    nuovi.emplace_back(rec, testo);
                }
                // A post can still be refused (a key field given a value another
                // row holds): the rows changed so far get their values back, in
                // reverse order, which walks back through states the table held.
                std::vector<std::pair<int, std::string>> fatti;
                try {
                    for (const auto& [rec, testo] : nuovi) {
                        tabella.moveTo(rec);
                        // The old text is kept before writing, so that the rows already posted can
                        // be restored.
                        const std::string prima = tabella.fieldAsString(campo);
                        tabella.edit();
                        tabella.setField(campo, testo);
                        tabella.post();
                        fatti.emplace_back(rec, prima);
                    }
                } catch (const px::Error&) {
                    if (tabella.editing()) tabella.cancel();
                    // The undo applies the old values in reverse order and then rethrows, so the
                    // failure is reported by the outer handler.
                    for (auto it = fatti.rbegin(); it != fatti.rend(); ++it) {
                        tabella.moveTo(it->first);
                        tabella.edit();
                        tabella.setField(campo, it->second);
                        tabella.post();
                    }
                    throw;
                }
            } catch (const std::exception&) {
                // Any failure, whether from parsing, evaluation, the trial or a refused post,
                // leaves no edit open and marks only this recalculation as failed.
                if (tabella.editing()) tabella.cancel();
                ok = false;
            }
            if (ok) {
                log(QStringLiteral("RICALCOLACAMPOPX=") + r.campo + QStringLiteral(" eseguita con successo!"));
            } else {
                log(QStringLiteral("RICALCOLACAMPOPX=") + r.campo + QStringLiteral(" fallita!"));
                log({});
                log(istruzione);
                log({});
            }
        }
    }

    if (!interrotta) {
        // A refused commit is treated like a stop: nothing is reported as saved and the counts are
        // cleared.
        try {
            tabella.commit();
        } catch (const px::Error& e) {
            log(QStringLiteral("Errore durante il salvataggio della tabella Paradox: ") + qs(e.what()));
            interrotta = true;
        }
    }
    tabella.close();
    progress_->setPercent(0);
    if (interrotta) {
        log(QStringLiteral("Elaborazione interrotta"));
        log(QStringLiteral("Nessuna modifica salvata"));
        // When the run was stopped or the commit failed, the counts are zeroed, so conteggi_ and
        // the log show that nothing was saved.
        conta = {};
    } else {
        log(QStringLiteral("Elaborazione terminata"));
    }
    conteggi_ = conta;
    log({});
    // The first count shows updated rows when the script updates, and already-present rows
    // otherwise.
    log((s.aggiorna() ? QStringLiteral("Record aggiornati: ") : QStringLiteral("Record già presenti: ")) +
        QString::number(s.aggiorna() ? conta.aggiornati : conta.presenti));
    if (s.aggiungi()) log(QStringLiteral("Record aggiunti: ") + QString::number(conta.aggiunti));
    log(QStringLiteral("Record falliti: ") + QString::number(conta.falliti));
    log(QStringLiteral("Totale record elaborati: ") + QString::number(conta.totale()));
    return interrotta ? Esito::Interrotta : Esito::Terminata;
}

}  // namespace qg
