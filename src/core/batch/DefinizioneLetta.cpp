#include "core/batch/DefinizioneLetta.h"

#include <QFile>

#include "core/common/Cp1252.h"
#include "core/storico/DefinizioneQueryFile.h"

namespace qg {

namespace {

QString campo(const QString& riga, int n) { return DefinizioneQueryFile::LeggiCampo(riga, n); }

// A marker that ends the query's row or a definition.
bool altroMarcatore(const QString& riga) {
    static const char* const marcatori[] = {
        "<TESTAFILE>",   "<TESTAPASSO>",         "<TESTATABELLA>",
        "<FINETABELLA>", "<FINEINTERROGAZIONE>", "<TESTAASPETTO>",
        "<FINEASPETTO>", "<FINEPASSO>",          "<FINEQUERY>"};
    for (const char* m : marcatori)
        if (riga.contains(QLatin1String(m))) return true;
    return false;
}

}  // namespace

DefinizioneLetta DefinizioneLetta::leggi(const QStringList& righe) {
    DefinizioneLetta d;
    enum class Sezione { Altro, Query, Interrogazione };
    Sezione sezione = Sezione::Altro;
    bool queryLetta = false;
    // A "<campo=" line of a definition waits for the line of its condition, which is
    // absent when the next line is another field or the end of the definition.
    QString inSospeso;
    bool sospeso = false;
    auto aggiungi = [&](const QString& riga, const QString& condizione) {
        RigaDefinizione r;
        r.Numero = campo(riga, 3).trimmed().toInt();
        r.Nome = campo(riga, 4);
        r.Mostra = campo(riga, 5).trimmed().toInt();
        r.Condizione = condizione;
        d.passi.back().push_back(r);
    };
    for (const QString& riga : righe) {
        if (sospeso) {
            sospeso = false;
            if (!riga.contains(QLatin1String("<campo=")) &&
                !riga.contains(QLatin1String("<FINEINTERROGAZIONE>"))) {
                aggiungi(inSospeso, riga);
                continue;
            }
            aggiungi(inSospeso, QString());
        }
        if (riga.contains(QLatin1String("<TESTAQUERY>"))) {
            sezione = Sezione::Query;
            continue;
        }
        if (riga.contains(QLatin1String("<TESTAINTERROGAZIONE>"))) {
            sezione = Sezione::Interrogazione;
            d.passi.emplace_back();
            continue;
        }
        if (riga.contains(QLatin1String("<FINEFILE>"))) {
            d.completo = true;
            break;
        }
        if (altroMarcatore(riga)) {
            sezione = Sezione::Altro;
            continue;
        }
        if (sezione == Sezione::Query && riga.contains(QLatin1String("<query=")) && !queryLetta) {
            queryLetta = true;
            d.titolo = campo(riga, 2);
            d.tabella = campo(riga, 3);
            d.percorso = campo(riga, 4);
        } else if (sezione == Sezione::Interrogazione && riga.contains(QLatin1String("<campo="))) {
            inSospeso = riga;
            sospeso = true;
        }
    }
    if (sospeso) aggiungi(inSospeso, QString());
    return d;
}

bool DefinizioneLetta::leggiFile(const QString& percorso, DefinizioneLetta& out) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString testo = Cp1252::decode(f.readAll());
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out = leggi(testo.split(u'\n'));
    return true;
}

}  // namespace qg
