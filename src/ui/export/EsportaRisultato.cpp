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
        if (form.exec() != QDialog::Accepted) return false;
        OpzioniEsportazione o = form.Opzioni();
        const QString programmaScelto = o.programmaExcel;

        TAvanzamentoForm avanzamento(parent);
        avanzamento.show();
        EsportazioneRisultato esportazione(prompter, avanzamento);
        esportazione.setDatabase(&motore.database());
        auto sorgente = creaSorgenteRisultato(motore);
        const auto esito = esportazione.esegui(*sorgente, o);
        avanzamento.hide();
        if (o.programmaExcel != programmaScelto) form.SalvaProgramma(o.programmaExcel);
        if (esito != EsportazioneRisultato::Esito::Ripiego || soloTesto)
            return esito == EsportazioneRisultato::Esito::Riuscito;
        soloTesto = true;
    }
}

}  // namespace qg
