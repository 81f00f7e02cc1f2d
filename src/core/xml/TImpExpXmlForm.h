#pragma once
// The XML component: the rows of a table written as a self-describing document (its
// DTD inside the document type declaration), saved through a dialog or to a path, and
// documents opened, validated and read back into rows with the same columns; each
// record may carry a group of detail values from a second table. The maintenance
// instructions and the archiving use it; it shows nothing but the prompter's messages.
//
//   auto xml = TImpExpXmlForm::crea(prompter, 3, "ISTRUZIONE", "ISTRUZIONIDB", &righe);
//   xml->AddDetailTable(...);
//   xml->SaveXmlByDialog(true, xml->GetXml());
//
// Layout, escapes and names: ScritturaXml; reading and its safety: DocumentoXml.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "core/xml/DettaglioXml.h"
#include "core/xml/DocumentoXml.h"
#include "core/xml/ScritturaXml.h"
#include "core/xml/SorgenteXml.h"
#include "core/xml/TabellaXml.h"

namespace qg {

class Prompter;

class TImpExpXmlForm {
public:
    // Null, after the error "Il Dataset non è aperto!", when the rows cannot be read.
    static std::unique_ptr<TImpExpXmlForm> crea(Prompter& prompter, int rientro,
                                                const QString& record, const QString& radice,
                                                SorgenteXml* dataset);

    // Each record gets the group `gruppo` of the values of `valore` of the rows of
    // `tabellaDettaglio` whose `chiaveDettaglio` equals the record's `chiaveMaster`;
    // `dettaglio` is the detail table's structure, for reading.
    void AddDetailTable(const std::vector<ColonnaXml>& dettaglio, const QString& chiaveMaster,
                        fb::Database& db, const QString& tabellaDettaglio,
                        const QString& tabellaMaster, const QString& gruppo,
                        const QString& valore, const QString& chiaveDettaglio);

    // The document; empty when anything fails (errore() says what). Errors of the
    // server are reported the same way.
    QString GetXml();
    // The same in UTF-8, as it is saved.
    QByteArray GetXmlUtf8();
    // The DTD alone, without indent.
    QString GetDtd();

    // Save through the save dialog with the extension ".XML" or ".DTD"; an empty text
    // means the last document (or DTD) made.
    bool SaveXmlByDialog(bool messaggi, const QString& testo = {});
    bool SaveDtdByDialog(bool messaggi, const QString& testo = {});
    // Save to the path, silently; false on any error.
    bool SaveXmlByPath(const QString& percorso, const QString& testo = {});
    bool SaveDtdByPath(const QString& percorso, const QString& testo = {});
    QString GetLastSavePath() const { return ultimoSalvataggio_; }
    // The document made and written to the path as it is made, never whole in memory:
    // for tables of any size. The file appears only when complete; false, with
    // errore(), on any failure.
    bool WriteXmlByPath(const QString& percorso);

    // Choose a document through the open dialog, parse and validate it; true when valid.
    bool OpenXmlByDialog(bool messaggi);
    // Parse and validate the file silently; false for an empty path.
    bool OpenXmlByPath(const QString& percorso);
    QString GetLastXmlPath() const { return ultimaApertura_; }

    // The records of the document at the path (of the last document opened, when it
    // was opened from that path) as rows with the dataset's columns; nothing when the
    // document cannot be read, is not valid or a record does not fit.
    std::optional<TabellaXml> GetImportRecords(const QString& percorso);
    // The same with the detail group: `master` gets the dataset's columns, `dettaglio`
    // the detail table's; both are filled anew.
    bool GetImportRecordsWithDetail(const QString& percorso, TabellaXml& master,
                                    TabellaXml& dettaglio);

    // The reason of the last failure, for callers without messages.
    const QString& errore() const { return errore_; }

    // A name as the save dialog leaves it: without a dot, the extension appended;
    // otherwise, when what follows its last dot is not the extension (case ignored),
    // that part replaced by it. "a" -> "a.XML", "a.txt" -> "a.XML", "S.P.A..xml" kept.
    static QString conEstensione(const QString& percorso, const QString& estensione);
    // True when the three characters after the last dot of the file's name are "XML"
    // (case ignored).
    static bool estensioneXml(const QString& percorso);

private:
    TImpExpXmlForm(Prompter& prompter, int rientro, QString record, QString radice,
                   SorgenteXml& dataset);

    QByteArray GeneraDtd() const;
    ScritturaXml scrittura() const;
    enum class EsitoSalvataggio { Riuscito, Annullato, Fallito };
    EsitoSalvataggio Salvataggio(bool messaggi, const QString& estensione, const QByteArray& testo);
    bool salvaConDialogo(bool messaggi, const QString& estensione, const QByteArray& testo);
    bool scrivi(const QString& percorso, const QByteArray& testo);
    // Parses and validates; keeps the document as the last one when it is valid.
    bool ConvertToDOMTree(const QString& percorso, bool messaggi);
    // The last document when it came from that path, else the path parsed anew.
    DocumentoXml* documentoPer(const QString& percorso);

    Prompter& prompter_;
    int rientro_;
    QString record_;
    QString radice_;
    SorgenteXml& dataset_;
    std::optional<DettaglioXml> dettaglio_;
    QByteArray xml_;  // the last document made
    QByteArray dtd_;  // the last DTD made
    std::unique_ptr<DocumentoXml> documento_;
    QString percorsoDocumento_;
    QString ultimoSalvataggio_;
    QString ultimaApertura_;
    QString errore_;
};

}  // namespace qg
