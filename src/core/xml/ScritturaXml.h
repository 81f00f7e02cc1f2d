#pragma once
// Writes a table's rows as an XML document with its DTD inside the document type
// declaration, in UTF-8 without a declaration, lines ended by CR LF:
//
//   <!DOCTYPE ROOT [
//      <!ELEMENT ROOT (RECORD+)>
//      <!ELEMENT RECORD (
//         CODICE+,
//         SQL+)
//      >
//      <!ELEMENT CODICE (#PCDATA)>
//      <!ELEMENT SQL (#PCDATA)>
//   ]>
//
//   <ROOT>
//      <RECORD>
//         <CODICE>1</CODICE>
//         <SQL>
//   ...the text of a blob on lines of its own...
//         </SQL>
//      </RECORD>
//   </ROOT>
//
// Field elements are the column names in upper case; root and record names are used as
// given. With a detail, each record whose detail query finds rows ends with its group.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "core/xml/DettaglioXml.h"
#include "core/xml/SorgenteXml.h"

namespace qg {

class ScritturaXml {
public:
    ScritturaXml(int rientro, QString record, QString radice);
    void setDettaglio(const DettaglioXml* dettaglio) { dettaglio_ = dettaglio; }

    // The DTD's lines joined by CR LF, each after `prefisso`.
    QByteArray dtd(const std::vector<ColonnaXml>& colonne, const QByteArray& prefisso = {}) const;
    // The whole document; nothing when a name cannot be an element, a column cannot be
    // written or a value holds what XML cannot carry (errore() says which row and
    // column). Errors of the server are thrown as fb::Error.
    std::optional<QByteArray> documento(SorgenteXml& sorgente);
    // The same handed to `uscita` in blocks of about a megabyte, as it is made; false
    // as above, or when `uscita` returns false.
    using Uscita = std::function<bool(std::string_view)>;
    bool scrivi(SorgenteXml& sorgente, const Uscita& uscita);
    const QString& errore() const { return errore_; }

private:
    bool verificaNomi(const std::vector<ColonnaXml>& colonne);

    QByteArray rientro_;
    QString record_;
    QString radice_;
    const DettaglioXml* dettaglio_ = nullptr;
    QString errore_;
};

}  // namespace qg
