#pragma once
// The lines of a query definition file split into its parts, by the one rule that the
// history's loader ("Carica Query da File", "Carica Query da ritaglio") and the batch
// program share. A section state moves on at each marker found anywhere in a line;
// the query's row is the first "<query=" line of the query section, and nothing before
// it belongs to a step. A "<campo=" line of a definition takes the next line as its
// condition unless that line is another field or "<FINEINTERROGAZIONE>". A step ends,
// and the next one begins, at the "<FINEASPETTO>" that follows a "QUERY SUCCESSIVA" row
// (kind 4); without one, any further definition and look rows belong to the same step.
// The file is complete when the last marker read is "<FINEFILE>".
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

struct TestoDefinizioneQuery {
    struct Campo {
        QString riga;        // the "<campo=" line
        QString condizione;  // the line after it, or empty
    };
    struct Passo {
        std::vector<Campo> definizione;
        QStringList aspetto;  // its look's "<campo=" lines
    };

    QString rigaQuery;         // empty when the file holds no query row
    std::vector<Passo> passi;  // the query's own step first, then its successive steps
    bool completo = false;

    static TestoDefinizioneQuery leggi(const QStringList& righe);
    // The definition row that leads to a successive step.
    static bool querySuccessiva(const QString& rigaCampo);
};

}  // namespace qg
