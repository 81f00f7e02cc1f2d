/*
 * Drives the export dialog until the person closes it or an export ends. The inner loop shows the
 * same dialog again after refused checks, keeping the person's choices. The outer loop builds a
 * fresh dialog, limited to text, once a run ends in Ripiego.
 */
#include "ui/export/EsportaRisultato.h"

#include <QCoreApplication>

#include "core/export/EsportazioneRisultato.h"
#include "core/export/SorgenteRisultato.h"
#include "core/query/MotoreQuery.h"
#include "ui/common/QtPrompter.h"
#include "ui/common/TAvanzamentoForm.h"
#include "ui/export/TQIBEspForm.h"

namespace qg {

bool EsportaRisultato(QWidget* parent, MotoreQuery& motore, const QString& ditta,
                      const QString& fileImpostazioni, const QString& nomeIniziale) {
    QtPrompter prompter(parent);
    bool soloTesto = false;
    for (;;) {
        TQIBEspForm form(parent, prompter, ditta, fileImpostazioni, nomeIniziale,
                         QCoreApplication::applicationDirPath());
        if (soloTesto) form.SoloTesto();
        EsportazioneRisultato::Esito esito;
        for (;;) {
            if (form.exec() != QDialog::Accepted) return false;
            OpzioniEsportazione o = form.Opzioni();
            o.chiediSovrascrittura = true;
            const QString programmaScelto = o.programmaExcel;
            // The checks and questions first, with no progress window in the way; a
            // refusal brings the dialog back with the person's choices.
            TAvanzamentoForm avanzamento(parent);
            EsportazioneRisultato esportazione(prompter, avanzamento);
            esportazione.setDatabase(&motore.database());
            const bool pronto = esportazione.controlliIniziali(o);
            // The checks may replace the program. The new choice goes into the settings and the
            // field, so a dialog shown again starts from it.
            if (o.programmaExcel != programmaScelto) form.SalvaProgramma(o.programmaExcel);
            if (!pronto) continue;
            avanzamento.show();
            auto sorgente = creaSorgenteRisultato(motore);
            esito = esportazione.esegui(*sorgente, o, true);
            avanzamento.hide();
            break;
        }
        // A Ripiego on the first pass retries with text only. In the text-only pass any result
        // ends the function, so at most two dialogs are built.
        if (esito != EsportazioneRisultato::Esito::Ripiego || soloTesto)
            return esito == EsportazioneRisultato::Esito::Riuscito;
        soloTesto = true;
    }
}

}  // namespace qg
