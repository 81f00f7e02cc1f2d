/*
 * Turns a source's rows into an XML document whose DTD sits inside the DOCTYPE. scrivi first
 * checks every element name, then builds each column's tags once. With a detail, it prepares one
 * detail query in a read-only transaction of its own. It then walks the source from primo() and
 * collects text in a buffer, which it hands to the sink at record boundaries. documento uses the
 * same path with a sink that gathers everything into one array. dtd is used both inside the
 * document and on its own.
 */
#include "core/xml/ScritturaXml.h"

#include <QSet>
#include <memory>

#include "core/common/SqlText.h"
#include "core/xml/TestoXml.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

constexpr char kFineRiga[] = "\r\n";
// One mebibyte. A block is handed over after the record that takes the buffer past this size, so
// every block but the last ends on a record boundary and can exceed the size by up to one record.
constexpr size_t kBlocco = 1 << 20;

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

QString q(const QString& n) { return SqlText::quoteIdentifier(n); }

}  // namespace

// A negative indent becomes zero. Indent 3 gives three spaces: records take it once, fields twice
// and detail values three times.
ScritturaXml::ScritturaXml(int rientro, QString record, QString radice)
    : rientro_(std::max(rientro, 0), ' '), record_(std::move(record)), radice_(std::move(radice)) {}

QByteArray ScritturaXml::dtd(const std::vector<ColonnaXml>& colonne,
                             const QByteArray& prefisso) const {
    QByteArrayList righe;
    righe << prefisso + "<!ELEMENT " + radice_.toUtf8() + " (" + record_.toUtf8() + "+)>";
    righe << prefisso + "<!ELEMENT " + record_.toUtf8() + " (";
    // Each column is declared one or more times. The last column closes the list unless the
    // optional detail group (*) follows. For columns CODICE and SQL without a detail, the lines
    // are "CODICE+," and "SQL+)".
    for (size_t i = 0; i < colonne.size(); ++i) {
        const QByteArray nome = colonne[i].nome.toUpper().toUtf8();
        const bool ultimo = i + 1 == colonne.size();
        righe << prefisso + rientro_ + nome + (ultimo && !dettaglio_ ? "+)" : "+,");
    }
    if (dettaglio_) righe << prefisso + rientro_ + dettaglio_->gruppo.toUtf8() + "*)";
    righe << prefisso + ">";
    for (const ColonnaXml& c : colonne)
        righe << prefisso + "<!ELEMENT " + c.nome.toUpper().toUtf8() + " (#PCDATA)>";
    if (dettaglio_) {
        const QByteArray valore = dettaglio_->valore.toUpper().toUtf8();
        righe << prefisso + "<!ELEMENT " + dettaglio_->gruppo.toUtf8() + " (" + valore + "+)>";
        righe << prefisso + "<!ELEMENT " + valore + " (#PCDATA)>";
    }
    return righe.join(kFineRiga);
}

// Root, record and group names are checked as given, and the detail value name in upper case.
// Column names in upper case must be element names and must differ from all of these and from each
// other: "codice" and "CODICE" both become CODICE, so the second is refused.
bool ScritturaXml::verificaNomi(const std::vector<ColonnaXml>& colonne) {
    QStringList riservati{radice_, record_};
    if (dettaglio_) riservati << dettaglio_->gruppo << dettaglio_->valore.toUpper();
    for (const QString& n : riservati)
        if (!TestoXml::nomeElemento(n)) {
            errore_ = QStringLiteral("Il nome ") + n +
                      QStringLiteral(" non può essere usato come elemento XML");
            return false;
        }
    QSet<QString> usati(riservati.begin(), riservati.end());
    for (const ColonnaXml& c : colonne) {
        const QString nome = c.nome.toUpper();
        if (!TestoXml::nomeElemento(nome) || usati.contains(nome)) {
            errore_ = QStringLiteral("Il nome del campo ") + c.nome +
                      QStringLiteral(" non può essere usato come elemento XML");
            return false;
        }
        // Columns of kind Array or Null are refused here, before anything is written.
        if (c.tipo.kind == fb::Kind::Array || c.tipo.kind == fb::Kind::Null) {
            errore_ = QStringLiteral("Il campo ") + c.nome +
                      QStringLiteral(" è un array: non può essere scritto in XML");
            return false;
        }
        usati.insert(nome);
    }
    return true;
}

std::optional<QByteArray> ScritturaXml::documento(SorgenteXml& sorgente) {
    QByteArray documento;
    // The sink always accepts, so nullopt comes only from a name check or a value that XML cannot
    // carry.
    const bool scritto = scrivi(sorgente, [&](std::string_view parte) {
        documento.append(parte.data(), qsizetype(parte.size()));
        return true;
    });
    if (!scritto) return std::nullopt;
    return documento;
}

bool ScritturaXml::scrivi(SorgenteXml& sorgente, const Uscita& uscita) {
    // Cleared so that a successful call leaves errore() empty.
    errore_.clear();
    const std::vector<ColonnaXml>& colonne = sorgente.colonne();
    if (!verificaNomi(colonne)) return false;

    const std::string r = rientro_.toStdString();
    const std::string r2 = r + r;
    // Opening tags already carry the two indents of a field line.
    std::vector<std::string> apri, chiudi;
    for (const ColonnaXml& c : colonne) {
        const std::string nome = utf8(c.nome.toUpper());
        apri.push_back(r2 + '<' + nome + '>');
        chiudi.push_back("</" + nome + '>');
    }

    // The detail query, prepared once, its key bound row by row.
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Statement> dettaglio;
    int chiave = -1;
    std::string gruppo, valore;
    // The master key column is matched by name, ignoring case. A missing column, or a detail with
    // no database, stops here before any transaction is started.
    if (dettaglio_) {
        for (size_t i = 0; i < colonne.size(); ++i)
            if (colonne[i].nome.compare(dettaglio_->chiaveMaster, Qt::CaseInsensitive) == 0)
                chiave = int(i);
        if (chiave < 0 || !dettaglio_->db) {
            errore_ = QStringLiteral("Il campo ") + dettaglio_->chiaveMaster +
                      QStringLiteral(" non esiste");
            return false;
        }
        const DettaglioXml& d = *dettaglio_;
        tr = std::make_unique<fb::Transaction>(*d.db, fb::TransactionOptions::reading());
        tr->start();
        dettaglio = std::make_unique<fb::Statement>(*d.db, *tr);
        // For the key bound on each record, this yields the distinct detail values in ascending
        // order. The statement is prepared once and reused for every record.
        dettaglio->setSql(QStringLiteral("SELECT DISTINCT B.%1 FROM %2 A LEFT JOIN %3 B ON "
                                         "(A.%4 = B.%5) WHERE B.%5 = :CHIAVE ORDER BY B.%1 ASC")
                              .arg(q(d.valore), q(d.tabellaMaster), q(d.tabellaDettaglio),
                                   q(d.chiaveMaster), q(d.chiaveDettaglio))
                              .toStdString());
        dettaglio->prepare();
        gruppo = utf8(d.gruppo);
        valore = utf8(d.valore.toUpper());
    }

    // The text is made in `out` and handed over a block at a time.
    std::string out;
    // The extra room lets the record that crosses kBlocco usually fit without the buffer growing.
    out.reserve(kBlocco + (1 << 16));
    // The buffer is cleared whether or not the sink accepted it. A refusal becomes the writing
    // error.
    auto consegna = [&]() {
        const bool ok = uscita(out);
        out.clear();
        if (!ok) errore_ = QStringLiteral("Errore durante la scrittura del documento");
        return ok;
    };
    out += "<!DOCTYPE " + utf8(radice_) + " [" + kFineRiga;
    out += dtd(colonne, rientro_).toStdString() + kFineRiga;
    out += "]>";
    out += kFineRiga;
    out += kFineRiga;
    out += '<' + utf8(radice_) + '>';
    const std::string apriRecord = r + '<' + utf8(record_) + '>';
    const std::string chiudiRecord = r + "</" + utf8(record_) + '>';
    // The record number, counted from 1, is used only in error messages.
    qint64 riga = 0;
    for (bool c = sorgente.primo(); c; c = sorgente.prossimo()) {
        ++riga;
        out += kFineRiga;
        out += apriRecord;
        for (size_t i = 0; i < colonne.size(); ++i) {
            out += kFineRiga;
            out += apri[i];
            // Blob text goes on lines of its own: a line break after the opening tag, then a line
            // break and two indents before the closing tag. DocumentoXml::records strips exactly
            // this framing when reading back.
            const bool memo = TestoXml::memo(colonne[i].tipo);
            if (memo) out += kFineRiga;
            if (!TestoXml::scrivi(out, sorgente.valore(int(i)))) {
                errore_ = QStringLiteral("Il valore del campo %1 del record %2 contiene caratteri "
                                         "che XML non può rappresentare")
                              .arg(colonne[i].nome.toUpper())
                              .arg(riga);
                return false;
            }
            if (memo) {
                out += kFineRiga;
                out += r2;
            }
            out += chiudi[i];
        }
        if (dettaglio) {
            dettaglio->param("CHIAVE").setValue(sorgente.valore(chiave));
            // The group element is opened only at the first detail row, so a record whose query
            // finds nothing has no group at all.
            bool primo = true;
            for (dettaglio->execute(); !dettaglio->eof(); dettaglio->next()) {
                if (primo) out += kFineRiga + r2 + '<' + gruppo + '>';
                primo = false;
                out += kFineRiga + r2 + r + '<' + valore + '>';
                if (!TestoXml::scrivi(out, dettaglio->field(0).value())) {
                    errore_ = QStringLiteral("Il valore del campo %1 del record %2 contiene "
                                             "caratteri che XML non può rappresentare")
                                  .arg(dettaglio_->valore.toUpper())
                                  .arg(riga);
                    return false;
                }
                out += "</" + valore + '>';
            }
            dettaglio->close();
            if (!primo) out += kFineRiga + r2 + "</" + gruppo + '>';
        }
        out += kFineRiga;
        out += chiudiRecord;
        // The buffer is handed over only after a complete record. The final part, closing tag
        // included, goes out below.
        if (out.size() >= kBlocco && !consegna()) return false;
    }
    out += kFineRiga;
    out += "</" + utf8(radice_) + '>';
    if (!consegna()) return false;
    // The detail transaction is committed only after the last block has been accepted.
    if (tr) tr->commit();
    return true;
}

}  // namespace qg
