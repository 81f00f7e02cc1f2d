/*
 * Runs the print options dialog for a query result and, on OK, prints through the printer object
 * of the StatoStampaQuery; the five-argument overload is the same call without a hook. The font,
 * page numbering and extended-memo choices are written to the state even after Cancel. Title and
 * notes are stored only on OK.
 */
#include "ui/report/StampaRisultato.h"

#include <QDate>
#include <QLineEdit>
#include <algorithm>

#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "report/ImpostazioniStampaQuery.h"
#include "report/StampaQuery.h"
#include "report/StatoStampaQuery.h"
#include "ui/report/TTitStForm.h"

namespace qg {

bool StampaRisultato(QWidget* parent, Prompter& prompter, SorgenteStampa& sorgente,
                     const RichiestaStampaRisultato& richiesta, StatoStampaQuery& stato) {
    return StampaRisultato(parent, prompter, sorgente, richiesta, stato, {});
}

bool StampaRisultato(QWidget* parent, Prompter& prompter, SorgenteStampa& sorgente,
                     const RichiestaStampaRisultato& richiesta, StatoStampaQuery& stato,
                     const std::function<void(TTitStForm&)>& primaDiMostrare) {
    OpzioniStampaQuery base;
    base.cartellaBin = richiesta.dirBin;
    base.cartellaLavoro = richiesta.dirLavoro;
    base.vistaRecord = richiesta.vistaRecord;
    // Out-of-range widths are clamped: 30 becomes 45 and 120 becomes 100.
    base.larghezzaVistaRecord = std::clamp(richiesta.larghezzaVistaRecord, 45, 100);

    const QString file = richiesta.fileImpostazioni.isEmpty()
                             ? ImpostazioniStampaQuery::fileImpostazioni()
                             : richiesta.fileImpostazioni;
    // The path mapping is read from the same settings file the dialog uses.
    base.mappatura = Paths::Mapping::fromIni(IniFile(file));
    TTitStForm dialogo(prompter, richiesta.ditta, file, StampaQuery::cartellaReport(base), parent);
    dialogo.EditTitolo->setText(ImpostazioniStampaQuery::titoloPredefinito(
        richiesta.ditta, richiesta.tabella, QDate::currentDate()));
    if (richiesta.fontGriglia)
        dialogo.impostaFontGriglia(TTitStForm::fontDa(*richiesta.fontGriglia));
    // The state's font follows the dialog's font before it opens; after exec it is replaced by the
    // chosen one.
    stato.fontStampa = dialogo.fontDialogo();
    // "Edita report" builds the options from the dialog's current state each time it is pressed.
    dialogo.alEditaReport = [&] { stato.stampa().editaReport(sorgente, dialogo.opzioni(base)); };
    dialogo.alLayoutCambiato = [&stato] { stato.invalidaLayout(); };
    if (primaDiMostrare) primaDiMostrare(dialogo);

    const int esito = dialogo.exec();
    const OpzioniStampaQuery opzioni = dialogo.opzioni(base);
    stato.fontStampa = opzioni.font;
    stato.numeraPagine = opzioni.numeraPagine;
    stato.memoEstesi = opzioni.memoEstesi;
    if (esito != TTitStForm::kOK) return false;

    stato.titolo = opzioni.titolo;
    stato.note = opzioni.note;
    return stato.stampa().stampa(sorgente, opzioni);
}

}  // namespace qg
