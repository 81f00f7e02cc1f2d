#pragma once
// The print options of the query window that outlive it: kept in the settings file
// "c:\windows\quadrel.ini" (the fixed file, never the one beside the program), in the
// section named after the company, under the keys RigheStampaQuery, ReportQuery,
// NoteStampaDefault, StampaMemoEstesi, TipoStampa and OrientamentoStampa. The title
// and "Numera pagine" are not kept: they start afresh at every print.
//
//   IniFile ini(ImpostazioniStampaQuery::fileImpostazioni());
//   auto imp = ImpostazioniStampaQuery::leggi(ini, ditta);
//   imp.applica(opzioni);                       // into the print's options
//   imp.scrivi(ini, ditta); ini.save();
#include <QDate>
#include <QString>

#include "report/StampaQuery.h"

namespace qg {

class IniFile;

struct ImpostazioniStampaQuery {
    static const QString kRighe;         // "RigheStampaQuery"
    static const QString kReport;        // "ReportQuery"
    static const QString kNote;          // "NoteStampaDefault"
    static const QString kMemoEstesi;    // "StampaMemoEstesi"
    static const QString kTipo;          // "TipoStampa"
    static const QString kOrientamento;  // "OrientamentoStampa"

    QString righePerPagina = QStringLiteral("50");  // "Numero righe per pagina:", as typed
    QString nomeReport;                             // "Nome file report:"
    QString note;                                   // "Note def.:"
    bool memoEstesi = false;                        // "Stampa campi memo estesi"
    int tipoReport = OpzioniStampaQuery::Avanzato;  // "Tipo report:" index
    int orientamento = 0;                           // 0 "Stampa Verticale", 1 "Stampa Orizzontale"

    // Missing keys give the defaults; an index out of range gives 0.
    static ImpostazioniStampaQuery leggi(const IniFile& ini, const QString& ditta);
    // Writes every key (the caller saves the file).
    void scrivi(IniFile& ini, const QString& ditta) const;
    // Reads the file, writes the keys and saves it; false with `errore` set when the
    // file cannot be written.
    bool salva(const QString& file, const QString& ditta, QString& errore) const;

    // Lines per page as the page builder reads them: text that is not a positive
    // number gives 50.
    int righe() const;
    // Sets the options these settings decide: the way, lines per page, report name,
    // notes, extended memo and orientation.
    void applica(OpzioniStampaQuery& opzioni) const;

    // The fixed settings file: "quadrel.ini" of the folder that stands for c:\windows\.
    static QString fileImpostazioni();
    // "Ditta: " + company + " Tabella: " + table + "  Data: " + the date (dd/MM/yyyy).
    static QString titoloPredefinito(const QString& ditta, const QString& tabella,
                                     const QDate& oggi);
    // A report file picked with "Sfoglia" is taken only from the report folder
    // (compared ignoring case, separators and a trailing one); `nome` is then its
    // name without extension.
    static bool reportAmmesso(const QString& cartellaReport, const QString& file, QString& nome);
    // The message for a report picked elsewhere.
    static QString messaggioCartella(const QString& cartellaReport);
};

}  // namespace qg
