/*
 * Runs manut over the maintenance archive of the mode chosen by --archivio. After checking the
 * action and its argument, it opens the database and the archive through PrompterManut, which
 * answers Yes to a fixed set of opening confirmations and passes every other call to the context's
 * prompter. verifica, esegui and annulla go through EsecuzioneManutenzioni and genera through
 * GenerazioneManutenzioni. The XML actions use FileIstruzioni, and importa-xml preselects the
 * file's instructions by the archive's last date.
 */
#include "core/batch/ComandoManut.h"

#include <QDir>
#include <algorithm>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/EsecuzioneManutenzioni.h"
#include "core/maintenance/FileIstruzioni.h"
#include "core/maintenance/GenerazioneManutenzioni.h"
#include "core/maintenance/ImportazioneManutenzioni.h"
#include "fb/Database.h"

namespace qg {

namespace {

// Answers Yes to the opening confirmations, which giving the command stands for, and
// hands everything else to the program's prompter.
class PrompterManut final : public Prompter {
public:
    // Holds a reference only; the wrapped prompter must outlive this object.
    explicit PrompterManut(Prompter& p) : p_(p) {}

    void info(const QString& t) override { p_.info(t); }
    void warning(const QString& t) override { p_.warning(t); }
    void error(const QString& t) override { p_.error(t); }
    Answer question(const QString& t, Buttons b) override {
        // A recognised text returns Yes without reaching the wrapped prompter, whatever buttons
        // are offered.
        if (apertura(t)) return Answer::Yes;
        return p_.question(t, b);
    }
    bool inputText(const QString& c, const QString& l, QString& v) override { return p_.inputText(c, l, v); }
    bool inputTwo(const QString& c, const QString& l, QString& a, QString& b) override {
        return p_.inputTwo(c, l, a, b);
    }
    bool inputDate(const QString& c, const QString& l, QDate& v) override { return p_.inputDate(c, l, v); }
    bool chooseOpenFile(const QString& c, const QString& f, QString& p) override {
        return p_.chooseOpenFile(c, f, p);
    }
    bool chooseSaveFile(const QString& c, const QString& f, QString& p) override {
        return p_.chooseSaveFile(c, f, p);
    }
    bool chooseFolder(const QString& c, QString& p) override { return p_.chooseFolder(c, p); }
    bool chooseTable(const QString& c, const QStringList& t, QString& s) override {
        return p_.chooseTable(c, t, s);
    }

private:
    // Texts match exactly or by a fixed prefix and suffix, e.g. "Eseguire le 3 manutenzioni
    // selezionate?" matches.
    static bool apertura(const QString& t) {
        return t == QLatin1String("Eseguire la manutenzione selezionata?") ||
               (t.startsWith(QLatin1String("Eseguire le ")) &&
                t.endsWith(QLatin1String(" manutenzioni selezionate?"))) ||
               (t.startsWith(QLatin1String("Attenzione: Per la criticità")) &&
                t.contains(QLatin1String("Eseguire l"))) ||
               t == QLatin1String("Confermare l'annullamento della manutenzione corrente?") ||
               t == QLatin1String("Procedere con la generazione automatica delle manutenzioni?") ||
               t == QLatin1String("Sicuro di voler inserire i record selezionati?");
    }

    Prompter& p_;
};

// True only for a positive integer: "4" passes, while "0", "-1" and "x" fail; n is assigned even
// on failure.
bool numero(const QString& s, int& n) {
    bool ok = false;
    n = s.toInt(&ok);
    return ok && n > 0;
}

}  // namespace

int EseguiComandoManut(const OpzioniBatch& o, ContestoBatch& contesto) {
    static const QStringList azioni = {"verifica", "esegui",      "annulla",
                                       "genera",   "esporta-xml", "importa-xml"};
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    const QString archivio = o.valore(QStringLiteral("--archivio"));
    // The value must be exactly one of these strings, so "01" or " 1" is refused.
    if (archivio != QLatin1String("0") && archivio != QLatin1String("1") &&
        archivio != QLatin1String("2"))
        return contesto.usoErrato(QStringLiteral("--archivio vuole 0, 1 o 2"));
    if (o.posizionali.isEmpty() || !azioni.contains(o.posizionali[0]))
        return contesto.usoErrato(QStringLiteral(
            "Indicare verifica, esegui, annulla, genera, esporta-xml oppure importa-xml"));
    const QString azione = o.posizionali[0];
    const bool genera = azione == QLatin1String("genera");
    // genera takes no argument; every other action takes exactly one.
    if (o.posizionali.size() != (genera ? 1 : 2))
        return contesto.usoErrato(genera ? QStringLiteral("genera non vuole argomenti")
                                         : azione + QStringLiteral(" vuole un argomento"));
    if (!genera && o.ha(QStringLiteral("--tabella")))
        return contesto.usoErrato(QStringLiteral("--tabella vale solo con genera"));
    const QString argomento = o.posizionali.value(1);
    QList<int> numeri;
    if (azione == QLatin1String("esegui")) {
        // Each comma-separated entry is trimmed, so "3, 5,7" gives 3, 5 and 7, while "3,,5" fails
        // on the empty entry and the whole command is refused before the database is opened.
        for (const QString& s : argomento.split(u',')) {
            int n = 0;
            if (!numero(s.trimmed(), n))
                return contesto.usoErrato(QStringLiteral("Numero di istruzione non valido: ") + s);
            numeri << n;
        }
    } else if (azione == QLatin1String("verifica") || azione == QLatin1String("annulla")) {
        int n = 0;
        if (!numero(argomento, n))
            return contesto.usoErrato(QStringLiteral("Numero di istruzione non valido: ") + argomento);
        numeri << n;
    }

    // The database is opened only after every usage check has passed.
    fb::Database db;
    const QString percorso = o.valore(QStringLiteral("--db"));
    if (!contesto.apriDatabase(db, percorso)) return Fallimento;
    PrompterManut prompter(contesto.prompter());
    // toInt cannot fail here because --archivio was limited to 0, 1 or 2.
    ArchivioManutenzioni a(db, archivio.toInt());
    if (!a.apri(prompter)) return Fallimento;

    if (azione == QLatin1String("verifica") || azione == QLatin1String("esegui") ||
        azione == QLatin1String("annulla")) {
        EsecuzioneManutenzioni e(a, prompter, contesto.progress(), QDir::currentPath(), percorso);
        // numeri has exactly one element for verifica and annulla.
        if (azione == QLatin1String("verifica")) return e.controlla(numeri[0]) ? Successo : Fallimento;
        if (azione == QLatin1String("annulla")) return e.annulla(numeri[0]) ? Successo : Fallimento;
        const EsecuzioneManutenzioni::Esito esito = e.esegui(numeri);
        // Success needs at least one instruction with all of them executed, e.g. 2 of 3 is
        // Fallimento.
        return esito.totali > 0 && esito.eseguite == esito.totali ? Successo : Fallimento;
    }
    if (genera) {
        GenerazioneManutenzioni g(a, prompter);
        return g.genera(o.ripetute.value(QStringLiteral("--tabella"))) ? Successo : Fallimento;
    }
    if (azione == QLatin1String("esporta-xml")) {
        const QString xml = FileIstruzioni::xml(a.istruzioni(), prompter,
                                                {&db, a.tabella(), a.tabellaConc()});
        // An empty XML text counts as failure, like a failed save.
        if (xml.isEmpty() || !FileIstruzioni::salva(argomento, xml, prompter)) return Fallimento;
        prompter.info(QStringLiteral("Salvataggio completato con successo di: ") + argomento + u'!');
        return Successo;
    }
    // importa-xml
    const auto contenuto = FileIstruzioni::leggi(argomento, prompter, &db);
    if (!contenuto) return Fallimento;
    const std::vector<bool> scelte = ImportazioneManutenzioni::preselezione(*contenuto, a.ultimaData());
    // With nothing preselected the command reports it and succeeds without importing.
    if (std::find(scelte.begin(), scelte.end(), true) == scelte.end()) {
        prompter.info(QStringLiteral("Nessuna istruzione del file è successiva all'ultima già presente"));
        return Successo;
    }
    const std::vector<int> nuove = ImportazioneManutenzioni::importa(a, prompter, *contenuto, scelte);
    // An empty list of new numbers is taken as a failed import.
    if (nuove.empty()) return Fallimento;
    // E.g. three instructions numbered 12, 13 and 14 give "Importate 3 istruzioni (numeri 12-14)".
    prompter.info(QStringLiteral("Importate %1 istruzioni (numeri %2-%3)")
                      .arg(nuove.size())
                      .arg(nuove.front())
                      .arg(nuove.back()));
    return Successo;
}

}  // namespace qg
