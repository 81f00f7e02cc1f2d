/*
 * Builds a DefinizioneLetta from the lines of a saved query definition. TestoDefinizioneQuery
 * splits the lines into the query row and the steps, and each field is then read by its position
 * in those rows.
 */
#include "core/batch/DefinizioneLetta.h"

#include <QFile>

#include "core/common/Cp1252.h"
#include "core/storico/DefinizioneQueryFile.h"
#include "core/storico/TestoDefinizioneQuery.h"

namespace qg {

DefinizioneLetta DefinizioneLetta::leggi(const QStringList& righe) {
    // The history's loader reads the same lines: one rule says where each step begins.
    const TestoDefinizioneQuery t = TestoDefinizioneQuery::leggi(righe);
    DefinizioneLetta d;
    d.completo = t.completo;
    // Without a query row the result has no title and no steps, which
    // EsecuzioneDefinizione::esegui rejects as incomplete.
    if (t.rigaQuery.isEmpty()) return d;
    d.titolo = DefinizioneQueryFile::LeggiCampo(t.rigaQuery, 2);
    d.tabella = DefinizioneQueryFile::LeggiCampo(t.rigaQuery, 3);
    d.percorso = DefinizioneQueryFile::LeggiCampo(t.rigaQuery, 4);
    for (const TestoDefinizioneQuery::Passo& p : t.passi) {
        Definizione passo;
        for (const TestoDefinizioneQuery::Campo& c : p.definizione) {
            RigaDefinizione r;
            // Number and visibility are trimmed before conversion; text that is not a number gives
            // 0.
            r.Numero = DefinizioneQueryFile::LeggiCampo(c.riga, 3).trimmed().toInt();
            r.Nome = DefinizioneQueryFile::LeggiCampo(c.riga, 4);
            r.Mostra = DefinizioneQueryFile::LeggiCampo(c.riga, 5).trimmed().toInt();
            r.Condizione = c.condizione;
            passo.push_back(r);
        }
        d.passi.push_back(std::move(passo));
    }
    return d;
}

bool DefinizioneLetta::leggiFile(const QString& percorso, DefinizioneLetta& out) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString testo = Cp1252::decode(f.readAll());
    // CR LF becomes LF so both line endings split the same way; a lone CR stays in the text.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out = leggi(testo.split(u'\n'));
    return true;
}

}  // namespace qg
