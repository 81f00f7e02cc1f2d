#pragma once
// The two instruction files of "Archiviazione": "Genera XML Flag" (one AggiungiCampi per
// table without FLAGARCHIVIAZIONE) and "Genera XML Base" (the instructions that rebuild
// the database's tables, generators and indexes elsewhere). The instructions are made
// in memory and written through the maintenance instruction-file writer, so the files
// are those the maintenance tool imports; nothing is written into the database.
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace fb {
class Database;
}

namespace qg {

class Catalogo;
class Prompter;

class IstruzioniArchiviazione {
public:
    enum class Tipo { Flag, Base };
    using Memo = std::function<void(const QString& riga)>;

    // The AggiungiCampi instructions, numbered from 1, for the tables that lack the flag;
    // `giaPresenti` gets those that have it.
    static std::vector<IstruzioneManutenzione> flag(const Catalogo& catalogo, const QDate& data,
                                                    QStringList* giaPresenti = nullptr);
    // The file name proposed in the save dialog, and the chosen name with ".xml" added
    // unless it ends so in any case.
    static QString nomeProposto(Tipo tipo, const QString& ditta);
    static QString conEstensione(const QString& nome);

    // Reads the catalogue, writes the progress lines to the memo and the file to
    // `percorso`, and ends with the closing message. False when nothing was written.
    static bool genera(fb::Database& db, Tipo tipo, const QString& percorso, Prompter& prompter,
                       const Memo& memo, const QDate& data = QDate::currentDate());
};

}  // namespace qg
