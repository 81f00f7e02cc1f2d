#pragma once
// A document read from a file, checked for well-formedness and validated against the
// DTD inside its document type declaration, and its records read back by element.
//
// Documents come from other people's machines, so the reading trusts nothing: no
// entity is ever substituted or loaded, nothing is fetched from the network, no
// external DTD is read. A document that declares any entity, or whose DOCTYPE names
// an external DTD (SYSTEM or PUBLIC), is refused before it is parsed. The text is read
// as UTF-8 when it is valid UTF-8, else as Windows code page 1252.
#include <QString>
#include <memory>

#include "core/xml/DettaglioXml.h"
#include "core/xml/TabellaXml.h"

struct _xmlDoc;

namespace qg {

class DocumentoXml {
public:
    enum class Esito { Valido, Illeggibile, NonBenFormato, NonValido, Esterno };

    ~DocumentoXml();
    DocumentoXml(const DocumentoXml&) = delete;
    DocumentoXml& operator=(const DocumentoXml&) = delete;

    // Reads and validates the file; the document only when it is valid.
    static std::unique_ptr<DocumentoXml> leggi(const QString& percorso, Esito& esito);
    static std::unique_ptr<DocumentoXml> leggi(const QByteArray& testo, Esito& esito);
    // The system's message for an outcome that is not Valido.
    static QString messaggio(Esito esito);

    // The records: the root element must be `radice`, each of its elements `record`,
    // and each record must hold every column of `master` once (the element named as
    // the column in upper case) and nothing else but, with a detail, its group. Values
    // are read for the columns' types (TestoXml::leggi); the text of a blob loses
    // exactly the line breaks and the indent that frame it. With a detail, each value
    // of a record's group becomes a row of `dettaglio` whose key column takes the
    // record's master key. False, with errore() set, on the first thing that does not
    // fit: the tables are then to be ignored.
    bool records(const QString& radice, const QString& record, int rientro, TabellaXml& master,
                 const DettaglioXml* dettaglio = nullptr, TabellaXml* righeDettaglio = nullptr);
    const QString& errore() const { return errore_; }

private:
    explicit DocumentoXml(_xmlDoc* doc) : doc_(doc) {}

    _xmlDoc* doc_;
    QString errore_;
};

}  // namespace qg
