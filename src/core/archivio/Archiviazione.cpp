/*
 * Moves or copies the marked rows of the company database into a destination database in four
 * phases: choosing the tables that hold marked rows, checking the destination's catalog field by
 * field, copying through CaricatoreRighe in one write transaction, and, when moving, deleting
 * flag-1 rows in a separate company transaction. The phases share the Tabella list and
 * daEliminare. daEliminare counts, for each table, the value fingerprints of the flag-1 rows
 * counted as copied. Deletion matches rows again by fingerprint, so a row is removed only while
 * its values equal a copied row's values, and no more often than such rows were copied.
 */
#include "core/archivio/Archiviazione.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "core/session/StessoDatabase.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

const QString kFlag = QStringLiteral("FLAGARCHIVIAZIONE");
// A marked row is one whose flag is neither '0' nor NULL, so flag "1" and "2" rows are both read.
// The text is appended raw after a table name, hence its leading space.
const char* const kMarcati = " WHERE (FLAGARCHIVIAZIONE<>'0') AND (FLAGARCHIVIAZIONE IS NOT NULL)";

std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

// The SELECT column list, in t.colonne order, so result field i lands in valori[i].
QString elenco(const QStringList& nomi) {
    QStringList out;
    for (const QString& n : nomi) out << q(n);
    return out.join(u',');
}

// The values of a row as one string, equal exactly when the values are.
std::string impronta(const std::vector<fb::Value>& valori) {
    // Each value adds one letter for its kind. A non-null value also adds a 4-byte length, then
    // its bytes. A NULL adds only its letter, so it differs from an empty string.
    std::string k;
    for (const fb::Value& v : valori) {
        k += char('a' + int(v.kind()));
        if (v.isNull()) continue;
        std::string s;
        if (const std::string* t = v.textIf())
            s = *t;
        else if (const fb::Blob* b = v.blobIf())
            s = b->bytes;
        else
            s = v.asString();
        // The length prefix keeps the joined string unambiguous: the values "ab","c" and "a","bc"
        // give different keys.
        const uint32_t n = uint32_t(s.size());
        k.append(reinterpret_cast<const char*>(&n), sizeof n);
        k += s;
    }
    return k;
}

// Only a value whose trimmed text is exactly "1" counts: " 1" does, but "01", "2" and NULL do not.
bool flagUno(const fb::Value& v) {
    if (v.isNull()) return false;
    QString s = QString::fromStdString(v.asString()).trimmed();
    return s == QLatin1String("1");
}

}  // namespace

// The plan for one table: built during the analysis, then read by the copy and by the deletion.
struct Archiviazione::Tabella {
    QString nome;
    QStringList colonne;    // the stored columns
    QStringList chiave;     // primary key, for the messages of refused rows
    QStringList confronto;  // the columns a row can be looked for by (no blobs)
    // An index into colonne and into the row vectors, not into the catalog's fields.
    int flag = -1;          // position of FLAGARCHIVIAZIONE among the columns
};

// Everything is held by pointer, so the databases, prompter and progress must outlive this object.
Archiviazione::Archiviazione(fb::Database& ditta, fb::Database& destinazione, Prompter& prompter,
                             Progress& progress, Memo memo)
    : ditta_(&ditta), dest_(&destinazione), prompter_(&prompter), progress_(&progress),
      memo_(std::move(memo)) {}

Archiviazione::Esito Archiviazione::archivia(const QStringList& scelte, bool copia) {
    // The getters report only the latest run.
    copiati_ = falliti_ = eliminati_ = 0;
    std::vector<Tabella> tabelle;
    Catalogo cs, cd;
    try {
        // This check runs before anything is read, so a refusal leaves both databases untouched.
        if (StessoDatabase(*ditta_, *dest_)) {
            prompter_->error(kDestinazioneDitta);
            return Esito::Interrotta;
        }
        progress_->setStatus(QStringLiteral("Preparazione all'elaborazione"));
        cs = Catalogo::leggi(*ditta_);
        QStringList candidati;
        // With no choice, tables are taken in name order, minus three names. With a choice, any
        // unknown name stops the whole run before anything is counted.
        if (scelte.isEmpty()) {
            for (const TabellaCatalogo& t : cs.tabelle)
                if (t.campo(kFlag) && t.nome != QLatin1String("TMP222") &&
                    t.nome != QLatin1String("DBMANUT") && t.nome != QLatin1String("MANUTCONC"))
                    candidati << t.nome;
            candidati.sort();
        } else {
            for (const QString& s : scelte) {
                if (!cs.tabella(s)) {
                    prompter_->warning(QStringLiteral("La tabella specificata non esiste"));
                    return Esito::Interrotta;
                }
                candidati << s;
            }
        }
        // Only tables with at least one marked row are kept. Their columns are filled in later, by
        // the analysis.
        fb::Transaction tr(*ditta_, fb::TransactionOptions::reading());
        for (const QString& c : candidati) {
            fb::Statement st(*ditta_, tr);
            st.setSql("SELECT COUNT(*) FROM " + sql(q(c)) + kMarcati);
            st.execute();
            if (st.field(0).integer() > 0) tabelle.push_back({c, {}, {}, {}, -1});
        }
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Interrotta;
    }
    // With nothing marked, the run completes without reading the destination.
    if (tabelle.empty()) {
        prompter_->info(QStringLiteral("Non sono state individuate tabelle pronte per l'archiviazione"));
        return Esito::Completata;
    }
    memo_(QStringLiteral("Trovate ") + QString::number(tabelle.size()) +
          QStringLiteral(" tabelle da archiviare"));

    // Analysis: the destination must hold the same tables, field by field.
    try {
        cd = Catalogo::leggi(*dest_);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Interrotta;
    }
    // Each side renders field types as DDL text, so fields of the same kind but a different size
    // show up as different text.
    const GeneratoreDdl gs(cs), gd(cd);
    bool problemi = false;
    for (Tabella& t : tabelle) {
        const TabellaCatalogo* s = cs.tabella(t.nome);
        const TabellaCatalogo* d = cd.tabella(t.nome);
        if (!d) {
            memo_(QStringLiteral("La tabella ") + t.nome + QStringLiteral(" non ha ") +
                  QStringLiteral("una corrispondente"));
            problemi = true;
            continue;
        }
        // The names must match in count and order. A table that fails this skips the per-field
        // checks, but the loop goes on, so the memo lists every problem before the analysis stops.
        bool stessiNomi = s->campi.size() == d->campi.size();
        for (size_t i = 0; stessiNomi && i < s->campi.size(); ++i)
            stessiNomi = s->campi[i].nome == d->campi[i].nome;
        if (!stessiNomi) {
            memo_(QStringLiteral("La tabella ") + t.nome + QStringLiteral(" ha una ") +
                  QStringLiteral("corrispondente con un tracciato diverso"));
            problemi = true;
            continue;
        }
        for (size_t i = 0; i < s->campi.size(); ++i) {
            const CampoCatalogo& a = s->campi[i];
            const CampoCatalogo& b = d->campi[i];
            QString ta, tb;
            try {
                ta = gs.tipoDdl(a.tipo);
                tb = gd.tipoDdl(b.tipo);
            } catch (const fb::Error&) {
                ta = QStringLiteral("?");
                tb = QStringLiteral("!");
            }
            if (a.tipo.colonna.kind != b.tipo.colonna.kind) {
                memo_(QStringLiteral("Il campo ") + a.nome + QStringLiteral(" della tabella ") + t.nome +
                      QStringLiteral(" ha il corrispondente di destinazione di tipo diverso"));
                problemi = true;
            } else if (ta != tb) {
                memo_(QStringLiteral("Il campo ") + a.nome + QStringLiteral(" della tabella ") + t.nome +
                      QStringLiteral(" ha il corrispondente di destinazione di con dimensione ") +
                      QStringLiteral("diversa"));
                problemi = true;
            }
            // Computed fields are left out of colonne. Example: fields A, C (computed) and
            // FLAGARCHIVIAZIONE give colonne A, FLAGARCHIVIAZIONE and flag = 1.
            if (a.calcolato.isEmpty()) {
                if (a.nome == kFlag) t.flag = int(t.colonne.size());
                t.colonne << a.nome;
                // Blob and array columns are left out of confronto, the columns presente compares
                // with IS NOT DISTINCT FROM.
                if (!a.tipo.colonna.isBlob() && a.tipo.colonna.kind != fb::Kind::Array)
                    t.confronto << a.nome;
            }
        }
        if (s->haChiavePrimaria) t.chiave = s->chiavePrimaria.campi;
    }
    // Any mismatch stops the run before the destination is written.
    if (problemi) {
        prompter_->warning(QStringLiteral("Analisi interrotta"));
        return Esito::Interrotta;
    }

    // Copy: every table in one destination transaction.
    std::map<QString, std::unordered_map<std::string, qint64>> daEliminare;
    try {
        // One read-only concurrency snapshot covers every table. One write transaction holds every
        // insert, so its single commit publishes all tables together.
        fb::Transaction lettura(*ditta_, fb::TransactionOptions::concurrency().readOnly());
        fb::Transaction scrittura(*dest_);
        for (const Tabella& t : tabelle) {
            const QString messaggio = QStringLiteral("Archiviazione della tabella ") + t.nome +
                                      QStringLiteral(" in corso ...");
            memo_(messaggio);
            progress_->setStatus(messaggio);
            auto& copiatiUno = daEliminare[t.nome];
            qint64 copiati = 0, falliti = 0;
            // The key is the row's tag n. An entry lives only until the loader reports an outcome
            // for that row, and entries are made only when moving.
            std::map<qint64, std::vector<fb::Value>> inAttesa;  // flag-1 rows not yet answered
            std::unique_ptr<fb::Statement> cerca;  // a row with equal values in the destination
            // The lookup is prepared once per table, on the first refusal. Each parameter gets its
            // value by finding its confronto column's position in colonne, so NULL matches NULL.
            auto presente = [&](const std::vector<fb::Value>& valori) {
                if (!cerca) {
                    cerca = std::make_unique<fb::Statement>(*dest_, scrittura);
                    cerca->setParamCheck(false);
                    QStringList condizioni;
                    for (const QString& c : t.confronto)
                        condizioni << q(c) + QStringLiteral(" IS NOT DISTINCT FROM ?");
                    cerca->setSql(sql(QStringLiteral("SELECT 1 FROM ") + q(t.nome) +
                                      QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "))));
                    cerca->prepare();
                }
                cerca->clearParams();
                for (int i = 0; i < t.confronto.size(); ++i)
                    cerca->paramAt(i).setValue(valori[size_t(t.colonne.indexOf(t.confronto[i]))]);
                cerca->execute();
                const bool c = !cerca->eof();
                cerca->close();
                return c;
            };
            CaricatoreRighe caricatore(*dest_, scrittura, t.nome, t.colonne,
                                       CaricatoreRighe::Operazione::Inserisci, t.chiave);
            // A flag-1 row with at least one inserted row adds its fingerprint to daEliminare. The
            // entry is erased either way.
            caricatore.setSuEsito([&](qint64 tag, const CaricatoreRighe::EsitoRiga& e) {
                const auto it = inAttesa.find(tag);
                if (e.inserite > 0) {
                    ++copiati;
                    if (it != inAttesa.end()) ++copiatiUno[impronta(it->second)];
                }
                if (it != inAttesa.end()) inAttesa.erase(it);
            });
            // A refused flag-1 row that the destination already holds with equal comparable values
            // counts as copied and can be deleted. A refused flag-2 row, any refusal in copy mode,
            // or any refusal in a table with no comparable column counts as failed.
            caricatore.setSuRifiuto([&](const RigaRifiutata& r) {
                const auto it = inAttesa.find(r.etichetta);
                if (it != inAttesa.end() && !t.confronto.isEmpty() && presente(it->second)) {
                    ++copiati;  // already archived by an earlier run
                    ++copiatiUno[impronta(it->second)];
                } else {
                    ++falliti;
                    memo_(QStringLiteral("Record non archiviato: ") + r.messaggio);
                }
                if (it != inAttesa.end()) inAttesa.erase(it);
            });
            fb::Statement sorgente(*ditta_, lettura);
            sorgente.setParamCheck(false);
            sorgente.setSql(sql(QStringLiteral("SELECT ") + elenco(t.colonne) + QStringLiteral(" FROM ") +
                                q(t.nome)) +
                            kMarcati);
            std::vector<fb::Value> valori(size_t(t.colonne.size()));
            qint64 n = 0;
            for (sorgente.execute(); !sorgente.eof(); sorgente.next()) {
                // A stop request is thrown as a database error, so it reaches the same handler
                // before the commit.
                if (progress_->stopRequested()) throw fb::Error("Operazione interrotta");
                for (size_t i = 0; i < valori.size(); ++i) valori[i] = sorgente.field(int(i)).value();
                ++n;
                // n starts at 1 and tags each row for the loader's callbacks.
                if (!copia && flagUno(valori[size_t(t.flag)])) inAttesa.emplace(n, valori);
                // A false return stops reading this table, but termina is still called below.
                if (!caricatore.aggiungi(valori, n)) break;
            }
            caricatore.termina();
            // The totals are taken only after termina, once the loader is done with this table.
            copiati_ += copiati;
            falliti_ += falliti;
            memo_(QStringLiteral("Archiviati ") + QString::number(copiati) +
                  QStringLiteral(" record della tabella ") + t.nome + QStringLiteral(","));
            memo_(QStringLiteral("falliti ") + QString::number(falliti) + QStringLiteral(" record."));
        }
        if (primaDelCommit_) primaDelCommit_();
        scrittura.commit();
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        // Nothing was committed to the destination, so no row counts as copied.
        copiati_ = 0;
        return Esito::Interrotta;
    }

    // Removal of the flag-1 rows copied, in one transaction of the company database.
    bool rimozioneFallita = false;
    // Deletion runs only when moving, and only for tables with counted fingerprints.
    if (!copia) {
        fb::Transaction canc(*ditta_);
        QString tabellaInCorso;
        try {
            for (const Tabella& t : tabelle) {
                auto& copiatiUno = daEliminare[t.nome];
                if (copiatiUno.empty()) continue;
                tabellaInCorso = t.nome;
                fb::Statement leggi(*ditta_, canc), elimina(*ditta_, canc);
                leggi.setParamCheck(false);
                elimina.setParamCheck(false);
                // The flag-1 rows are read again in the deleting transaction. Field 0 is the row's
                // RDB$DB_KEY, and the columns follow from field 1.
                leggi.setSql(sql(QStringLiteral("SELECT RDB$DB_KEY, ") + elenco(t.colonne) +
                                 QStringLiteral(" FROM ") + q(t.nome) +
                                 QStringLiteral(" WHERE FLAGARCHIVIAZIONE = '1'")));
                elimina.setSql(sql(QStringLiteral("DELETE FROM ") + q(t.nome) +
                                   QStringLiteral(" WHERE RDB$DB_KEY = ?")));
                elimina.prepare();
                std::vector<std::string> chiavi;
                std::vector<fb::Value> valori(size_t(t.colonne.size()));
                for (leggi.execute(); !leggi.eof(); leggi.next()) {
                    for (size_t i = 0; i < valori.size(); ++i)
                        valori[i] = leggi.field(int(i) + 1).value();
                    const auto it = copiatiUno.find(impronta(valori));
                    // Each match uses up one count. Example: two identical rows with one copy
                    // counted give one key, so one deletion.
                    if (it == copiatiUno.end() || it->second == 0) continue;
                    --it->second;
                    // Keys are gathered first and deleted only after the cursor is closed.
                    chiavi.emplace_back(leggi.field(0).bytes());
                }
                leggi.close();
                for (const std::string& k : chiavi) {
                    elimina.paramAt(0).setString(k);
                    elimina.execute();
                    eliminati_ += elimina.rowsAffected();
                }
            }
            canc.commit();
        } catch (const fb::Error& e) {
            // A rollback leaves no partial deletion. tabellaInCorso names the table that was being
            // processed.
            if (canc.active()) canc.rollback();
            eliminati_ = 0;
            rimozioneFallita = true;
            memo_(QStringLiteral("Impossibile eliminare i record archiviati dalla tabella sorgente ") +
                  tabellaInCorso);
            memo_(testo(e));
        }
    }
    // A failed removal is reported ahead of refused rows.
    if (rimozioneFallita) {
        prompter_->warning(QStringLiteral(
            "Elaborazione completata: i record archiviati sono rimasti anche nel database corrente"));
        return Esito::ConErrori;
    }
    if (falliti_ > 0) {
        prompter_->warning(QStringLiteral("Elaborazione completata: ") + QString::number(falliti_) +
                           QStringLiteral(" record non archiviati"));
        return Esito::ConErrori;
    }
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return Esito::Completata;
}

}  // namespace qg
