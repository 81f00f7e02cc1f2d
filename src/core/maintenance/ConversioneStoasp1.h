#pragma once
// "Conversione STOASP1 per gestire nomi campi 25+ car." of the special maintenance:
// widens the grid look table STOASP1 (NOMECAMPO and NOMECOLONNA to 50 characters,
// ORIGINE to 65). The primary key over NOMECAMPO is dropped and made again around the
// change; all of it runs in one transaction, committed once, so that a failure, at the
// commit too, leaves the table with its key and its sizes.
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class ConversioneStoasp1 {
public:
    ConversioneStoasp1(fb::Database& db, Prompter& prompter) : db_(&db), prompter_(&prompter) {}

    // Reads the declared sizes, asks, converts; true when the conversion was made.
    bool esegui();
    // The statements for the sizes read (characters of NOMECAMPO, NOMECOLONNA and
    // ORIGINE) and the primary key found (its name and fields, none when empty); empty
    // when nothing is to be widened.
    static QStringList istruzioni(int nomeCampo, int nomeColonna, int origine,
                                  const QString& chiave, const QStringList& campiChiave);

private:
    fb::Database* db_;
    Prompter* prompter_;
};

}  // namespace qg
