// The tool registry: the consent of each menu entry, and the batch commands that
// querygen-batch offers from it.
#include <gtest/gtest.h>

#include <QSet>
#include <sstream>

#include "core/batch/AmbienteBatch.h"
#include "core/batch/ComandiBatch.h"
#include "core/strumenti/RegistroStrumenti.h"

#include "../common/QtPrinters.h"

using qg::RegistroStrumenti;
using qg::VoceStrumento;

namespace {

// Entries missing from attesi must have no consent, that is letter 0 and an empty table list. A
// new entry that needs a consent therefore has to be added here.
TEST(RegistroStrumentiTest, EachEntryAsksItsConsentOnItsTables) {
    struct Atteso {
        const char* nome;
        char lettera;
        QStringList tabelle;
    };
    const Atteso attesi[] = {
        {"ImportBDE1", 'A', {"STOBDE"}},
        {"ManutDB01", 'B', {"DBMANUT"}},
        {"ManutDB11", 'B', {"DBMANUT1"}},
        {"ManutDB21", 'B', {"DBMANUT2"}},
        {"SQL1", 'C', {"STOSQL"}},
        {"ImportTabelle1", 'D', {"STOASSIMPT", "STOASSIMPR"}},
        {"AggiornamentidaFDBaBDE1", 'E', {"STOAGGFDBBDE"}},
        {"AggiornamentidaFDBaFDB1", 'E', {"STOAGGFDBFDB"}},
        {"Sincrodatabase1", 'E', {"STOAGGSINCRODBFAST"}},
    };
    // nomi catches duplicate names and is then used to check that every expected entry exists.
    QSet<QString> nomi;
    int voci = 0;
    for (const VoceStrumento& v : RegistroStrumenti::voci()) {
        EXPECT_FALSE(nomi.contains(v.nome)) << "twice: " << v.nome.toStdString();
        nomi.insert(v.nome);
        // Only entries placed in a menu are counted; those with MenuPrincipale::Nessuno are left
        // out of the total.
        if (v.menu != qg::MenuPrincipale::Nessuno) ++voci;
        char lettera = 0;
        QStringList tabelle;
        // Linear search of attesi by name; without a match, lettera stays 0 and tabelle stays
        // empty.
        for (const Atteso& a : attesi)
            if (v.nome == QLatin1String(a.nome)) {
                lettera = a.lettera;
                tabelle = a.tabelle;
            }
        EXPECT_EQ(v.consenso.lettera(), lettera) << v.nome.toStdString();
        EXPECT_EQ(v.consenso.tabelle(), tabelle) << v.nome.toStdString();
    }
    for (const Atteso& a : attesi) EXPECT_TRUE(nomi.contains(a.nome)) << a.nome;
    // Every entry of the six menus has its row, the hidden counter import too.
    EXPECT_EQ(voci, 31);
    const VoceStrumento* contatore = RegistroStrumenti::voce("ImportCSVcontatore1");
    ASSERT_NE(contatore, nullptr);
    EXPECT_TRUE(contatore->nascosta);
    EXPECT_EQ(contatore->voce, "Import CSV contatore");
    // An unknown name gives nullptr rather than a default entry.
    EXPECT_EQ(RegistroStrumenti::voce("Nessuna"), nullptr);
}

TEST(RegistroStrumentiTest, TheBatchUsageListsTheRegisteredCommands) {
    QStringList comandi;
    for (const qg::ComandoBatch* c : RegistroStrumenti::comandiBatch()) {
        comandi << c->comando;
        EXPECT_NE(c->esegui, nullptr) << c->comando.toStdString();
        // The syntax line must begin with the command name and a space, just as the usage text
        // prints it.
        EXPECT_TRUE(c->sintassi.startsWith(c->comando + ' ')) << c->comando.toStdString();
    }
    // Batch-only commands follow the menu rows; the query window's and the console's
    // come first, in menu order.
    ASSERT_GE(comandi.size(), 2);
    EXPECT_EQ(comandi.mid(0, 2), (QStringList{"query", "sql"}));
    // removeDuplicates returns how many items it dropped, so 0 means every command name is unique.
    EXPECT_EQ(comandi.removeDuplicates(), 0);

    std::ostringstream out, err;
    qg::AmbienteBatch a;
    a.out = &out;
    a.err = &err;
    // With no arguments, ComandiBatch prints the usage on err, writes nothing on out and returns
    // 2.
    EXPECT_EQ(qg::ComandiBatch(a).esegui({}), 2);
    const std::string uso = err.str();
    // rfind with position 0 can only match at the start, so a result of 0 means the usage begins
    // with this header.
    EXPECT_EQ(uso.rfind("Uso: querygen-batch <comando> [opzioni]\n\n", 0), 0u) << uso;
    // Each command sits on its own line indented two spaces; for sql, the description follows on
    // the next line indented six.
    EXPECT_NE(uso.find("\n  query --db <database> --file <definizione> [--show-sql]\n"),
              std::string::npos);
    EXPECT_NE(
        uso.find("\n  sql --db <database> [--file <script> | <istruzione>]\n      Esegue una"),
        std::string::npos);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
