// The opening routine: the names it tries, in order, and what it says.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "core/common/IniFile.h"
#include "core/session/AttivaDatabase.h"
#include "fb/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using qg::test::ScriptedPrompter;

namespace {

// Records every attempt as the client library would be given it; answers true
// for the names listed as reachable.
class Registra : public qg::ApriDatabase {
public:
    // Builds "server:path", or the bare path when no server is given. It records every name and
    // returns true only for the listed ones, never touching the database.
    explicit Registra(QSet<QString> raggiungibili) : raggiungibili_(std::move(raggiungibili)) {}
    bool connettiOCrea(fb::Database&, const QString& percorso, const QString& server,
                       qg::Prompter&, const QString&, const QString&, const QString&) override {
        QString nome = server.isEmpty() ? percorso : server + ":" + percorso;
        tentativi << nome;
        return raggiungibili_.contains(nome);
    }
    QStringList tentativi;

private:
    QSet<QString> raggiungibili_;
};

struct Caso {
    const char* nome;
    const char* datiIni;  // body of [CONFIG], or nullptr for no file
    const char* cartella;  // "%D" stands for the temporary folder holding dati.ini
    // %D is the temporary folder with its trailing slash; %d is the same text without its first
    // character, so "C%d" puts the drive letter in place of it.
    QStringList raggiungibili;
    QStringList attesi;     // names tried, in order
    bool esito;
    QStringList messaggi;
    // Scripts the prompter's answers before the call; when left null, nothing is scripted.
    void (*risposte)(ScriptedPrompter&) = nullptr;
    const char* datiIniDopo = nullptr;  // expected [CONFIG] after, when written
};

const QString kNamedShareWarning = QStringLiteral(
    "warning: Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - DATI - e non con "
    "la lettera che lo identifica. Si consiglia di correggere la condivisione oppure di correggere "
    "manualmente la sezione Percorso Nel Server nel file Dati.ini accanto al database");

class OpeningRoutine : public ::testing::TestWithParam<Caso> {};

TEST_P(OpeningRoutine, TriesTheNamesInOrder) {
    const Caso& c = GetParam();
    qgtest::TempDir dir;
    const QString d = QString::fromStdString(dir.path().string()) + "/";
    if (c.datiIni) {
        // Written as DATI.INI, while the read below looks the name up without regard to case.
        QFile f(d + "DATI.INI");  // the suite writes it in any case
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[CONFIG]\r\n") + c.datiIni);
    }
    QString cartella = QString::fromUtf8(c.cartella).replace("%D", d);
    // A network folder's dati.ini is read through the mapping of its share.
    qg::Paths::Mapping mapping;
    // Both shares map to the temporary folder, so a UNC folder finds its dati.ini there.
    mapping.add("\\\\SRV\\D", d);
    mapping.add("\\\\SRV\\DATI", d);
    // Same recording as Registra, but built with credentials and the share mapping so the routine
    // can resolve network folders.
    class Apri : public qg::ApriDatabase {
    public:
        Apri(QSet<QString> r, qg::Paths::Mapping m)
            : qg::ApriDatabase(qg::Credenziali{"SYSDBA", "x"}, std::move(m)), r_(std::move(r)) {}
        bool connettiOCrea(fb::Database&, const QString& percorso, const QString& server, qg::Prompter&,
                           const QString&, const QString&, const QString&) override {
            QString nome = server.isEmpty() ? percorso : server + ":" + percorso;
            tentativi << nome;
            return r_.contains(nome);
        }
        QStringList tentativi;
        QSet<QString> r_;
    };
    QSet<QString> raggiungibili;
    for (const auto& r : c.raggiungibili) raggiungibili << QString(r).replace("%D", d).replace("%d", d.mid(1));
    Apri apriConMapping(raggiungibili, mapping);

    ScriptedPrompter p;
    if (c.risposte) c.risposte(p);
    fb::Database db;
    // Runs the routine on the folder and file name with the recording opener; the two middle
    // arguments stay at their defaults.
    EXPECT_EQ(qg::AttivaDatabase(db, cartella, "archivio.fdb", p, {}, {}, apriConMapping), c.esito);
    QStringList attesi;
    for (const auto& a : c.attesi) attesi << QString(a).replace("%D", d).replace("%d", d.mid(1));
    EXPECT_EQ(apriConMapping.tentativi, attesi);
    // Each message carries its kind as a prefix, for example "info:", "warning:", "error:" or
    // "inputTwo:".
    EXPECT_EQ(p.messages(), c.messaggi);
    // Only cases that expect a rewritten dati.ini check it. The file is found without regard to
    // case, since the routine may have created it.
    if (c.datiIniDopo) {
        QFile f(qg::Paths::findFileCaseInsensitive(d, "dati.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[CONFIG]\r\n") + c.datiIniDopo);
    }
}

// The cases cover these paths. An alias is tried first as server:alias, falling back to the folder
// path. PercorsoDatabase gives a UNC attempt and ends there. A one-letter share becomes
// server:drive path. A named share needs Percorso Nel Server or only warns. With nothing
// configured, or an empty section, the folder is tried, then the dialog's server and drive, which
// are saved to dati.ini.
INSTANTIATE_TEST_SUITE_P(
    DatiIni, OpeningRoutine,
    ::testing::Values(
        Caso{"AliasFirst", "Nome Server=SRV\r\nAlias=ditta1\r\n", "%D", {"SRV:ditta1"}, {"SRV:ditta1"}, true, {}},
        Caso{"AliasUnreachableFallsToFolder", "Nome Server=SRV\r\nAlias=ditta1\r\n", "%D",
             {"%Darchivio.fdb"}, {"SRV:ditta1", "%Darchivio.fdb"}, true, {}},
        Caso{"PercorsoDatabaseEndsTheRoutine", "Nome Server=SRV\r\nPercorsoDatabase=DATI\r\n", "%D", {},
             {"\\\\SRV\\DATI\\archivio.fdb"}, false, {}},
        Caso{"OneLetterShare", nullptr, "\\\\SRV\\D\\DATI\\", {"SRV:D:\\DATI\\archivio.fdb"},
             {"SRV:D:\\DATI\\archivio.fdb"}, true, {}},
        Caso{"OneLetterShareFailingAsksNothingMore", "", "\\\\SRV\\D\\DATI\\", {},
             {"SRV:D:\\DATI\\archivio.fdb"}, false, {}},
        Caso{"NamedShareWithPercorsoNelServer", "Percorso Nel Server=E:\\ARCHIVI\\", "\\\\SRV\\DATI\\",
             {"SRV:E:\\ARCHIVI\\archivio.fdb"}, {"SRV:E:\\ARCHIVI\\archivio.fdb"}, true, {}},
        Caso{"NamedShareWithPercorsoNelServerFailing", "Percorso Nel Server=E:\\ARCHIVI\\",
             "\\\\SRV\\DATI\\", {}, {"SRV:E:\\ARCHIVI\\archivio.fdb"}, false,
             {"error: Errore: nonostante le configurazioni, il particolare percorso di rete sta rendendo "
              "impossibile l'attivazione del database"}},
        Caso{"NamedShareWithoutPercorsoNelServer", "", "\\\\SRV\\DATI\\", {}, {}, false,
             {kNamedShareWarning}},
        Caso{"NothingConfiguredDialogAnswered", nullptr, "%D", {"PC1:C%darchivio.fdb"},
             {"%Darchivio.fdb", "PC1:C%darchivio.fdb"}, true,
             {"info: Non trovato dati.ini", "inputTwo: Non trovato dati.ini"},
             [](ScriptedPrompter& p) { p.two("PC1", "C"); }, "Nome Server=PC1\r\nLettera Disco Server=C\r\n"},
        Caso{"NothingConfiguredDialogCancelled", "", "%D", {}, {"%Darchivio.fdb"}, false,
             {"info: Non trovato dati.ini", "inputTwo: Non trovato dati.ini",
              "error: Apertura / creazione del database non riuscita!"},
             [](ScriptedPrompter& p) { p.cancel(); }, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(OpeningRoutine, ServerNameAndDriveLetterReplaceTheFirstCharacter) {
    // "Lettera Disco Server" replaces the first character of the folder.
    qgtest::TempDir dir;
    QFile f(QString::fromStdString(dir.file("dati.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[CONFIG]\r\nNome Server=SRV\r\nLettera Disco Server=E\r\n");
    f.close();
    Registra apri({});
    ScriptedPrompter p;
    fb::Database db;
    const QString d = QString::fromStdString(dir.path().string()) + "/";
    // The file name is empty, yet the second attempt ends in archivio.fdb, so an empty name falls
    // back to that one.
    EXPECT_FALSE(qg::AttivaDatabase(db, d, "", p, {}, {}, apri));
    ASSERT_EQ(apri.tentativi.size(), 2);
    EXPECT_EQ(apri.tentativi[1], "SRV:E" + d.mid(1) + "archivio.fdb");
}

// The real opener creates a missing file and says so once. Opening it again succeeds silently.
TEST(OpeningRoutine, MissingFileIsCreatedWithItsMessage) {
    qgtest::TempDir dir;
    const QString d = QString::fromStdString(dir.path().string()) + "/";
    ScriptedPrompter p;
    fb::Database db;
    ASSERT_TRUE(qg::AttivaDatabase(db, d, "nuova.fdb", p));
    EXPECT_EQ(p.messages(), QStringList{"info: Effettuata creazione data base"});
    EXPECT_TRUE(db.connected());
    db.disconnect();
    // Opened again: no creation, no message.
    ScriptedPrompter p2;
    ASSERT_TRUE(qg::AttivaDatabase(db, d, "nuova.fdb", p2));
    EXPECT_TRUE(p2.messages().isEmpty());
    db.dropDatabase();
}

// A file of 8192 'x' bytes cannot be opened. With the dialog cancelled, the routine fails, records
// an error and leaves the bytes as they were.
TEST(OpeningRoutine, FileThatIsNotADatabaseIsNeverReplaced) {
    qgtest::TempDir dir;
    const QString d = QString::fromStdString(dir.path().string()) + "/";
    QFile f(d + "rotto.fdb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    QFile ini(d + "dati.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CONFIG]\r\nNome Server=\r\n");
    ini.close();
    ScriptedPrompter p;
    p.cancel();
    fb::Database db;
    qg::ApriDatabase apri;
    EXPECT_FALSE(qg::AttivaDatabase(db, d, "rotto.fdb", p, {}, {}, apri));
    EXPECT_FALSE(apri.ultimoErrore().isEmpty());
    QFile again(d + "rotto.fdb");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(8192, 'x'));
}

// nomeConnessione refuses UNC and drive-letter paths, returning an empty string. It keeps
// server:path names as given and puts a non-empty host/port in front of a local path.
TEST(OpeningRoutine, UncNamesAreNotOpenedHere) {
    EXPECT_EQ(qg::ApriDatabase::nomeConnessione("\\\\SRV\\DATI\\a.fdb", {}), QString());
    EXPECT_EQ(qg::ApriDatabase::nomeConnessione("D:\\DATI\\a.fdb", {}), QString());
    EXPECT_EQ(qg::ApriDatabase::nomeConnessione("SRV:D:\\DATI\\a.fdb", {}), "SRV:D:\\DATI\\a.fdb");
    EXPECT_EQ(qg::ApriDatabase::nomeConnessione("/x/a.fdb", "127.0.0.1/3051"), "127.0.0.1/3051:/x/a.fdb");
}

// The mode is matched regardless of case. The table name is quoted, every line but the last field
// ends with a comma, and the database form gives four lines for two columns. DataSQL writes the
// date quoted as month/day/year.
TEST(CreaUpdateSQL, BuildsModifyAndInsertTexts) {
    EXPECT_EQ(qg::CreaUpdateSQL({"CODICE", "NOME"}, "CLIENTI", "update"),
              (QStringList{"UPDATE \"CLIENTI\"", "SET", "CODICE=:CODICE,", "NOME=:NOME"}));
    EXPECT_EQ(qg::CreaUpdateSQL({"CODICE", "NOME"}, "CLIENTI", "INSERT"),
              (QStringList{"INSERT INTO \"CLIENTI\"", "(", "CODICE,", "NOME", ")", "VALUES", "(", ":CODICE,",
                           ":NOME", ")"}));
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE CLIENTI (CODICE INTEGER, NOME VARCHAR(10));");
    EXPECT_EQ(qg::CreaUpdateSQL(t.db(), t.db().defaultTransaction(), {"SELECT * FROM CLIENTI"}, "CLIENTI",
                                "UPDATE")
                  .size(),
              4);
    EXPECT_EQ(qg::DataSQL(QDate(2023, 12, 31)), "'12/31/2023'");
}

}  // namespace
