/*
 * Reads an import script, whose first line must be the command kPrimaRiga. Each later line carries
 * one keyword of paroleChiave, and its value sets a field of TParametriScript once the keyword and
 * one trailing ";" are removed. Lines without a keyword, and keywords not at the start of their
 * line, are collected for riepilogo, which turns the parameters into the lines of a summary.
 * percorsoScript gives the script's path from the data file's path.
 */
#include "core/impexp/TParametriScript.h"

#include <QFileInfo>

#include "core/common/Formats.h"
#include "core/impexp/LettoreRighe.h"

namespace qg::ScriptImportazione {

namespace {

// The order is that of paroleChiave, because leggi casts a keyword's index to this enumeration.
enum Parola {
    TabellaDestinazione,
    EliminaRecord,
    ValoreRiferimento,
    CampoRiferimento,
    ControlloDuplicati,
    EsclusioniAggiorna,
    Aggiungi,
    Aggiorna,
    AumentoPercentuale,
    AssegnaValore,
    CampoAutoIncrementato,
    AggiornaPers,
    CodiceFornitore,
    TagCR,
};

// The field before the first ";" (the whole value when there is none) and what
// follows "field;" once removed.
std::pair<QString, QString> campoEResto(const QString& valore) {
    const qsizetype p = valore.indexOf(u';');
    if (p < 0) return {valore, QString()};
    const QString campo = valore.left(p);
    QString resto = valore;
    // campo is the text before the first ";", so this removes that prefix: "PREZZO;5,5" gives
    // "PREZZO" and "5,5".
    const qsizetype q = resto.indexOf(campo + u';');
    if (q >= 0) resto.remove(q, campo.size() + 1);
    return {campo, resto};
}

QString siNo(bool v) { return v ? QStringLiteral("SI") : QStringLiteral("NO"); }

}  // namespace

const QStringList& paroleChiave() {
    // leggi takes the first keyword of this list that appears anywhere in a line. So a keyword
    // that contains another must come before it: ELIMINARECORDCAMPORIFERIMENTO= and
    // VALORECAMPORIFERIMENTO= precede CAMPORIFERIMENTO=.
    static const QStringList parole = {
        "TABELLADESTINAZIONE=",   "ELIMINARECORDCAMPORIFERIMENTO=", "VALORECAMPORIFERIMENTO=",
        "CAMPORIFERIMENTO=",      "CONTROLLODUPLICATI=",            "ESCLUSIONIAGGIORNA=",
        "AGGIUNGI=",              "AGGIORNA=",                      "AUMENTOPERCENTUALE=",
        "ASSEGNAVALORE=",         "CAMPOAUTOINCREMENTATO=",         "AGGIORNAPERS=",
        "CODICEFORNITORE=",       "IMPORTMEMOESTESICONTAGCR=",
    };
    return parole;
}

QString percorsoScript(const QString& fileDati) {
    const QFileInfo f(fileDati);
    const QString nome = f.fileName();
    const qsizetype punto = nome.lastIndexOf(u'.');
    const QString base = punto < 0 ? nome : nome.left(punto);
    // The folder is kept as written in fileDati, and only the extension changes.
    // "dati/listino.csv" gives "dati/listino.txt", and a name without a dot just gains ".txt".
    const QString cartella = fileDati.left(fileDati.size() - nome.size());
    return cartella + base + QStringLiteral(".txt");
}

QStringList elencoCampi(const QString& valore) {
    // A comma list: items end at "," or at a blank; a double-quoted item may hold
    // either (a doubled quote stands for one).
    const QString s = QString(valore).replace(u';', u',');
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Blanks are the characters 1 to 32.
    auto spazio = [&](qsizetype k) { return k < n && s[k] > u'\0' && s[k] <= u' '; };
    while (spazio(i)) ++i;
    while (i < n) {
        QString voce;
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        voce += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                voce += s[i++];
            }
        } else {
            const qsizetype da = i;
            while (i < n && s[i] > u' ' && s[i] != u',') ++i;
            voce = s.mid(da, i - da);
        }
        // An empty item is kept, so "A,,B" gives A, an empty item and B. A comma at the end adds
        // nothing, and a quoted item without its closing quote runs to the end. For example, A, "B
        // C";D gives A, B C and D.
        out << voce;
        while (spazio(i)) ++i;
        if (i < n && s[i] == u',') {
            do {
                ++i;
            } while (spazio(i));
        }
    }
    return out;
}

double percentuale(const QString& testo) {
    QString t = testo;
    const qsizetype punto = t.indexOf(u'.');
    if (punto >= 0) t[punto] = Formats::kDecimalSeparator;
    const qsizetype virgola = t.indexOf(u',');
    if (virgola >= 0) t[virgola] = Formats::kDecimalSeparator;
    // Either "." or "," is read as the decimal mark, so "5.5" and "5,5" both give 5.5. A text that
    // does not parse gives 0.
    return Formats::parseNumber(t).value_or(0.0);
}

ScriptLetto leggi(const QStringList& righe, int primaRiga) {
    ScriptLetto letto;
    TParametriScript& p = letto.parametri;
    const QStringList& parole = paroleChiave();
    for (int r = 0; r < righe.size(); ++r) {
        const QString& riga = righe[r];
        const QString numero = QStringLiteral("Riga %1: ").arg(primaRiga + r);
        int k = 0;
        qsizetype pos = -1;
        for (; k < parole.size(); ++k)
            if ((pos = riga.indexOf(parole[k])) >= 0) break;
        if (k == parole.size()) {
            if (!riga.trimmed().isEmpty()) letto.senzaParolaChiave << numero + riga;
            continue;
        }
        // A keyword not at the start of its line is still applied, and the text before it stays in
        // the value.
        if (pos > 0) letto.parolaNonInizioRiga << numero + riga;
        QString valore = riga;
        valore.remove(pos, parole[k].size());
        if (valore.endsWith(u';')) valore.chop(1);
        switch (Parola(k)) {
            case TabellaDestinazione:
                p.TabellaDestinazione = valore;
                break;
            case EliminaRecord:
                // EliminaRecord and ControlloDuplicati need exactly "SI". Aggiungi and Aggiorna
                // stay true unless the value is exactly "NO".
                p.EliminaRecord = valore == QLatin1String("SI");
                break;
            case ValoreRiferimento:
                p.ValoreRiferimento = valore;
                break;
            case CampoRiferimento:
                p.CampoRiferimento = valore;
                break;
            case ControlloDuplicati:
                p.ControlloDuplicati = valore == QLatin1String("SI");
                break;
            case EsclusioniAggiorna:
                p.EsclusioniAggiorna = elencoCampi(valore);
                break;
            case Aggiungi:
                p.Aggiungi = valore != QLatin1String("NO");
                break;
            case Aggiorna:
                p.Aggiorna = valore != QLatin1String("NO");
                break;
            case AumentoPercentuale: {
                // These lists grow by one entry for each line, while a repeated scalar keyword
                // keeps its last value.
                const auto [campo, resto] = campoEResto(valore);
                p.AumentiPercentuali.push_back({campo, percentuale(resto)});
                break;
            }
            case AssegnaValore: {
                auto [campo, resto] = campoEResto(valore);
                // One quote is removed at each end, each on its own: "PREZZO;'10'" gives PREZZO
                // and 10.
                if (resto.endsWith(u'\'')) resto.chop(1);
                if (resto.startsWith(u'\'')) resto.remove(0, 1);
                p.AssegnaValori.push_back({campo, resto});
                break;
            }
            case CampoAutoIncrementato: {
                const auto [campo, resto] = campoEResto(valore);
                p.CampoAutoIncrementato = campo;
                // The text after the field is kept whole as the generator's name, including any
                // further ";" inside it.
                p.NomeGeneratore = resto;
                break;
            }
            case AggiornaPers:
                p.CampiAggiornaPers = elencoCampi(valore);
                break;
            case CodiceFornitore:
                // Fixes the reference field to CODICEFORNITORE and sets its value, overwriting
                // what earlier lines set.
                p.CampoRiferimento = QStringLiteral("CODICEFORNITORE");
                p.ValoreRiferimento = valore;
                break;
            case TagCR:
                p.TagCR = valore;
                break;
        }
    }
    return letto;
}

ScriptLetto carica(const QString& percorso, QString& errore) {
    errore.clear();
    LettoreRighe file;
    // A missing path, a folder, or a file that cannot be opened all give the same message and an
    // empty result.
    if (!QFileInfo(percorso).isFile() || !file.apri(percorso)) {
        errore = QStringLiteral("File di script ") + virgolette(percorso) +
                 QStringLiteral(" non trovato");
        return {};
    }
    QString riga;
    // The first line must equal the command exactly, and an empty file fails here too.
    if (!file.leggi(riga) || riga != kPrimaRiga) {
        errore = QStringLiteral("File di script ") + virgolette(percorso) +
                 QStringLiteral(" non valido:\rLa prima riga deve essere il comando ") +
                 virgolette(kPrimaRiga);
        return {};
    }
    QStringList righe;
    while (file.leggi(riga)) righe << riga;
    return leggi(righe, 2);
}

QStringList riepilogo(const ScriptLetto& script) {
    const TParametriScript& p = script.parametri;
    QStringList r;
    r << QStringLiteral("Tabella di destinazione = ") +
             (p.TabellaDestinazione.isEmpty() ? QStringLiteral("MANCANTE") : p.TabellaDestinazione);
    r << QStringLiteral("Elimina dati campo di riferimento = ") + siNo(p.EliminaRecord);
    // The reference field and value are shown only when records are to be deleted.
    if (p.EliminaRecord) {
        r << QStringLiteral("Campo di riferimento = ") + p.CampoRiferimento;
        r << QStringLiteral("Valore di riferimento = ") + p.ValoreRiferimento;
    }
    r << QStringLiteral("Controllo duplicati = ") + siNo(p.ControlloDuplicati);
    r << QStringLiteral("Aggiungi record = ") + siNo(p.Aggiungi);
    r << QStringLiteral("Aggiorna record = ") + siNo(p.Aggiorna);
    if (!p.CampoAutoIncrementato.isEmpty())
        r << QStringLiteral("Campo autoincrementato = ") + p.CampoAutoIncrementato +
                 QStringLiteral(" (generatore: ") + p.NomeGeneratore + u')';
    auto gruppo = [&r](const QString& titolo, const QStringList& righe) {
        // An empty group is left out. A group that is shown is set off by a blank line before its
        // title.
        if (righe.isEmpty()) return;
        r << QString() << titolo;
        r += righe;
    };
    QStringList aumenti, costanti, pers, esclusi;
    for (const auto& a : p.AumentiPercentuali)
        aumenti << a.Campo + QStringLiteral(" = ") + Formats::formatNumber(a.Percentuale, 2);
    for (const auto& c : p.AssegnaValori) costanti << c.Campo + QStringLiteral(" = ") + c.Valore;
    for (const auto& c : p.CampiAggiornaPers) pers << QStringLiteral(". ") + c;
    for (const auto& c : p.EsclusioniAggiorna) esclusi << QStringLiteral(". ") + c;
    gruppo(QStringLiteral("- AUMENTI PERCENTUALI:"), aumenti);
    gruppo(QStringLiteral("- ASSEGNAZIONI COSTANTI:"), costanti);
    gruppo(QStringLiteral("- CAMPI PERS. PER IL CONTROLLO AGGIORNAMENTO:"), pers);
    gruppo(QStringLiteral("- CAMPI ESCLUSI DALL'AGGIORNAMENTO:"), esclusi);
    if (!p.TagCR.isEmpty())
        r << QStringLiteral("Import memo estesi con tag CR = ") + virgolette(p.TagCR);
    gruppo(QStringLiteral("- RIGHE SENZA PAROLA CHIAVE (IGNORATE):"), script.senzaParolaChiave);
    gruppo(QStringLiteral("- PAROLE CHIAVE NON A INIZIO RIGA:"), script.parolaNonInizioRiga);
    return r;
}

}  // namespace qg::ScriptImportazione
