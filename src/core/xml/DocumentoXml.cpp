/*
 * Reads an XML document from a file or from bytes, refuses it before parsing when the text
 * declares entities or an external DTD, then parses it with DTD validation while external loads
 * are refused and errors silenced. Ill-formed, entity-bearing and invalid documents are told apart
 * by Esito, and only a valid one is returned, owning the libxml2 tree freed in the destructor.
 * records walks the root's element children as records, maps each field element to a master column
 * by its upper-case name and converts its text through TestoXml. An optional group element's value
 * children become detail rows keyed by the master row's key. The first mismatch stops the walk and
 * leaves its message in errore_.
 */
#include "core/xml/DocumentoXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QStringDecoder>

#include "core/xml/TestoXml.h"

namespace qg {

namespace {

// Returning no input makes every attempt to load an external entity or DTD fail.
xmlParserInputPtr nessunaRisorsa(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }
void silenzio(void*, xmlErrorPtr) {}

// While a document is parsed: every external resource refused, errors kept off
// standard error (libxml2 keeps both per thread).
class Protezione {
public:
    // The current loader and error handler with its context are captured so the destructor puts
    // back exactly these when leggi returns.
    Protezione()
        : caricatore_(xmlGetExternalEntityLoader()),
          errori_(xmlStructuredError),
          contesto_(xmlStructuredErrorContext) {
        xmlSetExternalEntityLoader(nessunaRisorsa);
        xmlSetStructuredErrorFunc(nullptr, silenzio);
    }
    ~Protezione() {
        xmlSetExternalEntityLoader(caricatore_);
        xmlSetStructuredErrorFunc(contesto_, errori_);
    }

private:
    xmlExternalEntityLoader caricatore_;
    xmlStructuredErrorFunc errori_;
    void* contesto_;
};

bool spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A declaration of an entity anywhere, or a DOCTYPE that names an external DTD.
bool riferimentiEsterni(const QByteArray& b) {
    // A plain byte search, so "<!ENTITY" anywhere in the text, inside a comment included, refuses
    // the document.
    if (b.contains("<!ENTITY")) return true;
    qsizetype i = b.indexOf("<!DOCTYPE");
    if (i < 0) return false;
    // Skips the 9 bytes of "<!DOCTYPE", the spaces, the root name and the spaces after it; for
    // <!DOCTYPE root SYSTEM "x.dtd"> the next 6 bytes are SYSTEM, while for <!DOCTYPE root [ ...
    // ]> they start with "[" and the document passes.
    i += 9;
    while (i < b.size() && spazio(b[i])) ++i;
    while (i < b.size() && !spazio(b[i]) && b[i] != '[' && b[i] != '>') ++i;
    while (i < b.size() && spazio(b[i])) ++i;
    const QByteArray resto = b.mid(i, 6);
    return resto == "SYSTEM" || resto == "PUBLIC";
}

bool utf8(const QByteArray& b) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = d.decode(b);  // the decoding runs only when its result is taken
    return !d.hasError();
}

QString nome(const xmlNode* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

QString contenuto(const xmlNode* n) {
    // xmlNodeGetContent returns a newly allocated copy of the text of the node and its
    // descendants, which the caller must release with xmlFree.
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}

// The elements among a node's children.
template <class F>
void elementi(const xmlNode* padre, F&& f) {
    // Only direct children are visited; text and comment nodes are skipped.
    for (const xmlNode* n = padre->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) f(n);
}

const QString kNonValido = QStringLiteral("Il documento non è valido!");

}  // namespace

DocumentoXml::~DocumentoXml() { xmlFreeDoc(doc_); }

std::unique_ptr<DocumentoXml> DocumentoXml::leggi(const QString& percorso, Esito& esito) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        esito = Esito::Illeggibile;
        return nullptr;
    }
    return leggi(f.readAll(), esito);
}

std::unique_ptr<DocumentoXml> DocumentoXml::leggi(const QByteArray& testo, Esito& esito) {
    // Done on the raw bytes so that libxml2 never processes such declarations.
    if (riferimentiEsterni(testo)) {
        esito = Esito::Esterno;
        return nullptr;
    }
    Protezione protezione;
    // A context of its own is needed so that wellFormed and valid can be read after parsing; the
    // bytes are read as UTF-8 when they decode cleanly, otherwise as WINDOWS-1252.
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        esito = Esito::Illeggibile;
        return nullptr;
    }
    // Never XML_PARSE_NOENT (substitute entities) nor XML_PARSE_DTDLOAD (read an
    // external DTD).
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, testo.constData(), int(testo.size()), nullptr,
                                      utf8(testo) ? "UTF-8" : "WINDOWS-1252",
                                      XML_PARSE_DTDVALID | XML_PARSE_NONET | XML_PARSE_NOERROR |
                                          XML_PARSE_NOWARNING);
    // Both flags are taken before the context is freed on the next line.
    const bool benFormato = doc && ctxt->wellFormed;
    const bool valido = ctxt->valid;
    xmlFreeParserCtxt(ctxt);
    // Owns the tree whenever parsing produced one, so every early return below frees it.
    std::unique_ptr<DocumentoXml> d(doc ? new DocumentoXml(doc) : nullptr);
    if (!benFormato) {
        esito = Esito::NonBenFormato;
        return nullptr;
    }
    const xmlDtd* interno = doc->intSubset;
    // A check on the parsed tree that the byte scan may miss: an external subset, an internal
    // subset naming a public or system id, or any general or parameter entity.
    if (doc->extSubset ||
        (interno && (interno->ExternalID || interno->SystemID || interno->entities ||
                     interno->pentities))) {
        esito = Esito::Esterno;
        return nullptr;
    }
    esito = valido ? Esito::Valido : Esito::NonValido;
    // An invalid document is freed here when d goes out of scope.
    return valido ? std::move(d) : nullptr;
}

QString DocumentoXml::messaggio(Esito esito) {
    switch (esito) {
        case Esito::Valido:
            return QStringLiteral("Il documento è valido!");
        case Esito::Illeggibile:
            return QStringLiteral("Il file non esiste!");
        case Esito::NonBenFormato:
            return QStringLiteral("Il documento non è ben formato!");
        case Esito::NonValido:
            return kNonValido;
        case Esito::Esterno:
            return QStringLiteral("Il documento dichiara entità o una DTD esterna: non viene letto!");
    }
    return {};
}

// Expects a document returned by leggi; rows are appended to master and righeDettaglio as records
// are read, so rows already appended stay there when a later record fails.
bool DocumentoXml::records(const QString& radice, const QString& record, int rientro,
                           TabellaXml& master, const DettaglioXml* dettaglio,
                           TabellaXml* righeDettaglio) {
    errore_.clear();
    auto fallisci = [&](const QString& motivo) {
        errore_ = kNonValido + u'\n' + motivo;
        return false;
    };
    const std::vector<ColonnaXml>& colonne = master.colonne();
    QStringList nomi;
    for (const ColonnaXml& c : colonne) nomi << c.nome.toUpper();
    // A newline plus two spaces per level of rientro, with negative values taken as 0; rientro 2
    // gives a newline and 4 spaces.
    const QString cornice = u'\n' + QString(2 * std::max(rientro, 0), u' ');

    int chiaveMaster = -1, chiaveDettaglio = -1, valoreDettaglio = -1;
    QString gruppo, valore;
    // Detail rows are read only when both arguments are given, and all three columns must exist.
    if (dettaglio && righeDettaglio) {
        chiaveMaster = master.indice(dettaglio->chiaveMaster);
        chiaveDettaglio = righeDettaglio->indice(dettaglio->chiaveDettaglio);
        valoreDettaglio = righeDettaglio->indice(dettaglio->valore);
        if (chiaveMaster < 0 || chiaveDettaglio < 0 || valoreDettaglio < 0)
            return fallisci(QStringLiteral("Le colonne del dettaglio non corrispondono"));
        gruppo = dettaglio->gruppo;
        valore = dettaglio->valore.toUpper();
    }

    const xmlNode* root = xmlDocGetRootElement(doc_);
    if (!root || nome(root) != radice)
        return fallisci(QStringLiteral("L'elemento principale non è ") + radice);
    bool ok = true;
    qint64 n = 0;
    elementi(root, [&](const xmlNode* r) {
        // elementi cannot stop early, so once ok is false every further callback returns at once.
        if (!ok) return;
        // Counted before the name check so that messages number records from 1, including the one
        // that fails.
        ++n;
        if (nome(r) != record) {
            ok = fallisci(QStringLiteral("L'elemento %1 non è un record %2").arg(nome(r), record));
            return;
        }
        TabellaXml::Riga riga(colonne.size());
        std::vector<bool> letti(colonne.size(), false);
        QStringList valori;
        elementi(r, [&](const xmlNode* f) {
            if (!ok) return;
            const QString elemento = nome(f);
            if (!gruppo.isEmpty() && elemento == gruppo) {
                elementi(f, [&](const xmlNode* v) {
                    if (nome(v) == valore) valori << contenuto(v);
                });
                return;
            }
            // An exact, case-sensitive match against the upper-cased column names.
            const int i = int(nomi.indexOf(elemento));
            if (i < 0) {
                ok = fallisci(QStringLiteral("L'elemento %1 del record %2 non è un campo")
                                  .arg(elemento)
                                  .arg(n));
                return;
            }
            if (letti[size_t(i)]) {
                ok = fallisci(
                    QStringLiteral("Il campo %1 è ripetuto nel record %2").arg(elemento).arg(n));
                return;
            }
            letti[size_t(i)] = true;
            QString testo = contenuto(f);
            // A memo value loses one leading newline and the trailing indentation; with rientro 2
            // the text "\nabc\n    " becomes "abc".
            if (TestoXml::memo(colonne[size_t(i)].tipo)) {
                if (testo.startsWith(u'\n')) testo.remove(0, 1);
                if (testo.endsWith(cornice)) testo.chop(cornice.size());
            }
            std::optional<fb::Value> v = TestoXml::leggi(testo, colonne[size_t(i)].tipo);
            if (!v) {
                ok = fallisci(QStringLiteral("Il valore '%1' del campo %2 del record %3 non è valido")
                                  .arg(testo, elemento)
                                  .arg(n));
                return;
            }
            riga[size_t(i)] = std::move(*v);
        });
        if (!ok) return;
        // Every column must appear exactly once in each record; repeats are refused above.
        for (size_t i = 0; i < colonne.size(); ++i)
            if (!letti[i]) {
                ok = fallisci(
                    QStringLiteral("Il record %1 non contiene il campo %2").arg(n).arg(nomi[int(i)]));
                return;
            }
        // Built only after all of the record's fields are read, so the master key value is already
        // in riga; the detail row's other columns keep default values.
        for (const QString& testo : valori) {
            std::optional<fb::Value> v =
                TestoXml::leggi(testo, righeDettaglio->colonne()[size_t(valoreDettaglio)].tipo);
            if (!v) {
                ok = fallisci(QStringLiteral("Il valore '%1' del campo %2 del record %3 non è valido")
                                  .arg(testo, valore)
                                  .arg(n));
                return;
            }
            TabellaXml::Riga d(righeDettaglio->colonne().size());
            d[size_t(chiaveDettaglio)] = riga[size_t(chiaveMaster)];
            d[size_t(valoreDettaglio)] = std::move(*v);
            righeDettaglio->aggiungi(std::move(d));
        }
        // The master row is appended after its detail rows, and only when the whole record
        // succeeded.
        master.aggiungi(std::move(riga));
    });
    return ok;
}

}  // namespace qg
