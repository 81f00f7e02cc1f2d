#pragma once
// The look tables of the grid in the settings database: the per-column look
// (STOASP1), the search-dialog place and options (STOPOS1) and the per-user grid
// settings (SETGRID). Every step runs in a short transaction of its own, committed
// at its end. Codes are integers written into the statements; texts are bound.
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

struct RigaAspettoGriglia {
    QString nomeCampo;
    double larghezza = 0;
    int posizione = 0;
    QString nomeColonna;
    std::optional<int> ordinamento;
    int visibile = 1;
    int colore = 0;
    QString origine;
};

struct ImpostazioniGriglia {
    int coloreRecordSelez = 0;        // 0: the desktop colour
    int coloreCampiIndic = 0x00FFFF;  // yellow
    bool timerRicerca = true;         // ABILITATIMERRIC
    bool ricercaSempre = false;       // ABILITARICF5SEMPRE
    int coloreCampoOrd = 0x0000FF;    // red
};

struct PosizioneRicerca {
    int x = 0, y = 0;
    int tipo = 0;         // INFO3
    bool upper = true;    // INFO4
    int ordinamento = 1;  // INFO1
    bool operator==(const PosizioneRicerca&) const = default;
};

class GridAspettoStore {
public:
    GridAspettoStore(fb::Database& db, QString tabAspetto, QString tabPosizioni,
                     QString tabImpostazioni, int progetto, int situazione, int utente);

    void setSituazione(int s) { situazione_ = s; }
    int situazione() const { return situazione_; }

    // STOASP1, STOPOS1, SETGRID and TABX, each when missing; committed.
    static void creaTabelle(fb::Database& db);

    ImpostazioniGriglia leggiImpostazioni() const;
    // The look rows ordered by POSIZIONE; only the sorted ones on request.
    std::vector<RigaAspettoGriglia> leggiRighe(bool soloOrdinati = false) const;
    // Rows with ABS(ORDINAMENTO) > 2: the look sorts on several columns.
    bool ordinamentoMultiplo() const;
    // Declared lengths of NOMECAMPO, ORIGINE, NOMECOLONNA.
    struct Lunghezze {
        int nomeCampo = 31, origine = 64, nomeColonna = 31;
    };
    Lunghezze lunghezze() const;
    // Replaces the look rows (texts cut to the declared lengths).
    void scriviRighe(const std::vector<RigaAspettoGriglia>& righe) const;

    // The customisation dialog's edits: NOMECAMPO, NOMECOLONNA, COLORECOLONNA,
    // VISIBILE and POSIZIONE of each row, keyed by its position; committed.
    void aggiornaPersonalizzazione(const std::vector<RigaAspettoGriglia>& righe) const;

    std::optional<PosizioneRicerca> leggiPosizione() const;
    void scriviPosizione(const PosizioneRicerca& p) const;

    // Other users that have a look for this project and situation.
    QList<int> altriUtenti() const;
    // The look of `utente` copied over the own one. Returns the error text of the
    // failed step: "Fallito azzeramento aspetto griglia:\r..." or
    // "Fallito copia aspetto griglia:\r...", empty on success.
    QString copiaDa(int utente) const;
    // Removes the own look and search-dialog row.
    void azzera() const;

    QString chiave() const;  // the three key lines

private:
    QString tabella(const QString& t) const {
        return QStringLiteral("\"") + t + QStringLiteral("\"");
    }

    fb::Database* db_;
    QString aspetto_, posizioni_, impostazioni_;
    int progetto_, situazione_, utente_;
};

}  // namespace qg
