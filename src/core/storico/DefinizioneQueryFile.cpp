/*
 * Writes a stored query out as a tagged text file and reads such a file back in as a new stored
 * query. Testo reads the STOQUER row through StoricoAzioni, opens the query's own database through
 * ArchivioQuery when PERCORSO is set, and emits the header, the table description and, for each
 * step of the chain, its STOINT and STOASP rows. Scrivi saves those lines through TextFileWriter.
 * Importa decodes a file from Cp1252 and hands its lines to ImportaTesto. ImportaTesto parses them
 * with TestoDefinizioneQuery, takes a code from nuovoCodiceQuery and writes everything in
 * scriviQuery, trying again when another program takes the same code. Fields inside a tagged line
 * are separated by ";" and read with LeggiCampo.
 */
#include "core/storico/DefinizioneQueryFile.h"

#include <QDateTime>
#include <QFile>
#include <optional>
#include <set>

#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/common/TextFileWriter.h"
#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "core/query/RigaDefinizione.h"
#include "core/query/StoricoQuery.h"
#include "core/storico/CatenaPassi.h"
#include "core/storico/RecordStoquer.h"
#include "core/storico/StoricoAzioni.h"
#include "core/storico/TestoDefinizioneQuery.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

constexpr int kTentativi = 50;  // tries of an import that lost the race for its code

const fb::TransactionOptions kLettura = fb::TransactionOptions::reading();

// The type letter a field of the queried table is described with.
QString codiceTipo(const fb::FieldInfo& f) {
    // CHAR and VARCHAR give "A" plus their character length, e.g. VARCHAR(30) gives "A30". Decimal
    // and floating types give "N", as do integers with a scale. SMALLINT and INTEGER with no scale
    // give "S" and "I". Blobs give "M" for text or "B", plus their length. A BIGINT with no scale,
    // and any unlisted type, give an empty letter.
    const fb::ColumnType& t = f.type;
    switch (TipoCampoDaColonna(t)) {
        case TipoCampo::Char:
        case TipoCampo::Varchar:
            return QStringLiteral("A") + QString::number(f.charLength());
        case TipoCampo::Decimal:
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision:
            return QStringLiteral("N");
        case TipoCampo::SmallInt:
            return t.scale ? QStringLiteral("N") : QStringLiteral("S");
        case TipoCampo::Integer:
            return t.scale ? QStringLiteral("N") : QStringLiteral("I");
        case TipoCampo::BigInt:
            return t.scale ? QStringLiteral("N") : QString();
        case TipoCampo::Date:
            return QStringLiteral("D");
        case TipoCampo::Blob:
            return (t.kind == fb::Kind::TextBlob ? QStringLiteral("M") : QStringLiteral("B")) +
                   QString::number(f.length);
        default:
            return {};
    }
}

QString codice(double c) { return CatenaPassi::testoCodice(c); }

// A field that is empty or not a number reads as 0.
int intero(const QString& s) { return s.trimmed().toInt(); }

// Empty text is bound as NULL, so an empty field in the file is stored as NULL rather than ''.
void legaTesto(fb::Param p, const QString& v) {
    if (v.isEmpty())
        p.setNull();
    else
        p.setString(v.toStdString());
}

// Used inside catch blocks: a rollback that fails itself must not replace the error being handled.
void rollbackSilenzioso(fb::Transaction& tr) noexcept {
    try {
        if (tr.active()) tr.rollback();
    } catch (...) {
    }
}

}  // namespace

DefinizioneQueryFile::DefinizioneQueryFile(fb::Database& ditta, Prompter& prompter,
                                           ArchivioQuery archivio)
    : ditta_(&ditta), prompter_(&prompter), archivio_(std::move(archivio)) {}

// Splits the text after the first "=" at each ";" and answers field n, counted from 1. E.g.
// "<query=12;Titolo;T;>" splits into "12", "Titolo", "T", ">", so n=3 gives "T" and n=4 gives
// empty. A line with no "=" is split from its start, because indexOf gives -1.
QString DefinizioneQueryFile::LeggiCampo(const QString& riga, int n) {
    const int uguale = int(riga.indexOf(QLatin1Char('=')));
    const QStringList parti = riga.mid(uguale + 1).split(QLatin1Char(';'));
    // Field n is followed by its ";": the text after the last one is no field.
    if (n < 1 || n >= parti.size()) return {};
    return parti[n - 1];
}

QStringList DefinizioneQueryFile::Testo(int codiceQuery) {
    StoricoAzioni azioni(*ditta_, *prompter_, archivio_);
    const auto r = azioni.leggi(codiceQuery);
    // An unreadable query or archive answers no lines, which Scrivi takes as failure.
    if (!r) return {};
    std::unique_ptr<fb::Database> altro;
    if (!r->Percorso.isEmpty()) {
        altro = archivio_.apriEsistente(r->Percorso, *prompter_);
        if (!altro) return {};
    }
    // The table and the steps are read in the query's own database when it has a path, and
    // otherwise in the company database.
    fb::Database& db = altro ? *altro : *ditta_;

    QStringList out;
    const QDateTime ora = QDateTime::currentDateTime();
    out << QStringLiteral("Definizione query.")
        << QStringLiteral("File generato il ") + Formats::formatDate(ora.date()) +
               QStringLiteral(" alle ") + Formats::formatTime(ora.time())
        << QString() << QStringLiteral("<TESTAFILE>") << QString()
        << QStringLiteral("<TESTAQUERY>");
    // Field order: code, title, table, path, classification 1, classification 2, export name.
    // ImportaTesto reads the path as field 4, and scriviQuery reads fields 2 to 7 by the same
    // positions.
    out << QStringLiteral("<query=") + QString::number(r->Codice) + ';' + r->Titolo + ';' +
               r->Tabella + ';' + r->Percorso + ';' + r->Classificazione1 + ';' +
               r->Classificazione2 + ';' + r->NomeExport + QStringLiteral(";>");
    out << QString() << QStringLiteral("<TESTAPASSO>") << QString()
        << QStringLiteral("<TESTATABELLA>");

    // The fields of the queried table, as a statement on it describes them.
    std::vector<fb::FieldInfo> campi;
    if (!r->Tabella.isEmpty()) {
        try {
            fb::Transaction tr(db, kLettura);
            tr.start();
            fb::Statement st(db, tr);
            st.setParamCheck(false);
            st.addLine("SELECT * FROM " + SqlText::quoteIdentifier(r->Tabella).toStdString());
            // Only prepare runs: the prepared statement's field list describes the table without
            // fetching any row.
            st.prepare();
            campi = st.fieldInfos();
            tr.commit();
        } catch (const fb::Error&) {
            campi.clear();  // a table that is gone is described without fields
        }
    }
    // The count of fields described above goes in the third field; a table that could not be read
    // gives 0.
    out << QStringLiteral("<tabdb=") + r->Tabella + ';' + r->Percorso + ';' +
               QString::number(campi.size()) + QStringLiteral(";0;0;0;0;0;>");
    for (size_t i = 0; i < campi.size(); ++i)
        out << QStringLiteral("<campo=") + r->Tabella.toLower() + ';' + QString::number(i + 1) +
                   ';' + QString::fromStdString(campi[i].name) + ';' + codiceTipo(campi[i]) +
                   QStringLiteral(";0;0;0;>");
    out << QStringLiteral("<FINETABELLA>") << QString();

    StoricoQuery storico(db);
    int area = kAreaQuery;
    double passo = r->Codice;
    std::set<double> visti;
    // Area and step code are merged into one key, e.g. area 2000 and step 5 give 2e15+5. A chain
    // that points back to a step already written then stops instead of writing forever.
    while (visti.insert(area * 1e12 + passo).second) {
        const auto def = storico.leggiInterrogazione(area, passo);
        // A step with no definition ends the chain before its aspect block is written.
        if (!def) break;
        out << QStringLiteral("<TESTAINTERROGAZIONE>");
        std::optional<double> prossimo;
        for (const RigaDefinizione& d : *def) {
            out << QStringLiteral("<campo=") + QString::number(area) + ';' + codice(passo) + ';' +
                       QString::number(d.Numero) + ';' + d.Nome + ';' + QString::number(d.Mostra) +
                       QStringLiteral(";>")
                << d.Condizione;
            // The next step comes from this step's own "QUERY SUCCESSIVA" row; text that is not a
            // number ends the chain after this step.
            if (d.Mostra == TipoRiga::Catena && d.Nome == kQuerySuccessiva) {
                bool ok = false;
                const double c = d.Condizione.trimmed().toDouble(&ok);
                if (ok) prossimo = c;
            }
        }
        out << QStringLiteral("<FINEINTERROGAZIONE>") << QString()
            << QStringLiteral("<TESTAASPETTO>");
        for (const RigaAspetto& a : storico.leggiAspetto(area, passo))
            out << QStringLiteral("<campo=") + QString::number(area) + ';' + codice(passo) + ';' +
                       QString::number(a.NCampo) + ';' + a.NomeCampo + ';' +
                       QString::number(a.Dim) + ';' + QString::number(a.Vis) + ';' +
                       QString::number(a.Pos) + ';' + QString::number(a.Raggruppa) +
                       QStringLiteral(";>");
        out << QStringLiteral("<FINEASPETTO>") << QString();
        if (!prossimo) break;
        area = kAreaPassiSuccessivi;
        passo = *prossimo;
    }
    out << QStringLiteral("<FINEPASSO>") << QString() << QStringLiteral("<FINEQUERY>") << QString()
        << QStringLiteral("<FINEFILE>");
    return out;
}

bool DefinizioneQueryFile::Scrivi(int codiceQuery, const QString& percorso) {
    QStringList righe;
    // Database errors while reading are shown here and answer false; nothing is written to the
    // file then.
    try {
        righe = Testo(codiceQuery);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante la lettura della query:\n") +
                         QString::fromStdString(e.text()));
        return false;
    }
    if (righe.isEmpty()) return false;
    TextFileWriter w;
    if (!w.open(percorso)) {
        prompter_->warning(QStringLiteral("Errore in creazione file \"") + percorso +
                           QStringLiteral("\"!"));
        return false;
    }
    for (const QString& r : righe) w.writeLine(r);
    // The close result is checked as well as the open, and both failures give the same warning.
    if (!w.close()) {
        prompter_->warning(QStringLiteral("Errore in creazione file \"") + percorso +
                           QStringLiteral("\"!"));
        return false;
    }
    return true;
}

std::optional<int> DefinizioneQueryFile::Importa(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        prompter_->warning(QStringLiteral("Impossibile aprire file \"") + percorso +
                           QStringLiteral("\"!"));
        return std::nullopt;
    }
    QString testo = Cp1252::decode(f.readAll());
    // Windows line ends become "\n", and the empty last piece left by a final newline is dropped
    // before parsing.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList righe = testo.split(QLatin1Char('\n'));
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    return ImportaTesto(righe);
}

std::optional<int> DefinizioneQueryFile::ImportaTesto(const QStringList& righe) {
    // First pass: the path of the query's database, on the line after "<TESTAQUERY>".
    QString percorso;
    // The path is found before the full parse because it decides which database receives the steps
    // and where the new code must be free.
    for (int i = 0; i + 1 < righe.size(); ++i)
        if (righe[i].contains(QLatin1String("<TESTAQUERY>"))) {
            percorso = LeggiCampo(righe[i + 1], 4);
            break;
        }
    std::unique_ptr<fb::Database> altro;
    if (!percorso.isEmpty()) {
        // A path whose file is not found gets a warning, and the steps then go to the company
        // database; a failed open does the same after apri's own message.
        if (archivio_.esiste(percorso))
            altro = archivio_.apri(percorso, *prompter_);
        else
            prompter_->warning(MessaggioArchivioNonTrovato(percorso));
    }
    fb::Database& dbPassi = altro ? *altro : *ditta_;

    const TestoDefinizioneQuery testo = TestoDefinizioneQuery::leggi(righe);

    // Several programs loading at once on a server compute the same new code (or the
    // same step code); the one that loses the race rolls back and tries again with a
    // code past the one it tried, as "Nuovo" does.
    std::optional<int> nuovoCodice;
    // Lower bound for the next try's code, raised past each code that clashed.
    int minimo = 0;
    for (int tentativo = 0;; ++tentativo) {
        // The query's row is written without waiting: a code another program holds
        // fails at once, and the next try goes past it.
        std::unique_ptr<fb::Transaction> senzaAttesa;
        fb::Transaction trPassi(dbPassi);
        nuovoCodice.reset();
        try {
            senzaAttesa = CreaTransazioneNoWait(*ditta_);
            fb::Transaction& trDitta = *senzaAttesa;
            trPassi.start();
            // A file with no query line writes nothing, commits two empty transactions, and
            // answers no code after the completeness message.
            if (!testo.rigaQuery.isEmpty()) {
                // E.g. a clash on 42 makes the next try use at least 43, even if the maximum still
                // reads 41 because the other program's row is not committed.
                nuovoCodice = std::max(nuovoCodiceQuery(trDitta, altro.get()), minimo);
                scriviQuery(trDitta, trPassi, dbPassi, testo, *nuovoCodice);
            }
            trPassi.commit();
            trDitta.commit();
            break;
        } catch (const fb::Error& e) {
            rollbackSilenzioso(trPassi);
            if (senzaAttesa) rollbackSilenzioso(*senzaAttesa);
            // Only a clash on a code, as CodiceConteso judges it, is tried again, up to kTentativi
            // tries; any other error is shown and answers nothing.
            if (StoricoAzioni::CodiceConteso(e) && tentativo + 1 < kTentativi) {
                if (nuovoCodice) minimo = *nuovoCodice + 1;
                continue;
            }
            prompter_->error(
                QStringLiteral("Errore interno durante l'importazione della query:\n") +
                QString::fromStdString(e.text()));
            return std::nullopt;
        }
    }
    // Shown after every load that got this far; testo.completo comes from the parser.
    prompter_->warning(testo.completo ? QStringLiteral("Importazione completa.")
                                      : QStringLiteral("File di importazione query non completo."));
    return nuovoCodice;
}

// Takes the largest of MassimoCodice on the company database, MAX(CODICE) of STOQUER read on
// trDitta, and MassimoCodice on the other database, plus 1; e.g. 40, 41 and 45 give 46.
int DefinizioneQueryFile::nuovoCodiceQuery(fb::Transaction& trDitta, fb::Database* altro) {
    // The new code is free in the query's other database as well, so that its steps
    // are written under it from the start.
    int codiceQuery = StoricoAzioni::MassimoCodice(*ditta_);
    {
        fb::Statement st(*ditta_, trDitta);
        st.addLine("SELECT COALESCE(MAX(CODICE),0) FROM STOQUER");
        st.execute();
        codiceQuery = std::max(codiceQuery, int(st.field(0).asInt64()));
    }
    if (altro) {
        // A second database that cannot be read is left out of the maximum rather than stopping
        // the import.
        try {
            codiceQuery = std::max(codiceQuery, StoricoAzioni::MassimoCodice(*altro));
        } catch (const fb::Error&) {
        }
    }
    return codiceQuery + 1;
}

// Writes the STOQUER row on trDitta, then each parsed step's STOINT and STOASP rows on trPassi.
// The first step is keyed by the query code itself. When a "QUERY SUCCESSIVA" row is met,
// nuovoCodicePasso gives the next step's code, and that row's Condizione is rewritten to it.
void DefinizioneQueryFile::scriviQuery(fb::Transaction& trDitta, fb::Transaction& trPassi,
                                       fb::Database& dbPassi, const TestoDefinizioneQuery& testo,
                                       int codice) {
    const QString& q = testo.rigaQuery;
    fb::Statement insQuery(*ditta_, trDitta);
    insQuery.addLine(
        "INSERT INTO STOQUER(CODICE,TITOLO,TABELLA,PERCORSO,CLASSIFICAZIONE1,CLASSIFICAZIONE2,"
        "NOMEEXPORT)");
    insQuery.addLine("VALUES(:CODICE,:TITOLO,:TABELLA,:PERCORSO,:CLASS1,:CLASS2,:NOMEEXPORT)");
    insQuery.param("CODICE").setInt(codice);
    // Field 1 of the query line, the old code, is ignored: the row takes the code chosen for this
    // try.
    legaTesto(insQuery.param("TITOLO"), LeggiCampo(q, 2));
    legaTesto(insQuery.param("TABELLA"), LeggiCampo(q, 3));
    legaTesto(insQuery.param("PERCORSO"), LeggiCampo(q, 4));
    legaTesto(insQuery.param("CLASS1"), LeggiCampo(q, 5));
    legaTesto(insQuery.param("CLASS2"), LeggiCampo(q, 6));
    legaTesto(insQuery.param("NOMEEXPORT"), LeggiCampo(q, 7));
    insQuery.execute();

    CatenaPassi passi(trPassi);
    fb::Statement insInt(dbPassi, trPassi);
    insInt.addLine("INSERT INTO \"STOINT\" (Codice1, Codice2, Numero, Nome, Mostra, Condizione)");
    insInt.addLine("VALUES (:AREA, :CODICE, :NUMERO, :NOME, :MOSTRA, :CONDIZIONE)");
    fb::Statement insAsp(dbPassi, trPassi);
    insAsp.addLine(
        "INSERT INTO \"STOASP\" (Codice1, Codice2, NCampo, NomeCampo, Dim, Vis, Pos, Raggruppa)");
    insAsp.addLine("VALUES (:AREA, :CODICE, :NCAMPO, :NOMECAMPO, :DIM, :VIS, :POS, :RAGGRUPPA)");

    double passo = codice;
    std::optional<double> precedente;
    for (const TestoDefinizioneQuery::Passo& p : testo.passi) {
        std::optional<double> successivo;
        for (const TestoDefinizioneQuery::Campo& c : p.definizione) {
            const QString nome = LeggiCampo(c.riga, 4);
            const int mostra = intero(LeggiCampo(c.riga, 5));
            QString condizione = c.condizione;
            // The code is taken while writing the row, so the later step's rows can use it as
            // their key.
            if (TestoDefinizioneQuery::querySuccessiva(c.riga)) {
                successivo = passi.nuovoCodicePasso();
                condizione = CatenaPassi::testoCodice(*successivo);
            } else if (mostra == TipoRiga::Catena && nome == kQueryPrecedente && precedente) {
                condizione = CatenaPassi::testoCodice(*precedente);
            }
            // The area is taken from field 1 of the file's row, not from the step's position in
            // the chain.
            insInt.param("AREA").setInt(intero(LeggiCampo(c.riga, 1)));
            insInt.param("CODICE").setDouble(passo);
            insInt.param("NUMERO").setInt(intero(LeggiCampo(c.riga, 3)));
            legaTesto(insInt.param("NOME"), nome);
            insInt.param("MOSTRA").setInt(mostra);
            legaTesto(insInt.param("CONDIZIONE"), condizione);
            insInt.execute();
        }
        for (const QString& riga : p.aspetto) {
            insAsp.param("AREA").setInt(intero(LeggiCampo(riga, 1)));
            insAsp.param("CODICE").setDouble(passo);
            insAsp.param("NCAMPO").setInt(intero(LeggiCampo(riga, 3)));
            legaTesto(insAsp.param("NOMECAMPO"), LeggiCampo(riga, 4));
            insAsp.param("DIM").setInt(intero(LeggiCampo(riga, 5)));
            insAsp.param("VIS").setInt(intero(LeggiCampo(riga, 6)));
            insAsp.param("POS").setInt(intero(LeggiCampo(riga, 7)));
            insAsp.param("RAGGRUPPA").setInt(intero(LeggiCampo(riga, 8)));
            insAsp.execute();
        }
        // The reader starts a step only after a "QUERY SUCCESSIVA" row.
        if (!successivo) break;
        precedente = passo;
        passo = *successivo;
    }
}

}  // namespace qg
