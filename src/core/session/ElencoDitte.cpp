/*
 * Supplies the company list and the company pointer file. The list comes from the comma-separated
 * DitteValide key when it has entries, otherwise from the Paradox table NomiDit.db. The same
 * table, in Descrizione order, drives the cycling to the next company. ditta.cfg is rewritten
 * through a replacement file that is confirmed only after a successful write.
 */
#include "core/session/ElencoDitte.h"

#include <QFile>

#include "core/common/Cp1252.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/common/SostituzioneFile.h"
#include "core/session/TTabForm.h"
#include "paradox/ParadoxTable.h"

namespace qg::ElencoDitte {

namespace {
// DirectoryBin is joined to "NomiDit" with no separator added, so the stored value must end with
// one.
std::string cartellaNomiDit(const TTabForm& s) {
    return s.percorsoLocale(s.DirectoryBin + QStringLiteral("NomiDit")).toStdString();
}
}  // namespace

// For example, "A,B," gives A and B, "A,,B" keeps the empty middle item, and "," gives a single
// empty item.
QStringList divideDitteValide(const QString& valore) {
    QStringList out;
    if (valore.isEmpty()) return out;
    QStringList parti = valore.split(QLatin1Char(','));
    const QString ultima = parti.takeLast();
    out = parti;
    if (!ultima.isEmpty()) out << ultima;
    return out;
}

QStringList ditteValide() {
    const QString cartella = Paths::settingsFolder();
    // The settings file name is matched without regard to case; a missing file means no list.
    QString file = Paths::findFileCaseInsensitive(cartella, QStringLiteral("quadrel.ini"));
    if (file.isEmpty()) return {};
    IniFile ini(file);
    return divideDitteValide(
        ini.readString(QStringLiteral("STATUS MACCHINA"), QStringLiteral("DitteValide"), {}));
}

void leggiNomiDit(const TTabForm& sessione, QStringList& letti) {
    px::ParadoxTable t;
    t.open(cartellaNomiDit(sessione), "NomiDit.db");
    t.setOrder({"Descrizione"});
    for (t.first(); !t.eof(); t.next()) letti << QString::fromStdString(t.fieldAsString("Descrizione"));
    t.close();
}

QStringList elenco(const TTabForm& sessione, Prompter& prompter) {
    // A non-empty DitteValide always wins, and NomiDit.db is read only when it is empty. On a
    // table failure, the rows read before the exception stay in the list.
    QStringList lista = ditteValide();
    if (!lista.isEmpty()) return lista;
    try {
        leggiNomiDit(sessione, lista);
    } catch (const std::exception&) {
        prompter.warning(QStringLiteral("Attenzione: Errore durante l'apertura della tabella NOMIDIT.DB"));
    }
    return lista;
}

std::optional<QString> dittaSuccessiva(const TTabForm& sessione, const QString& attuale) {
    try {
        px::ParadoxTable t;
        t.open(cartellaNomiDit(sessione), "NomiDit.db");
        if (!t.findKey("Descrizione", attuale.toStdString())) return std::nullopt;
        // Stepping past the last row wraps to the first. A table that is still at eof after
        // first() gives nothing.
        t.next();
        if (t.eof()) t.first();
        if (t.eof()) return std::nullopt;
        return QString::fromStdString(t.fieldAsString("Descrizione"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool scriviDittaCfg(const TTabForm& sessione, const QString& ditta) {
    SostituzioneFile f(sessione.percorsoLocale(sessione.DirectoryDitta + QStringLiteral("\\") +
                                               QStringLiteral("ditta.cfg")));
    // The writes short-circuit, so the file is confirmed only after it was created and the name,
    // encoded as CP1252 and followed by CRLF, was written.
    return f.crea() && f.scrivi(Cp1252::encode(ditta) + "\r\n") && f.conferma();
}

}  // namespace qg::ElencoDitte
