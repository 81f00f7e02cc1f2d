#pragma once
// The export of a query result: the checks every route shares (the spreadsheet
// program, the template), the route chosen in the dialog, its closing message, and
// the opening of the spreadsheet afterwards. Messages go through the Prompter, the
// rows through Progress, whose stop request ("Interrompi") ends the export and
// leaves no file behind.
//
// Every file is written under a temporary name and renamed into place when it is
// whole. XLS holds 65,536 rows and 256 columns, XLSX 1,048,576 rows: the header row
// counts, and a larger result is cut after a question.
#include <QString>
#include <functional>

#include "core/export/OpzioniEsportazione.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;
class SorgenteEsportazione;

inline const QString kExportTerminato = QStringLiteral("EXPORT SU FILE TERMINATO !!!");
inline const QString kExportExcelTerminato = QStringLiteral("EXPORT SU FILE EXCEL TERMINATO !!!");
inline const QString kExportExcelErrore = QStringLiteral("ERRORE NELL' EXPORT SU FILE EXCEL!!!");
inline const QString kUnioneSoloLibreOffice = QStringLiteral(
    "Attenzione: l'unione con un Excel preimpostato è possibile solo con i tipi "
    "\"LibreOffice Convert XLS\" e \"LibreOffice Convert XLSX\"");

class EsportazioneRisultato {
public:
    enum class Esito {
        Riuscito,
        Fallito,    // a failure the system reported
        Annullato,  // a question answered No, or stopped
        Ripiego,    // an unexpected error, already shown: the simpler export should run
    };
    static constexpr qint64 kRigheXls = 65536;
    static constexpr int kColonneXls = 256;
    static constexpr qint64 kRigheXlsx = 1048576;

    // Starts the spreadsheet program (a local path) with a file; false when it could
    // not start.
    using Avvio = std::function<bool(const QString& programma, const QString& file)>;

    EsportazioneRisultato(Prompter& prompter, Progress& progress);

    // Replaces the start of the spreadsheet program (tests record it instead).
    void setAvvio(Avvio avvio) { avvio_ = std::move(avvio); }
    // The database of the table route when the source has none (local rows).
    void setDatabase(fb::Database* db) { database_ = db; }

    // Runs the route of `opzioni` on the source. The options may change: a proposed
    // spreadsheet program that the person accepts, the target forced by a template.
    // `controllato`: controlliIniziali() already passed (a window runs them before it
    // shows its progress).
    Esito esegui(SorgenteEsportazione& sorgente, OpzioniEsportazione& opzioni,
                 bool controllato = false);

    // The checks before the route: the spreadsheet program for "Apri foglio calcolo"
    // and for the office suite's routes (proposing the one found), and the template
    // for "con unione"; the question before replacing an existing file when the
    // options ask for it. False after the system's message or a No.
    bool controlliIniziali(OpzioniEsportazione& opzioni);

    // The file the route wrote (empty for the table route).
    const QString& fileScritto() const { return fileScritto_; }
    // Text cells cut to the length a spreadsheet cell holds.
    int celleTroncate() const { return troncate_; }

    // The folder of templates for the office suite and the forced target, beside the
    // program's folder.
    static QString cartellaModelliLibreOffice(const QString& cartellaProgramma);
    static QString destinazioneUnioneLibreOffice(const QString& cartellaProgramma);

private:
    Esito instrada(SorgenteEsportazione& sorgente, OpzioniEsportazione& o);
    Esito testo(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o);
    Esito tabella(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o);
    Esito excelX(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o);
    Esito excelL(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o);
    Esito libreOffice(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o, bool xlsx);
    // The limits of a spreadsheet: false when the person declines the question;
    // `righeDati` is the number of records to write (-1: all). The header and
    // `righeInPiu` lines before it (a template's range line) take rows as well.
    bool limiti(SorgenteEsportazione& sorgente, bool xls, qint64& righeDati, int righeInPiu = 0);
    // XLS holds 256 columns: false when the person declines to cut the rest.
    bool limitiColonne(SorgenteEsportazione& sorgente);
    void apri(const OpzioniEsportazione& o);
    void avvisaTroncate();

    Prompter* prompter_;
    Progress* progress_;
    Avvio avvio_;
    fb::Database* database_ = nullptr;
    QString fileScritto_;
    int troncate_ = 0;
};

}  // namespace qg
