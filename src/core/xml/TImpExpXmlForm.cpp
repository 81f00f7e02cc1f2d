/*
 * Connects the prompter, the writer and the reader. Each write builds a fresh ScritturaXml from
 * the stored indent, names and optional detail. GetXml and GetDtd keep their results so that a
 * save given an empty text can reuse them. Reading parses through DocumentoXml and keeps the last
 * valid document together with its absolute path, so importing from that same path again skips the
 * parse. Failures are stored in errore_ and shown by the prompter only where the method calls it.
 */
#include "core/xml/TImpExpXmlForm.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/common/Prompter.h"
#include "fb/Error.h"

namespace qg {

TImpExpXmlForm::TImpExpXmlForm(Prompter& prompter, int rientro, QString record, QString radice,
                               SorgenteXml& dataset)
    : prompter_(prompter),
      rientro_(rientro),
      record_(std::move(record)),
      radice_(std::move(radice)),
      dataset_(dataset) {}

std::unique_ptr<TImpExpXmlForm> TImpExpXmlForm::crea(Prompter& prompter, int rientro,
                                                     const QString& record, const QString& radice,
                                                     SorgenteXml* dataset) {
    // A null source and one whose aperta() is false get the same message.
    if (!dataset || !dataset->aperta()) {
        prompter.error(QStringLiteral("Il Dataset non è aperto!"));
        return nullptr;
    }
    return std::unique_ptr<TImpExpXmlForm>(
        new TImpExpXmlForm(prompter, rientro, record, radice, *dataset));
}

void TImpExpXmlForm::AddDetailTable(const std::vector<ColonnaXml>& dettaglio,
                                    const QString& chiaveMaster, fb::Database& db,
                                    const QString& tabellaDettaglio, const QString& tabellaMaster,
                                    const QString& gruppo, const QString& valore,
                                    const QString& chiaveDettaglio) {
    // The database is held by pointer, so it must outlive this object for any write with the
    // detail.
    dettaglio_ = DettaglioXml{dettaglio, chiaveMaster, &db,   tabellaDettaglio,
                              tabellaMaster, gruppo,  valore, chiaveDettaglio};
}

ScritturaXml TImpExpXmlForm::scrittura() const {
    ScritturaXml s(rientro_, record_, radice_);
    // The writer points into this object's dettaglio_, so it is used only within the calls below.
    if (dettaglio_) s.setDettaglio(&*dettaglio_);
    return s;
}

QByteArray TImpExpXmlForm::GeneraDtd() const { return scrittura().dtd(dataset_.colonne()); }

QByteArray TImpExpXmlForm::GetXmlUtf8() {
    // Cleared first, so after a failure xml_ is empty and saves that fall back on it refuse.
    xml_.clear();
    errore_.clear();
    ScritturaXml s = scrittura();
    try {
        if (std::optional<QByteArray> d = s.documento(dataset_))
            xml_ = std::move(*d);
        else
            errore_ = s.errore();
    } catch (const fb::Error& e) {
        errore_ = QString::fromStdString(e.text());
    }
    return xml_;
}

bool TImpExpXmlForm::WriteXmlByPath(const QString& percorso) {
    errore_.clear();
    const QString erroreFile = QStringLiteral("Errore durante il salvataggio di ") + percorso + u'!';
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) {
        errore_ = erroreFile;
        return false;
    }
    ScritturaXml s = scrittura();
    bool scritto = false, ioFallito = false;
    try {
        // ioFallito tells a failed file write apart from a content error, because both make scrivi
        // return false.
        scritto = s.scrivi(dataset_, [&](std::string_view parte) {
            ioFallito = f.write(parte.data(), qint64(parte.size())) != qint64(parte.size());
            return !ioFallito;
        });
        if (!scritto) errore_ = ioFallito ? erroreFile : s.errore();
    } catch (const fb::Error& e) {
        errore_ = QString::fromStdString(e.text());
    }
    if (!scritto) {
        // QSaveFile writes to a temporary file. A failure, including a server error caught above,
        // discards it, so no partial file ever replaces the target.
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        errore_ = erroreFile;
        return false;
    }
    // Only a committed file becomes the last save path. xml_ is left untouched.
    ultimoSalvataggio_ = percorso;
    return true;
}

QString TImpExpXmlForm::GetXml() { return QString::fromUtf8(GetXmlUtf8()); }

QString TImpExpXmlForm::GetDtd() {
    dtd_ = GeneraDtd();
    return QString::fromUtf8(dtd_);
}

QString TImpExpXmlForm::conEstensione(const QString& percorso, const QString& estensione) {
    const QString nome = QFileInfo(percorso).fileName();
    // The folder is the path before the file name, exactly as written.
    const QString cartella = percorso.left(percorso.size() - nome.size());
    const qsizetype punto = nome.lastIndexOf(u'.');
    if (punto < 0) return percorso + estensione;
    // The part after the last dot is compared with the extension, dot included, ignoring case.
    // "dir/a.txt" with ".XML" has ".txt" there, so it gives "dir/a.XML".
    if (nome.mid(punto).compare(estensione, Qt::CaseInsensitive) == 0) return percorso;
    return cartella + nome.left(punto) + estensione;
}

bool TImpExpXmlForm::estensioneXml(const QString& percorso) {
    const QString nome = QFileInfo(percorso).fileName();
    const qsizetype punto = nome.lastIndexOf(u'.');
    // Only three characters are taken, so "a.xmlx" passes while "a.xm" does not.
    return punto >= 0 && nome.mid(punto + 1, 3).compare(QLatin1String("XML"), Qt::CaseInsensitive) == 0;
}

bool TImpExpXmlForm::scrivi(const QString& percorso, const QByteArray& testo) {
    QSaveFile f(percorso);
    // The checks short-circuit. A short write skips commit, and QSaveFile's destructor then
    // discards the temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit()) {
        errore_ = QStringLiteral("Errore durante il salvataggio di ") + percorso + u'!';
        return false;
    }
    ultimoSalvataggio_ = percorso;
    return true;
}

TImpExpXmlForm::EsitoSalvataggio TImpExpXmlForm::Salvataggio(bool messaggi,
                                                              const QString& estensione,
                                                              const QByteArray& testo) {
    // The dialog starts at the last save path.
    QString percorso = ultimoSalvataggio_;
    const QString filtro = estensione == QLatin1String(".XML")
                               ? QStringLiteral("Documenti XML (*.xml)")
                               : QStringLiteral("Definizioni DTD (*.dtd)");
    if (!prompter_.chooseSaveFile(QStringLiteral("Salva con nome"), filtro, percorso) ||
        percorso.isEmpty()) {
        if (messaggi) prompter_.warning(QStringLiteral("Salvataggio annullato!"));
        return EsitoSalvataggio::Annullato;
    }
    const QFileInfo info(percorso);
    // A bare file name with no folder, or a folder that does not exist, is refused.
    if (info.fileName() == percorso || !info.absoluteDir().exists()) {
        if (messaggi) prompter_.error(QStringLiteral("Il Percorso non esiste!"));
        return EsitoSalvataggio::Fallito;
    }
    // The extension is applied after the dialog, so the overwrite question is asked about the name
    // actually written.
    percorso = conEstensione(percorso, estensione);
    if (QFileInfo::exists(percorso) &&
        prompter_.question(QStringLiteral("Il file esiste già, sovrascriverlo?"),
                           Prompter::YesNo) != Prompter::Answer::Yes)
        return EsitoSalvataggio::Fallito;
    if (!scrivi(percorso, testo)) {
        // A write error shows its own message first. salvaConDialogo adds the general failure
        // after it.
        if (messaggi) prompter_.error(errore_);
        return EsitoSalvataggio::Fallito;
    }
    return EsitoSalvataggio::Riuscito;
}

bool TImpExpXmlForm::salvaConDialogo(bool messaggi, const QString& estensione,
                                     const QByteArray& testo) {
    // An empty text, which also covers no document or DTD made yet, is refused before the dialog
    // opens.
    if (testo.isEmpty()) {
        if (messaggi) prompter_.warning(QStringLiteral("Impossibile effettuare il salvataggio!"));
        return false;
    }
    const EsitoSalvataggio esito = Salvataggio(messaggi, estensione, testo);
    // A cancel has said all there is to say.
    if (messaggi && esito == EsitoSalvataggio::Riuscito)
        prompter_.info(QStringLiteral("Salvataggio completato con successo di: ") +
                       ultimoSalvataggio_ + u'!');
    else if (messaggi && esito == EsitoSalvataggio::Fallito)
        prompter_.error(QStringLiteral("Salvataggio fallito!"));
    return esito == EsitoSalvataggio::Riuscito;
}

bool TImpExpXmlForm::SaveXmlByDialog(bool messaggi, const QString& testo) {
    return salvaConDialogo(messaggi, QStringLiteral(".XML"), testo.isEmpty() ? xml_ : testo.toUtf8());
}

bool TImpExpXmlForm::SaveDtdByDialog(bool messaggi, const QString& testo) {
    return salvaConDialogo(messaggi, QStringLiteral(".DTD"), testo.isEmpty() ? dtd_ : testo.toUtf8());
}

bool TImpExpXmlForm::SaveXmlByPath(const QString& percorso, const QString& testo) {
    const QByteArray t = testo.isEmpty() ? xml_ : testo.toUtf8();
    // Unlike the dialog, this adds no extension and asks nothing before overwriting.
    return !t.isEmpty() && !percorso.isEmpty() && scrivi(percorso, t);
}

bool TImpExpXmlForm::SaveDtdByPath(const QString& percorso, const QString& testo) {
    const QByteArray t = testo.isEmpty() ? dtd_ : testo.toUtf8();
    return !t.isEmpty() && !percorso.isEmpty() && scrivi(percorso, t);
}

bool TImpExpXmlForm::ConvertToDOMTree(const QString& percorso, bool messaggi) {
    DocumentoXml::Esito esito;
    std::unique_ptr<DocumentoXml> d = DocumentoXml::leggi(percorso, esito);
    // A failed parse leaves the previously kept document and its path as they were.
    if (!d) {
        errore_ = DocumentoXml::messaggio(esito);
        if (messaggi) prompter_.error(errore_);
        return false;
    }
    documento_ = std::move(d);
    // Stored as an absolute path so that documentoPer matches the file however its path is
    // written.
    percorsoDocumento_ = QFileInfo(percorso).absoluteFilePath();
    if (messaggi) prompter_.info(DocumentoXml::messaggio(esito));
    return true;
}

bool TImpExpXmlForm::OpenXmlByDialog(bool messaggi) {
    QString percorso = ultimaApertura_;
    if (!prompter_.chooseOpenFile(QStringLiteral("Apri"), QStringLiteral("Documenti XML (*.xml)"),
                                  percorso))
        return false;
    if (percorso.isEmpty()) {
        if (messaggi) prompter_.warning(QStringLiteral("Apertura annullato!"));
        return false;
    }
    // Remembered before the checks, so the next dialog starts here even when this file is refused.
    ultimaApertura_ = percorso;
    if (!QFileInfo::exists(percorso)) {
        // The missing-file and wrong-extension notices are shown even when messaggi is false.
        prompter_.warning(QStringLiteral("Il file non esiste!"));
        return false;
    }
    if (!estensioneXml(percorso)) {
        prompter_.info(QStringLiteral("Il file non è un documento XML!"));
        return false;
    }
    return ConvertToDOMTree(percorso, messaggi);
}

bool TImpExpXmlForm::OpenXmlByPath(const QString& percorso) {
    if (percorso.isEmpty()) return false;
    // No extension check here, unlike the dialog.
    return ConvertToDOMTree(percorso, false);
}

DocumentoXml* TImpExpXmlForm::documentoPer(const QString& percorso) {
    if (documento_ && QFileInfo(percorso).absoluteFilePath() == percorsoDocumento_)
        return documento_.get();
    // A new parse that succeeds replaces the kept document.
    return ConvertToDOMTree(percorso, false) ? documento_.get() : nullptr;
}

std::optional<TabellaXml> TImpExpXmlForm::GetImportRecords(const QString& percorso) {
    DocumentoXml* d = documentoPer(percorso);
    // ConvertToDOMTree has already set errore_.
    if (!d) return std::nullopt;
    TabellaXml righe(dataset_.colonne());
    if (!d->records(radice_, record_, rientro_, righe)) {
        errore_ = d->errore();
        return std::nullopt;
    }
    return righe;
}

bool TImpExpXmlForm::GetImportRecordsWithDetail(const QString& percorso, TabellaXml& master,
                                                TabellaXml& dettaglio) {
    // Both tables are reset before anything can fail, so even an early false leaves them with
    // their columns and no rows. Without a detail, dettaglio gets no columns and records receives
    // null.
    master = TabellaXml(dataset_.colonne());
    dettaglio = TabellaXml(dettaglio_ ? dettaglio_->colonne : std::vector<ColonnaXml>{});
    DocumentoXml* d = documentoPer(percorso);
    if (!d) return false;
    if (!d->records(radice_, record_, rientro_, master, dettaglio_ ? &*dettaglio_ : nullptr,
                    &dettaglio)) {
        errore_ = d->errore();
        // A record that does not fit can leave rows already filled, so both tables are emptied.
        master.svuota();
        dettaglio.svuota();
        return false;
    }
    return true;
}

}  // namespace qg
