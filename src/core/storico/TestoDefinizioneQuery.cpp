/*
 * Splits a definition file's lines in one pass that keeps three pieces of state. One is the
 * current section, set by marcatore at each marker line. Another is a "<campo=" definition line
 * held back until the next line shows whether that line is its condition. The last is a flag that
 * the current step holds a chain row. A step is appended to passi when the query row is found and
 * at each "<FINEASPETTO>" that closes a step with a chain row. At the end, an empty trailing step
 * is dropped.
 */
#include "core/storico/TestoDefinizioneQuery.h"

#include <optional>

#include "core/query/RigaDefinizione.h"
#include "core/storico/DefinizioneQueryFile.h"

namespace qg {

namespace {

// Commenti is the state before any marker. leggi tests only Query, Interrogazione, Aspetto,
// FineAspetto and FineFile; the other values just record that another section began.
enum class Sezione {
    Commenti,
    File,
    Query,
    Passo,
    Tabella,
    FineTabella,
    Interrogazione,
    Aspetto,
    FineAspetto,
    FinePasso,
    FineQuery,
    FineFile
};

// The section a marker line opens, if the line holds one.
std::optional<Sezione> marcatore(const QString& riga) {
    // A marker counts anywhere in the line, and the first entry in this order that matches wins.
    // "<FINEINTERROGAZIONE>" is not in the table, so that line does not change the section.
    static const std::pair<const char*, Sezione> marcatori[] = {
        {"<TESTAFILE>", Sezione::File},          {"<TESTAQUERY>", Sezione::Query},
        {"<TESTAPASSO>", Sezione::Passo},        {"<TESTATABELLA>", Sezione::Tabella},
        {"<FINETABELLA>", Sezione::FineTabella}, {"<TESTAINTERROGAZIONE>", Sezione::Interrogazione},
        {"<TESTAASPETTO>", Sezione::Aspetto},    {"<FINEASPETTO>", Sezione::FineAspetto},
        {"<FINEPASSO>", Sezione::FinePasso},     {"<FINEQUERY>", Sezione::FineQuery},
        {"<FINEFILE>", Sezione::FineFile},
    };
    for (const auto& [testo, s] : marcatori)
        if (riga.contains(QLatin1String(testo))) return s;
    return std::nullopt;
}

}  // namespace

bool TestoDefinizioneQuery::querySuccessiva(const QString& rigaCampo) {
    // Both tests must hold: field 5, trimmed and read as a number, must equal TipoRiga::Catena,
    // and field 4 must equal kQuerySuccessiva.
    return DefinizioneQueryFile::LeggiCampo(rigaCampo, 5).trimmed().toInt() == TipoRiga::Catena &&
           DefinizioneQueryFile::LeggiCampo(rigaCampo, 4) == kQuerySuccessiva;
}

TestoDefinizioneQuery TestoDefinizioneQuery::leggi(const QStringList& righe) {
    TestoDefinizioneQuery t;
    Sezione sezione = Sezione::Commenti;
    bool prossimo = false;  // a "QUERY SUCCESSIVA" row was read in this step
    QString inSospeso;      // a "<campo=" line of a definition waiting for its condition
    bool sospeso = false;
    // passi is never empty when aggiungi runs. The pending line is only set in a branch that needs
    // a step, and that step is created with the query row.
    auto aggiungi = [&](const QString& riga, const QString& condizione) {
        t.passi.back().definizione.push_back({riga, condizione});
        if (querySuccessiva(riga)) prossimo = true;
    };
    for (const QString& riga : righe) {
        // The held line is settled by the very next line. A plain line becomes its condition and
        // is consumed. A new field or "<FINEINTERROGAZIONE>" gives it an empty condition and is
        // then handled as usual.
        if (sospeso) {
            sospeso = false;
            if (!riga.contains(QLatin1String("<campo=")) &&
                !riga.contains(QLatin1String("<FINEINTERROGAZIONE>"))) {
                aggiungi(inSospeso, riga);
                continue;
            }
            aggiungi(inSospeso, QString());
        }
        if (const auto m = marcatore(riga)) {
            sezione = *m;
            // A new step starts only when the step just closed held a "QUERY SUCCESSIVA" row. The
            // flag is cleared, so the next step needs a chain row of its own.
            if (sezione == Sezione::FineAspetto && prossimo) {
                t.passi.emplace_back();
                prossimo = false;
            }
            continue;
        }
        // Lines with neither tag, such as comments and blanks, are ignored in every section.
        if (!riga.contains(QLatin1String("<campo=")) && !riga.contains(QLatin1String("<query=")))
            continue;
        // Only the first "<query=" line of the query section is taken. Later ones fall into the
        // branches below and are ignored unless the section is Interrogazione or Aspetto.
        if (sezione == Sezione::Query && riga.contains(QLatin1String("<query=")) &&
            t.rigaQuery.isEmpty()) {
            t.rigaQuery = riga;
            t.passi.emplace_back();
        } else if (t.passi.empty()) {
            continue;  // no step before the query's row
        } else if (sezione == Sezione::Interrogazione) {
            inSospeso = riga;
            sospeso = true;
        } else if (sezione == Sezione::Aspetto) {
            // Look rows are kept as whole lines, with no condition.
            t.passi.back().aspetto << riga;
        }
    }
    // A definition line that is the file's last line is stored with an empty condition.
    if (sospeso) aggiungi(inSospeso, QString());
    // A step announced at the end but never written is no step.
    if (!t.passi.empty() && t.passi.back().definizione.empty() &&
        t.passi.back().aspetto.isEmpty() && t.passi.size() > 1)
        t.passi.pop_back();
    // Only the last marker counts. A file whose last marker is "<FINEQUERY>" is not complete, even
    // when all its steps were read.
    t.completo = sezione == Sezione::FineFile;
    return t;
}

}  // namespace qg
