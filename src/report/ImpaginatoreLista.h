#pragma once
// The page model of a list project, fed record by record: the caller defines the
// variables and the fields of a record, then asks for them to be printed. A line that
// does not fit what is left of the page is refused with kPaginaPiena; the caller then
// starts the next page with stampa() and prints the fields again.
//
//   impaginatore.definisciVariabile(...); impaginatore.stampa();
//   per record: definisciCampo(...) ...; while (stampaCampi() == kPaginaPiena) stampa();
//   while (fineCampi() == kPaginaPiena) stampa();  DocumentoStampa d = fine();
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "report/DocumentoStampa.h"
#include "report/EspressioneLista.h"
#include "report/ProgettoLista.h"

namespace qg {

class ImpaginatoreLista {
public:
    static constexpr int kPaginaPiena = -998;

    // The kinds of the values handed over, with their codes.
    enum class TipoDato : unsigned {
        Numerico = 0x08000000,
        Booleano = 0x02000000,
        Data = 0x04000002,  // the day serial counted from 30 December 1899
        Testo = 0x10000000,
    };

    explicit ImpaginatoreLista(const ProgettoLista& progetto);

    void definisciVariabile(const QString& nome, const QString& contenuto, TipoDato tipo);
    void definisciCampo(const QString& nome, const QString& contenuto, TipoDato tipo);
    bool definito(const QString& nome) const;

    // The names that the project's expressions read and nobody defined: a project
    // that does not belong to these data.
    QStringList nomiMancanti() const;

    // Starts the first page, or the next one once a line was refused or printed.
    void stampa();
    // Prints the line whose condition holds for the current fields; 0 or kPaginaPiena.
    int stampaCampi();
    int fineCampi() { return 0; }
    // Closes the last page and hands over the pages.
    DocumentoStampa fine();

    int pagina() const { return int(doc_.pagine.size()); }

private:
    struct Cella {
        QString testo;
        int allineamento = 0;
        bool adatta = false;
    };
    QVariant risolvi(const QString& nome) const;
    // Each expression of the project is read once.
    const EspressioneLista& espressione(const QString& testo) const;
    void apriPagina();
    const RigaLista* rigaAttiva() const;
    int altezzaRiga(const RigaLista& riga, const QList<Cella>& celle, const FontLista& font) const;
    void disegnaRiga(const RigaLista& riga, const QList<Cella>& celle, int altezza);

    ProgettoLista progetto_;
    QHash<QString, QVariant> variabili_;  // names in upper case
    QHash<QString, QVariant> campi_;
    mutable QHash<QString, EspressioneLista> compilate_;
    DocumentoStampa doc_;
    bool paginaAperta_ = false;
    bool paginaPiena_ = false;
    int righeSullaPagina_ = 0;
    int y_ = 0;  // where the next line starts
};

}  // namespace qg
