#pragma once
// What the rules wizard composes: the destination table, the switches, the numbered
// field and the four lists, checked as the person adds to them and once more before
// the rules file is written. The file is written whole into a temporary file that then
// takes the old one's place, so that a refusal or a failed write leaves the old file.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "core/impexp/TParametriScript.h"

namespace fb {
class Database;
}

namespace qg {

class Catalogo;

class ComposizioneScript {
public:
    // The lists the wizard offers, from the catalogue of the company database.
    struct Elenchi {
        QStringList tabelle;     // tables and views, by name
        QStringList generatori;  // by name
    };

    explicit ComposizioneScript(const Catalogo& catalogo);

    Elenchi elenchi() const;
    // The columns of a table in their order (empty for an unknown one).
    QStringList colonne(const QString& tabella) const;

    // Choosing a table empties the four lists.
    void setTabella(const QString& tabella);
    const QString& tabella() const { return tabella_; }

    bool eliminaRecord = false;
    QString campoRiferimento;
    QString valoreRiferimento;
    bool aggiorna = true;
    bool aggiungi = true;
    bool controlloDuplicati = false;
    QString campoAutoIncrementato;
    QString generatore;
    bool tagAttivo = false;
    QString tag;

    // The lists; each "+" answers an empty text or the warning to show.
    const std::vector<std::pair<QString, double>>& percentuali() const { return percentuali_; }
    const std::vector<std::pair<QString, QString>>& valori() const { return valori_; }
    const QStringList& campiPers() const { return pers_; }
    const QStringList& esclusi() const { return esclusi_; }
    // `percentuale` as typed ("2.5" is read as "2,5"); kept with two decimals.
    QString aggiungiPercentuale(const QString& campo, const QString& percentuale);
    QString aggiungiValore(const QString& campo, const QString& valore);
    QString aggiungiCampoPers(const QString& campo);
    QString aggiungiEsclusione(const QString& campo);
    void rimuoviPercentuale(int i);
    void rimuoviValore(int i);
    void rimuoviCampoPers(int i);
    void rimuoviEsclusione(int i);
    // "+ +": every column of the table; "- -": none.
    void escludiTutti();
    void escludiNessuno();

    // A percentage as the wizard shows and writes it: "2,5".
    static QString testoPercentuale(double p);
    // A value that could not be read back as it was written: line breaks, a trailing
    // ";" or a keyword of the rules.
    static bool valoreAmmesso(const QString& valore);

    // Fills the wizard from rules already loaded.
    void riempiDa(const TParametriScript& p);
    // The checks of OK; an empty text when they pass.
    QString controlla() const;
    // The lines of the rules file.
    QStringList righe() const;
    // Writes the rules file (CP1252, CR LF) when the checks of OK pass; false with the
    // reason (the check's warning, or the failed write) and the old file untouched.
    bool scrivi(const QString& percorso, QString& errore) const;

private:
    QStringList chiavi() const;

    const Catalogo* catalogo_;
    QString tabella_;
    std::vector<std::pair<QString, double>> percentuali_;
    std::vector<std::pair<QString, QString>> valori_;
    QStringList pers_;
    QStringList esclusi_;
};

}  // namespace qg
