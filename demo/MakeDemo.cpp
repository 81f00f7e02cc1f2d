// qg-make-demo <folder>: creates, once, a demo company under the folder.
//
//   <folder>/windows/quadrel.ini    the settings file (QUERYGEN_WINDIR=<folder>/windows)
//   <folder>/ditta.cfg              the current company
//   <folder>/dati.ini               an empty [CONFIG]: the database is local (embedded)
//   <folder>/NomiDit/NomiDit.db     the list of companies (three rows)
//   <folder>/archivio.fdb           the company database: CLIENTI, ARTICOLI, ORDINI, ORDINIRIGHE
//   <folder>/stato/ lavoro/ temp/ Help/
//
// An existing demo is left as it is.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <random>

#include "core/common/Cp1252.h"
#include "core/common/IniFile.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Types.h"
#include "paradox/ParadoxTable.h"

namespace {

// The first name is the current company written to ditta.cfg. NomiDit.db numbers them from 1 by
// position, and each name gets its own section in quadrel.ini, so reordering the list changes all
// three files.
const QStringList kDitte = {QStringLiteral("Rossi Forniture S.r.l."),
                            QStringLiteral("Bianchi & Figli S.p.A."),
                            QStringLiteral("Verdi Alimentari S.n.c.")};

// The database and Paradox writers take std::string, so every QString passes through here as
// UTF-8.
std::string u8(const QString& s) { return s.toUtf8().toStdString(); }

// Truncates any existing file. If the file cannot be opened, it reports the path on stderr and
// returns false, and main stops with exit code 1.
bool scriviFile(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "qg-make-demo: cannot write %s\n", qPrintable(percorso));
        return false;
    }
    f.write(contenuto);
    return true;
}

// A fixed seed replays the same sequence of draws, so with the same standard library the demo data
// come out the same on every run.
class Generatore {
public:
    explicit Generatore(unsigned seme) : rng_(seme) {}
    // Both bounds are inclusive, so intero(1, 6) returns any of 1 through 6.
    int intero(int da, int a) { return std::uniform_int_distribution<int>(da, a)(rng_); }
    // Returns true with probability p: probabilita(0.1) is true about one call in ten.
    bool probabilita(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    template <class T>
    const T& uno(const QList<T>& lista) {
        // The list must not be empty, because the index range is 0 to size - 1.
        return lista[intero(0, int(lista.size()) - 1)];
    }
    const QString& uno(const QStringList& lista) { return lista[intero(0, int(lista.size()) - 1)]; }

private:
    std::mt19937 rng_;
};

// Copies year, month and day field by field into the database's date type.
fb::Date data(const QDate& d) { return fb::Date{d.year(), d.month(), d.day()}; }

// The statements run in list order, and that order matters: CLIENTI and ARTICOLI must exist before
// ORDINI and ORDINIRIGHE declare REFERENCES to them.
void creaTabelle(fb::Database& db) {
    const char* ddl[] = {
        "CREATE TABLE CLIENTI (\n"
        "  CODICE INTEGER NOT NULL PRIMARY KEY,\n"
        "  RAGIONE_SOCIALE VARCHAR(60) NOT NULL,\n"
        "  INDIRIZZO VARCHAR(60),\n"
        "  CAP CHAR(5),\n"
        "  CITTA VARCHAR(40),\n"
        "  PROVINCIA CHAR(2),\n"
        "  PARTITA_IVA CHAR(11),\n"
        "  TELEFONO VARCHAR(20),\n"
        "  EMAIL VARCHAR(60),\n"
        "  DATA_INSERIMENTO DATE,\n"
        "  FIDO NUMERIC(15,2),\n"
        "  NOTE BLOB SUB_TYPE TEXT\n"
        ")",
        "CREATE INDEX IDX_CLIENTI_CITTA ON CLIENTI (CITTA)",
        "CREATE TABLE ARTICOLI (\n"
        "  CODICE VARCHAR(15) NOT NULL PRIMARY KEY,\n"
        "  DESCRIZIONE VARCHAR(80) NOT NULL,\n"
        "  CATEGORIA VARCHAR(30),\n"
        "  UNITA_MISURA CHAR(3),\n"
        "  PREZZO NUMERIC(15,4),\n"
        "  ALIQUOTA_IVA NUMERIC(5,2),\n"
        "  GIACENZA NUMERIC(15,3),\n"
        "  ATTIVO SMALLINT DEFAULT 1\n"
        ")",
        "CREATE INDEX IDX_ARTICOLI_CATEGORIA ON ARTICOLI (CATEGORIA)",
        "CREATE TABLE ORDINI (\n"
        "  NUMERO INTEGER NOT NULL PRIMARY KEY,\n"
        "  DATA_ORDINE DATE NOT NULL,\n"
        "  CLIENTE INTEGER NOT NULL REFERENCES CLIENTI (CODICE),\n"
        "  DATA_CONSEGNA DATE,\n"
        "  STATO VARCHAR(20),\n"
        "  TOTALE NUMERIC(15,2),\n"
        "  NOTE VARCHAR(200),\n"
        "  INSERITO_IL TIMESTAMP\n"
        ")",
        "CREATE INDEX IDX_ORDINI_DATA ON ORDINI (DATA_ORDINE)",
        "CREATE TABLE ORDINIRIGHE (\n"
        "  NUMERO INTEGER NOT NULL REFERENCES ORDINI (NUMERO),\n"
        "  RIGA INTEGER NOT NULL,\n"
        "  ARTICOLO VARCHAR(15) NOT NULL REFERENCES ARTICOLI (CODICE),\n"
        "  QUANTITA NUMERIC(15,3),\n"
        "  PREZZO NUMERIC(15,4),\n"
        "  SCONTO NUMERIC(5,2),\n"
        "  IMPORTO NUMERIC(15,2),\n"
        "  PRIMARY KEY (NUMERO, RIGA)\n"
        ")",
        "CREATE SEQUENCE GEN_ORDINI",
    };
    fb::Transaction tr(db);
    for (const char* s : ddl) {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(s);
        st.execute();
        // Commits each statement while keeping the transaction open, so the next statement sees
        // the tables already created.
        tr.commitRetaining();
    }
    tr.commit();
}

void riempi(fb::Database& db) {
    // Every value below comes from this one generator, so adding or moving a draw shifts every
    // later value.
    Generatore g(20240611);
    const QStringList nomi = {"Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo",
                              "Ricci", "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca",
                              "Mancini", "Costa", "Giordano", "D'Amico", "Lombardi", "Moretti",
                              "Barbieri", "Fontana", "Santoro", "Mariani", "Rinaldi", "Caruso",
                              "Ferrara", "Galli", "Martini", "Leone", "Longo", "Gentile", "Martinelli",
                              "Vitale", "Lombardo", "Serra", "Coppola", "De Santis", "D'Angelo",
                              "Marchetti", "Parisi", "Villa", "Conte", "Ferraro", "Nicolò Fabbri",
                              "Niccolò Benedetti", "Sant'Ambrogio", "Dell'Orto"};
    const QStringList forme = {"S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "& C.", "Società Cooperativa",
                               "Ditta Individuale"};
    const QStringList attivita = {"Ferramenta", "Alimentari", "Caffè", "Pasticceria", "Edilizia",
                                  "Trasporti", "Elettroforniture", "Tessuti", "Enoteca",
                                  "Falegnameria", "Cartoleria", "Macelleria", "Profumeria",
                                  "Agriturismo", "Officina"};
    struct Citta {
        const char* nome;
        const char* prov;
        const char* cap;
    };
    // Name, province and postal code sit together, so a client's CAP and PROVINCIA always match
    // its CITTA.
    const QList<Citta> citta = {
        {"Milano", "MI", "20121"},        {"Roma", "RM", "00184"},
        {"Napoli", "NA", "80133"},        {"Torino", "TO", "10121"},
        {"Forlì", "FC", "47121"},         {"Cantù", "CO", "22063"},
        {"L'Aquila", "AQ", "67100"},      {"Reggio nell'Emilia", "RE", "42121"},
        {"Sant'Agata de' Goti", "BN", "82019"}, {"Bologna", "BO", "40121"},
        {"Firenze", "FI", "50122"},       {"Genova", "GE", "16121"},
        {"Palermo", "PA", "90133"},       {"Bari", "BA", "70121"},
        {"Verona", "VR", "37121"},        {"Padova", "PD", "35122"},
        {"Cefalù", "PA", "90015"},        {"Positano", "SA", "84017"},
        {"Trento", "TN", "38122"},        {"Aosta", "AO", "11100"}};
    const QStringList vie = {"Via Roma", "Corso Italia", "Via Garibaldi", "Piazza Duomo",
                             "Via dell'Industria", "Viale Europa", "Via Sant'Eufemia",
                             "Via Nazionale", "Largo Cavour", "Via Cà Rossa", "Via dei Mille"};
    const QStringList note = {"Cliente storico, pagamento a 30 giorni.",
                              "Consegna solo al mattino; chiedere di Nicolò.",
                              "Richiede fattura elettronica all'indirizzo PEC.",
                              "Sconto concordato del 5% sugli ordini superiori a 1.000 €.",
                              "Attenzione: l'ingresso merci è sul retro."};

    // All three tables are filled in this one transaction and committed once at the end. If an
    // error is thrown first, nothing is committed, and main deletes the file.
    fb::Transaction tr(db);
    tr.start();

    // CLIENTI
    const int nClienti = 320;
    {
        fb::Statement st(db, tr);
        st.setSql(
            "INSERT INTO CLIENTI (CODICE, RAGIONE_SOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
            "PARTITA_IVA, TELEFONO, EMAIL, DATA_INSERIMENTO, FIDO, NOTE) VALUES (:CODICE, :RS, "
            ":INDIRIZZO, :CAP, :CITTA, :PROV, :PIVA, :TEL, :EMAIL, :DATA, :FIDO, :NOTE)");
        // Client codes are exactly 1 to 320, with no gaps, and the orders pick their CLIENTE from
        // that range.
        for (int i = 1; i <= nClienti; ++i) {
            const Citta& c = g.uno(citta);
            const QString rs =
                g.uno(attivita) + QLatin1Char(' ') + g.uno(nomi) + QLatin1Char(' ') + g.uno(forme);
            st.param("CODICE").setInt(i);
            st.param("RS").setString(u8(rs));
            st.param("INDIRIZZO").setString(u8(g.uno(vie) + QLatin1Char(' ') + QString::number(g.intero(1, 180))));
            st.param("CAP").setString(c.cap);
            st.param("CITTA").setString(c.nome);
            st.param("PROV").setString(c.prov);
            // About one client in ten has no VAT number.
            if (g.probabilita(0.1))
                st.param("PIVA").setNull();
            else
                st.param("PIVA").setString(QStringLiteral("%1").arg(g.intero(10000000, 99999999), 8, 10, QLatin1Char('0')).toStdString() + "001");
            if (g.probabilita(0.15))
                st.param("TEL").setNull();
            else
                st.param("TEL").setString("0" + std::to_string(g.intero(10, 99)) + " " + std::to_string(g.intero(100000, 9999999)));
            if (g.probabilita(0.3))
                st.param("EMAIL").setNull();
            else
                st.param("EMAIL").setString("info" + std::to_string(i) + "@esempio.it");
            // Any day from 2015-01-01 up to 3000 days later.
            st.param("DATA").setDate(data(QDate(2015, 1, 1).addDays(g.intero(0, 3000))));
            if (g.probabilita(0.2))
                st.param("FIDO").setNull();
            else
                st.param("FIDO").setDecimal(fb::Decimal{int64_t(g.intero(5, 500)) * 10000, 2});
            if (g.probabilita(0.7))
                st.param("NOTE").setNull();
            else
                st.param("NOTE").setBlob(u8(g.uno(note)));
            st.execute();
        }
    }

    // ARTICOLI
    const QStringList categorie = {"Ferramenta", "Alimentari", "Bevande", "Cancelleria", "Elettrico",
                                   "Idraulica", "Pulizia", "Abbigliamento"};
    const QStringList oggetti = {"Viti autofilettanti", "Caffè in grani", "Olio extravergine d'oliva",
                                 "Penne a sfera", "Cavo elettrico", "Raccordo a gomito",
                                 "Detergente per pavimenti", "Guanti da lavoro", "Pasta di Gragnano",
                                 "Acqua minerale", "Quaderni a righe", "Lampadina LED",
                                 "Tubo multistrato", "Sapone di Marsiglia", "Giacca antipioggia",
                                 "Vino rosso dell'Etna", "Parmigiano Reggiano", "Nastro isolante",
                                 "Rubinetto miscelatore", "Caffè decaffeinato"};
    const QStringList varianti = {"", "confezione da 6", "formato grande", "linea Più",
                                  "qualità extra", "misura 8×40", "rosso", "blu", "d'importazione"};
    const QStringList unita = {"PZ", "KG", "LT", "CF", "MT"};
    const int nArticoli = 240;
    QStringList codiciArticoli;
    // Kept index-aligned with codiciArticoli, so each order line can price its article from the
    // same index.
    QList<int64_t> prezzi;  // in ten-thousandths
    {
        fb::Statement st(db, tr);
        st.setSql(
            "INSERT INTO ARTICOLI (CODICE, DESCRIZIONE, CATEGORIA, UNITA_MISURA, PREZZO, "
            "ALIQUOTA_IVA, GIACENZA, ATTIVO) VALUES (:CODICE, :DESCR, :CAT, :UM, :PREZZO, :IVA, "
            ":GIAC, :ATTIVO)");
        for (int i = 1; i <= nArticoli; ++i) {
            // Codes run from ART00001 to ART00240, zero-padded to five digits.
            const QString codice = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
            const QString v = g.uno(varianti);
            const QString descr = g.uno(oggetti) + (v.isEmpty() ? QString() : QStringLiteral(" ") + v);
            // Prices are in ten-thousandths of a euro: a draw of 50 gives 5000, that is 0.5000,
            // and a draw of 250000 gives 25000000, that is 2500.0000.
            const int64_t prezzo = int64_t(g.intero(50, 250000)) * 100;  // 0,5 .. 2500 euro
            codiciArticoli << codice;
            prezzi << prezzo;
            st.param("CODICE").setString(u8(codice));
            st.param("DESCR").setString(u8(descr));
            if (g.probabilita(0.05))
                st.param("CAT").setNull();
            else
                st.param("CAT").setString(u8(g.uno(categorie)));
            st.param("UM").setString(u8(g.uno(unita)));
            st.param("PREZZO").setDecimal(fb::Decimal{prezzo, 4});
            // 22% appears three times out of five, so about three articles in five get it; at
            // scale 2 the entries read 4.00, 10.00 and 22.00.
            const int ive[] = {400, 1000, 2200, 2200, 2200};
            st.param("IVA").setDecimal(fb::Decimal{ive[g.intero(0, 4)], 2});
            // Stock from 0.000 to 5000.000, in thousandths.
            st.param("GIAC").setDecimal(fb::Decimal{int64_t(g.intero(0, 5000000)), 3});
            st.param("ATTIVO").setInt(g.probabilita(0.9) ? 1 : 0);
            st.execute();
        }
    }

    // ORDINI and ORDINIRIGHE
    const QStringList stati = {"Inserito", "Confermato", "In consegna", "Evaso", "Evaso",
                               "Annullato"};
    const QStringList noteOrdini = {"Consegna urgente", "Ritiro in sede", "Imballo con cura: merce fragile",
                                    "Fatturare a fine mese", "Contattare l'ufficio acquisti prima della consegna"};
    const int nOrdini = 1500;
    {
        fb::Statement ordine(db, tr);
        ordine.setSql(
            "INSERT INTO ORDINI (NUMERO, DATA_ORDINE, CLIENTE, DATA_CONSEGNA, STATO, TOTALE, NOTE, "
            "INSERITO_IL) VALUES (:NUMERO, :DATA, :CLIENTE, :CONSEGNA, :STATO, :TOTALE, :NOTE, :INS)");
        fb::Statement riga(db, tr);
        riga.setSql(
            "INSERT INTO ORDINIRIGHE (NUMERO, RIGA, ARTICOLO, QUANTITA, PREZZO, SCONTO, IMPORTO) "
            "VALUES (:NUMERO, :RIGA, :ARTICOLO, :QTA, :PREZZO, :SCONTO, :IMPORTO)");
        for (int n = 1; n <= nOrdini; ++n) {
            const QDate giorno = QDate(2022, 1, 3).addDays(g.intero(0, 900));
            // Each order gets one to six lines, numbered from 1.
            const int righe = g.intero(1, 6);
            for (int r = 1; r <= righe; ++r) {
                const int a = g.intero(0, nArticoli - 1);
                // Quantities are whole units from 1 to 50, stored in thousandths: 3 units is 3000.
                const int64_t qtaMill = int64_t(g.intero(1, 50)) * 1000;
                // Discounts run in whole percents from 1% to 20%, drawn for about three lines in
                // ten: a draw of 5 gives 500, that is 5.00%.
                const int sconto = g.probabilita(0.3) ? g.intero(1, 20) * 100 : 0;  // hundredths of %
                // The line amount in cents: quantity * price * (1 - discount), rounded.
                const double imp = double(qtaMill) / 1000.0 * double(prezzi[a]) / 10000.0 *
                                   (1.0 - sconto / 10000.0);
                // Half-up rounding to cents. For example, 2 units at 1.2345 with no discount gives
                // 2.469, so 246.9 + 0.5 truncates to 247, stored as 2.47.
                const int64_t cent = int64_t(imp * 100.0 + 0.5);
                riga.param("NUMERO").setInt(n);
                riga.param("RIGA").setInt(r);
                riga.param("ARTICOLO").setString(u8(codiciArticoli[a]));
                riga.param("QTA").setDecimal(fb::Decimal{qtaMill, 3});
                riga.param("PREZZO").setDecimal(fb::Decimal{prezzi[a], 4});
                // SCONTO is NULL only on undiscounted lines, about half of them; the other
                // undiscounted lines store 0.00.
                if (sconto == 0 && g.probabilita(0.5))
                    riga.param("SCONTO").setNull();
                else
                    riga.param("SCONTO").setDecimal(fb::Decimal{sconto, 2});
                riga.param("IMPORTO").setDecimal(fb::Decimal{cent, 2});
                // The order row first: the lines refer to it.
                if (r == 1) {
                    // The order's own values are drawn only after its first line's values, so the
                    // draw order interleaves lines and orders.
                    ordine.param("NUMERO").setInt(n);
                    ordine.param("DATA").setDate(data(giorno));
                    // Always one of the client codes 1 to nClienti inserted above, so the foreign
                    // key holds.
                    ordine.param("CLIENTE").setInt(g.intero(1, nClienti));
                    const QString stato = g.uno(stati);
                    // Only orders in a delivery state get a delivery date, 1 to 20 days after the
                    // order date.
                    if (stato == QLatin1String("Evaso") || stato == QLatin1String("In consegna"))
                        ordine.param("CONSEGNA").setDate(data(giorno.addDays(g.intero(1, 20))));
                    else
                        ordine.param("CONSEGNA").setNull();
                    ordine.param("STATO").setString(u8(stato));
                    // Left NULL here; the UPDATE below fills it from the lines.
                    ordine.param("TOTALE").setNull();
                    if (g.probabilita(0.8))
                        ordine.param("NOTE").setNull();
                    else
                        ordine.param("NOTE").setString(u8(g.uno(noteOrdini)));
                    // The insert time falls on the order's day, between 08:00:00 and 18:59:59.
                    ordine.param("INS").setTimestamp(fb::Timestamp{
                        data(giorno), fb::Time{g.intero(8, 18), g.intero(0, 59), g.intero(0, 59), 0}});
                    ordine.execute();
                }
                riga.execute();
            }
        }
    }
    // The order totals from their lines.
    {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        // Each order's total is the sum of its line amounts. Cancelled orders are skipped and keep
        // a NULL TOTALE.
        st.setSql(
            "UPDATE ORDINI O SET TOTALE = (SELECT SUM(R.IMPORTO) FROM ORDINIRIGHE R "
            "WHERE R.NUMERO = O.NUMERO) WHERE O.STATO <> 'Annullato'");
        st.execute();
        // The same statement object is reused with new SQL. The generator is set to the highest
        // order number, so the next value it returns is 1501.
        st.setSql("SET GENERATOR GEN_ORDINI TO " + std::to_string(nOrdini));
        st.execute();
    }
    tr.commit();
}

// Writes a Paradox table with a five-character code "1" to "3" and the company name. Any exception
// becomes a message on stderr and a false return.
bool creaNomiDit(const QString& cartella) {
    try {
        px::ParadoxTable t;
        t.create(u8(cartella), "NomiDit.db",
                 {{"Codice", px::FieldType::Alpha, 5}, {"Descrizione", px::FieldType::Alpha, 40}});
        for (int i = 0; i < kDitte.size(); ++i) t.append({std::to_string(i + 1), u8(kDitte[i])});
        t.close();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qg-make-demo: NomiDit.db: %s\n", e.what());
        return false;
    }
}

// radice ends with '/', so appending gives folder paths, each of which ends with '/' too. The
// windows folder must already exist, which main ensures. Every company gets the same folders and
// the same database.
bool creaImpostazioni(const QString& radice) {
    // Written through the INI writer, so the file is what the suite writes: CP1252, CR LF.
    qg::IniFile ini(radice + QStringLiteral("windows/quadrel.ini"));
    ini.writeString(QStringLiteral("DITTA"), QStringLiteral("Directory ditta"), radice);
    for (const QString& d : kDitte) {
        ini.writeString(d, QStringLiteral("Directory di lavoro"), radice + QStringLiteral("lavoro/"));
        ini.writeString(d, QStringLiteral("Directory bin"), radice);
        ini.writeString(d, QStringLiteral("Directory tabelle temporanee"), radice + QStringLiteral("temp/"));
        ini.writeString(d, QStringLiteral("Archivio"), radice + QStringLiteral("archivio.fdb"));
        ini.writeString(d, QStringLiteral("ObbedisciStato"), QStringLiteral("No"));
    }
    ini.writeString(QStringLiteral("SelDittaDde"), QStringLiteral("AbilitaDDE"), QStringLiteral("NO"));
    // Nothing reaches the disk before save(); on failure, the writer's error text is printed.
    if (!ini.save()) {
        std::fprintf(stderr, "qg-make-demo: %s\n", qPrintable(ini.errorString()));
        return false;
    }
    return true;
}

// The page written to Help/Pubblicazione1.htm.
const char* const kHelp =
    "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\">"
    "<title>Progetto Query Generica</title></head>\n<body>\n"
    "<h1>Progetto Query Generica</h1>\n"
    "<p>Ditta dimostrativa con le tabelle CLIENTI, ARTICOLI, ORDINI e ORDINIRIGHE.</p>\n"
    "<ul><li>F9 - Cambio ditta</li><li>F12 - Ditta successiva</li>"
    "<li>F11 - Stato di chiusura (con ObbedisciStato=Si)</li></ul>\n"
    "</body></html>\n";

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Sets the C library's locale back to "C" after QCoreApplication has set it from the
    // environment.
    std::setlocale(LC_ALL, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: qg-make-demo <folder>\n");
        return 2;
    }
    // Relative paths become absolute, with a trailing slash, because every later path is built by
    // appending to radice.
    QString radice = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!radice.endsWith(QLatin1Char('/'))) radice += QLatin1Char('/');
    // quadrel.ini is written last, so its presence means an earlier run finished. In that case the
    // program exits with 0 and changes nothing; a run that stopped earlier is simply repeated.
    if (QFileInfo::exists(radice + QStringLiteral("windows/quadrel.ini"))) {
        std::printf("qg-make-demo: the demo company already exists in %s\n", qPrintable(radice));
        return 0;
    }
    QDir d;
    // mkpath also creates radice itself and any missing parents.
    for (const char* sub : {"windows", "NomiDit", "stato", "lavoro", "temp", "Help"}) {
        if (!d.mkpath(radice + QLatin1String(sub))) {
            std::fprintf(stderr, "qg-make-demo: cannot create %s%s\n", qPrintable(radice), sub);
            return 1;
        }
    }

    const QString fdb = radice + QStringLiteral("archivio.fdb");
    // An archivio.fdb already present, for example from a run that stopped after this step, is
    // kept as it is.
    if (!QFileInfo::exists(fdb)) {
        try {
            fb::Database db;
            db.setDatabaseName(u8(fdb));
            // The database is created with 4096-byte pages and the WIN1252 character set.
            db.createDatabase(4096, "WIN1252");
            creaTabelle(db);
            riempi(db);
            db.disconnect();
        } catch (const fb::Error& e) {
            std::fprintf(stderr, "qg-make-demo: %s\n", e.what());
            // A half-built database is deleted so the next run creates it again. Only fb::Error is
            // caught here.
            QFile::remove(fdb);
            return 1;
        }
    }
    if (!creaNomiDit(radice + QStringLiteral("NomiDit"))) return 1;
    // The current company is the first name, encoded in CP1252 and ending with CR LF.
    if (!scriviFile(radice + QStringLiteral("ditta.cfg"), qg::Cp1252::encode(kDitte.first()) + "\r\n"))
        return 1;
    if (!scriviFile(radice + QStringLiteral("dati.ini"), "[CONFIG]\r\n")) return 1;
    // STATO.TXT holds "APRITI" with no line ending.
    if (!scriviFile(radice + QStringLiteral("stato/STATO.TXT"), "APRITI")) return 1;
    if (!scriviFile(radice + QStringLiteral("Help/Pubblicazione1.htm"), kHelp)) return 1;
    // The settings file last: its presence marks a finished demo.
    if (!creaImpostazioni(radice)) return 1;
    std::printf("qg-make-demo: demo company created in %s\n", qPrintable(radice));
    return 0;
}
