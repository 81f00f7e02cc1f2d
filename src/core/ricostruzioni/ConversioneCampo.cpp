/*
 * Changes the type of a field that is not in a key. richiesta checks the table, the field and its
 * old type, and works out the catalogued new type. esegui then either issues one ALTER ... TYPE,
 * when TipiCampo::diretta allows it, or takes the long way. It counts the rows, adds a support
 * field, fills it through riempi, and swaps it in with a DROP and a rename in one DDL batch. If
 * that path fails, the catalogue is read again and the support field is dropped only while the
 * original field still exists. Texts that became 0 are reported as one warning of at most 20
 * lines.
 */
#include "core/ricostruzioni/ConversioneCampo.h"

#include "core/common/Progress.h"
#include "core/common/SqlText.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/ricostruzioni/TipiCampo.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& n) { return SqlText::quoteIdentifier(n); }

const QString kProceduraleFallita = QStringLiteral("Errore: conversione procedurale fallita");
// The most zeroed-value lines shown in the final warning; the rest become one "... e altri N"
// line.
constexpr int kAzzeratiMostrati = 20;

// A row's key as the messages name it: "CODICE=2, VARIANTE=1", or its position.
QString chiaveRiga(fb::Statement& st, const QStringList& chiave, qint64 riga) {
    // Without a primary key the row is named by its 1-based read position.
    if (chiave.isEmpty()) return QStringLiteral("riga ") + QString::number(riga);
    QStringList parti;
    for (int i = 0; i < chiave.size(); ++i)
        parti << chiave[i] + u'=' + QString::fromStdString(st.field(2 + i).asString());
    return parti.join(QStringLiteral(", "));
}

// Fills the support field row by row in one transaction, committed only when every
// row counted at its start was written.
bool riempi(ContestoRicostruzione& c, const TabellaCatalogo& t, const QString& campo,
            const QString& appoggio, const QString& nuovoTipo, int dimensione,
            QStringList& azzerati) {
    // A concurrency (snapshot) transaction makes the count and the read see the same rows, so the
    // final check compares like with like.
    fb::Transaction tr(c.db(), fb::TransactionOptions::concurrency().lockTimeout(10));
    tr.start();
    const qint64 righe = c.conta(tr, t.nome);
    const QStringList chiave = t.haChiavePrimaria ? t.chiavePrimaria.campi : QStringList();
    // Column 0 is the row locator used by the UPDATE, column 1 the value to convert, then the key
    // fields for messages.
    QString select = QStringLiteral("SELECT RDB$DB_KEY, ") + q(campo);
    for (const QString& k : chiave) select += QStringLiteral(", ") + q(k);
    select += QStringLiteral(" FROM ") + q(t.nome);
    fb::Statement lettura(c.db(), tr);
    lettura.setParamCheck(false);
    lettura.setSql(select.toStdString());
    fb::Statement scrittura(c.db(), tr);
    scrittura.setSql(QStringLiteral("UPDATE %1 SET %2 = :VALORE WHERE RDB$DB_KEY = :CHIAVE")
                         .arg(q(t.nome), q(appoggio))
                         .toStdString());
    // Prepared once and run once per row with new parameter values.
    scrittura.prepare();
    qint64 lette = 0, scritte = 0;
    for (lettura.execute(); !lettura.eof(); lettura.next()) {
        if (c.progress().stopRequested()) {
            c.errore(kProceduraleFallita + QStringLiteral("\nOperazione interrotta"));
            // Returns before the commit, so none of the updates made so far is committed here.
            return false;
        }
        ++lette;
        bool azzerato = false;
        const fb::Value v =
            TipiCampo::valore(nuovoTipo, dimensione, lettura.field(1).value(), &azzerato);
        if (azzerato) {
            const QString riga = QStringLiteral("Il valore '") +
                                 QString::fromStdString(lettura.field(1).asString()) +
                                 QStringLiteral("' del campo ") + campo + QStringLiteral(" (") +
                                 chiaveRiga(lettura, chiave, lette) +
                                 QStringLiteral(") non è un numero intero: convertito in 0");
            azzerati << riga;
            c.progress().log(riga);
        }
        scrittura.param("VALORE").setValue(v);
        scrittura.param("CHIAVE").setValue(lettura.field(0).value());
        scrittura.execute();
        // An UPDATE that found no row adds 0 here, which the check after the loop catches.
        scritte += scrittura.rowsAffected();
        // For example, 50 of 200 rows read gives 25. The update is skipped for a zero count to
        // avoid dividing by zero.
        if (righe > 0) c.progress().setPercent(int(lette * 100 / righe));
    }
    lettura.close();
    // For example, 100 counted, 100 read and 99 written fails, and the transaction is never
    // committed.
    if (lette != righe || scritte != righe) {
        c.errore(kProceduraleFallita + QStringLiteral("\nRighe contate: %1, lette: %2, scritte: %3")
                                           .arg(righe)
                                           .arg(lette)
                                           .arg(scritte));
        return false;
    }
    tr.commit();
    return true;
}

}  // namespace

std::optional<ConversioneCampo::Richiesta> ConversioneCampo::richiesta(
    ContestoRicostruzione& c, const Catalogo& catalogo, const QString& tabella,
    const QString& campo, const QString& vecchioTipo, const QString& nuovoTipo, int dimensione) {
    const TabellaCatalogo* t = c.tabella(catalogo, tabella);
    if (!t) return std::nullopt;
    const CampoCatalogo* f = t->campo(campo);
    if (!f) f = t->campo(campo.toUpper());
    if (!f) {
        c.errore(QStringLiteral("Il campo ") + campo + QStringLiteral(" non esiste"));
        return std::nullopt;
    }
    // Compares the catalogued type's name with the normalized old type given, so a request built
    // on an outdated type is refused.
    if (TipiCampo::nome(f->tipo) != TipiCampo::normalizzato(vecchioTipo)) {
        c.errore(QStringLiteral("Il campo ") + f->nome +
                 QStringLiteral(" non è originariamente di tipo ") + vecchioTipo);
        return std::nullopt;
    }
    const TipiCampo::Misure m = TipiCampo::misure(vecchioTipo, f->tipo, dimensione);
    const std::optional<TipoCatalogato> nuovo = TipiCampo::nuovo(nuovoTipo, dimensione, m, f->tipo);
    if (!nuovo) {
        c.errore(QStringLiteral("Tipo di campo sconosciuto: ") + nuovoTipo);
        return std::nullopt;
    }
    return Richiesta{t, f, m, *nuovo};
}

bool ConversioneCampo::esegui(ContestoRicostruzione& c, const QString& tabella,
                              const QString& campo, const QString& vecchioTipo,
                              const QString& nuovoTipo, int dimensione, QStringList* azzerati) {
    const Catalogo catalogo = Catalogo::leggi(c.db());
    const std::optional<Richiesta> r =
        richiesta(c, catalogo, tabella, campo, vecchioTipo, nuovoTipo, dimensione);
    if (!r) return false;
    const TabellaCatalogo* t = r->tabella;
    const CampoCatalogo* f = r->campo;
    const TipiCampo::Misure& m = r->misure;
    const GeneratoreDdl ddl(catalogo);
    const QString tipo = ddl.tipoDdl(r->nuovo);
    const QString alter = QStringLiteral("ALTER TABLE ") + q(t->nome) + QStringLiteral(" ");

    // The server converts the values itself, so no support field is involved.
    if (TipiCampo::diretta(vecchioTipo, nuovoTipo, dimensione, m))
        return c.eseguiDdl({alter + QStringLiteral("ALTER ") + q(f->nome) + QStringLiteral(" TYPE ") + tipo},
                           QStringLiteral("Errore: Conversione SQL fallita"));

    // Rows are counted before anything changes: a pair without a rule for its values
    // converts only an empty table.
    try {
        fb::Transaction tr(c.db(), fb::TransactionOptions::reading());
        tr.start();
        const qint64 righe = c.conta(tr, t->nome);
        tr.commit();
        // An empty table with no rule still goes on: the support field is added and filled with
        // nothing.
        if (righe > 0 && !TipiCampo::conRegola(vecchioTipo, nuovoTipo)) {
            c.errore(kProceduraleFallita + QStringLiteral("\nNessuna regola per convertire i valori da ") +
                     TipiCampo::normalizzato(vecchioTipo) + QStringLiteral(" a ") +
                     TipiCampo::normalizzato(nuovoTipo));
            return false;
        }
    } catch (const fb::Error& e) {
        c.errore(kProceduraleFallita + u'\n' + QString::fromStdString(e.text()));
        return false;
    }

    const QString appoggio = TipiCampo::nomeAppoggio(f->nome);
    // The support field is added in a DDL transaction of its own before filling starts, because
    // riempi's UPDATE needs the column to exist.
    if (!c.eseguiDdl({alter + QStringLiteral("ADD ") + q(appoggio) + u' ' + tipo}, kProceduraleFallita))
        return false;

    QStringList zeri;
    bool riuscita = false;
    try {
        riuscita = riempi(c, *t, f->nome, appoggio, nuovoTipo, dimensione, zeri);
    } catch (const fb::Error& e) {
        c.errore(kProceduraleFallita + u'\n' + QString::fromStdString(e.text()));
    }
    if (riuscita) {
        QStringList scambio;
        // A field that could not hold NULL still cannot.
        if (f->obbligatorio())
            scambio << alter + QStringLiteral("ALTER ") + q(appoggio) + QStringLiteral(" SET NOT NULL");
        scambio << alter + QStringLiteral("DROP ") + q(f->nome)
                << alter + QStringLiteral("ALTER ") + q(appoggio) + QStringLiteral(" TO ") + q(f->nome);
        riuscita = c.eseguiDdl(scambio, kProceduraleFallita);
    }
    if (!riuscita) {
        // The support field goes only while the original is still there.
        const Catalogo dopo = Catalogo::leggi(c.db());
        const TabellaCatalogo* t2 = dopo.tabella(t->nome);
        // The drop happens only when both the original and the support field exist; any other
        // state is left as found.
        if (t2 && t2->campo(f->nome) && t2->campo(appoggio) &&
            !EsecutoreDdl(c.db()).esegui(alter + QStringLiteral("DROP ") + q(appoggio)))
            c.errore(kProceduraleFallita +
                     QStringLiteral(". Impossiibile eliminare il campo d'appoggio ") + appoggio);
        return false;
    }
    // The caller's list is filled only on success.
    if (azzerati) *azzerati = zeri;
    if (!zeri.isEmpty()) {
        // For example, 25 zeroed values give the first 20 lines and "... e altri 5".
        QStringList righe = zeri.mid(0, kAzzeratiMostrati);
        if (zeri.size() > kAzzeratiMostrati)
            righe << QStringLiteral("... e altri %1").arg(zeri.size() - kAzzeratiMostrati);
        c.avviso(righe.join(u'\n'));
    }
    return true;
}

}  // namespace qg
