/*
 * Builds the table name, instruction type, SQL and verification text that each structure wizard
 * hands back, and checks user input before those texts are built. The check functions return an
 * empty string when the input passes, or the first warning found. The builders format their input
 * without validating it, so callers must run the checks first. The list functions read the whole
 * catalogue through `Catalogo::leggi` on every call and filter out system names. `campi` also
 * turns each column's stored type into the type and size names the type-change instruction uses.
 */
#include "core/maintenance/TestiWizard.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"

namespace qg {

namespace {

const QChar kCr = u'\r';

// "(15,2)" for DECIMAL, "(40)" for VARCHAR, nothing otherwise; `blank` puts a blank
// before the parenthesis.
QString estensioneScritta(const QString& tipo, const QString& estensione, bool blank = false) {
    // With no size, nothing is written even for DECIMAL or VARCHAR. Example: DECIMAL with "2"
    // gives "(15,2)", or " (15,2)" with `blank`.
    if (estensione.isEmpty()) return {};
    const QString b = blank ? QStringLiteral(" ") : QString();
    if (tipo == QLatin1String("DECIMAL")) return b + QStringLiteral("(15,") + estensione + u')';
    if (tipo == QLatin1String("VARCHAR")) return b + u'(' + estensione + u')';
    return {};
}

}  // namespace

const std::vector<TestiWizard::TipoCampo>& TestiWizard::tipiCampo() {
    // Built once on first use; only the DECIMAL and VARCHAR entries enable a size, matching the
    // two types `controllaEstensione` and `estensioneScritta` handle.
    static const std::vector<TipoCampo> tipi = {
        {"BLOB (Memo)", "BLOB", false},
        {"DECIMAL (Decimale con precisione)", "DECIMAL", true},
        {"DATE (Data)", "DATE", false},
        {"FLOAT (Decimale)", "FLOAT", false},
        {"INTEGER (Intero grande)", "INTEGER", false},
        {"SMALLINT (Intero piccolo)", "SMALLINT", false},
        {"TIME (Ora)", "TIME", false},
        {"TIMPESTAMP (Data e ora)", "TIMESTAMP", false},
        {"VARCHAR (Alfanumerico)", "VARCHAR", true},
    };
    return tipi;
}

QString TestiWizard::controllaNome(const QString& nome) {
    // The checks run in order (empty, length, pattern, reserved word), and the first failure is
    // the one reported.
    if (nome.isEmpty()) return QStringLiteral("Attenzione: dati incompleti");
    if (nome.size() > 31)
        return QStringLiteral("Il nome ") + nome + QStringLiteral(" supera i 31 caratteri ammessi");
    // Only an upper-case letter may come first, then upper-case letters, digits, "_" or "$"; a
    // lower-case name fails here rather than being upper-cased.
    static const QRegularExpression semplice(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (!semplice.match(nome).hasMatch() || SqlText::isReservedWord(nome))
        return QStringLiteral("Il nome ") + nome +
               QStringLiteral(" non è valido: usare lettere maiuscole, cifre e \"_\", iniziando con "
                              "una lettera");
    return {};
}

QString TestiWizard::controllaEstensione(const QString& tipo, const QString& estensione,
                                         int byteCarattere) {
    // Any other type passes whatever its size text, even a non-empty one.
    if (tipo != QLatin1String("VARCHAR") && tipo != QLatin1String("DECIMAL")) return {};
    bool numero = false;
    const int n = estensione.toInt(&numero);
    if (tipo == QLatin1String("VARCHAR")) {
        // Bytes per character below 1 are treated as 1. Example: 4 bytes per character gives 32765
        // / 4 = 8191 characters at most.
        const int massimo = 32765 / std::max(1, byteCarattere);
        if (!numero || n < 1 || n > massimo)
            return QStringLiteral("La lunghezza di un campo VARCHAR deve essere compresa tra 1 e ") +
                   QString::number(massimo) + QStringLiteral(" caratteri");
        return {};
    }
    // A missing or non-numeric decimals value fails, since `numero` stays false.
    if (!numero || n < 0 || n > 15)
        return QStringLiteral("I decimali di un campo DECIMAL devono essere compresi tra 0 e 15");
    return {};
}

QString TestiWizard::controllaPosizione(int posizione, int massimo) {
    if (posizione < 1 || posizione > massimo)
        return QStringLiteral("La posizione deve essere compresa tra 1 e ") + QString::number(massimo);
    return {};
}

QString TestiWizard::controllaCampi(const std::vector<CampoNuovo>& campi, int byteCarattere) {
    // Checked field by field, in list order, with each field's name and size checked before the
    // duplicate and key-order tests.
    if (campi.empty()) return QStringLiteral("Attenzione: dati incompleti");
    QSet<QString> visti;
    bool dopoChiave = false;
    for (const CampoNuovo& c : campi) {
        if (QString m = controllaNome(c.nome); !m.isEmpty()) return m;
        if (QString m = controllaEstensione(c.tipo, c.estensione, byteCarattere); !m.isEmpty()) return m;
        if (visti.contains(c.nome))
            return QStringLiteral("Il campo che si desidera inserire è già presente");
        visti.insert(c.nome);
        // Once any non-key field has been seen, a later key field fails. Example: A (key), B, C
        // (key) stops at C.
        if (c.chiave && dopoChiave)
            return QStringLiteral("I campi appartenenti alla chiave primaria devono essere inseriti "
                                  "all'inizio della lista");
        if (!c.chiave) dopoChiave = true;
    }
    return {};
}

TestiWizard::Risultato TestiWizard::creaTabella(const QString& t, const std::vector<CampoNuovo>& campi) {
    QStringList chiave;
    for (const CampoNuovo& c : campi)
        if (c.chiave) chiave << c.nome;
    QString sql = QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (");
    // Each field starts on a new line, marked by a carriage return. A comma follows every field
    // but the last, and the last one too when the key constraint line comes after it.
    for (size_t k = 0; k < campi.size(); ++k) {
        const CampoNuovo& c = campi[k];
        sql += kCr + c.nome + u' ' + c.tipo + estensioneScritta(c.tipo, c.estensione);
        // Key fields get NOT NULL so the primary key can be declared on them.
        if (c.chiave) sql += QStringLiteral(" NOT NULL");
        if (k + 1 < campi.size() || !chiave.isEmpty()) sql += u',';
    }
    if (!chiave.isEmpty()) {
        QString nome = t + QStringLiteral("_PK");
        // The constraint name is kept to 30 characters: a 28-character table name would give 31,
        // so the first 27 characters are used with "_PK".
        if (nome.size() > 30) nome = t.left(27) + QStringLiteral("_PK");
        sql += kCr + QStringLiteral("CONSTRAINT ") + nome + QStringLiteral(" PRIMARY KEY(") +
               chiave.join(u',') + u')' + kCr;
    }
    sql += QStringLiteral(");");
    // The fields are not checked here; an empty list yields "CREATE TABLE T ();".
    return {t, QStringLiteral("CreaTabella"), sql, QStringLiteral("TestEsisteTabella=") + t};
}

TestiWizard::Risultato TestiWizard::aggiungiCampo(const QString& t, const CampoNuovo& c,
                                                  int posizione, int numeroCampi) {
    QString sql = QStringLiteral("ALTER TABLE ") + t + kCr + QStringLiteral("ADD ") + c.nome + u' ' +
                  c.tipo + estensioneScritta(c.tipo, c.estensione, true);
    // Position numeroCampi + 1 means appending, so no POSITION clause is written. With 5 fields,
    // position 6 writes only ADD, while position 2 adds ",\rALTER F POSITION 2".
    if (posizione < numeroCampi + 1)
        sql += u',' + QString(kCr) + QStringLiteral("ALTER ") + c.nome + QStringLiteral(" POSITION ") +
               QString::number(posizione);
    sql += u';';
    return {t, QStringLiteral("AggiungiCampi"), sql,
            QStringLiteral("TestEsisteCampo=") + t + u',' + c.nome};
}

TestiWizard::Risultato TestiWizard::creaGeneratore(const QString& g) {
    // "-" stands in the table column for instructions that belong to no table, as in the generator
    // drops.
    return {QStringLiteral("-"), QStringLiteral("CreaGeneratore"),
            QStringLiteral("CREATE GENERATOR ") + g + u';', QStringLiteral("TestEsisteGeneratore=") + g};
}

TestiWizard::Risultato TestiWizard::aggiungiIndice(const QString& t, const QString& i,
                                                   const QStringList& campi, bool discendente) {
    return {t, QStringLiteral("AggiungiIndici"),
            QStringLiteral("CREATE ") + (discendente ? QStringLiteral("DESCENDING ") : QString()) +
                QStringLiteral("INDEX ") + i + QStringLiteral(" ON ") + t + kCr + u'(' +
                campi.join(u',') + QStringLiteral(");"),
            QStringLiteral("TestEsisteIndice=") + i};
}

TestiWizard::Risultato TestiWizard::eliminaCampo(const QString& t, const QString& f) {
    return {t, QStringLiteral("EliminaCampo"),
            QStringLiteral("ALTER TABLE ") + t + kCr + QStringLiteral("DROP ") + f + u';',
            QStringLiteral("TestCampoCancellato=") + f};
}

TestiWizard::Risultato TestiWizard::eliminaGeneratore(const QString& g) {
    return {QStringLiteral("-"), QStringLiteral("EliminaGen"), QStringLiteral("DROP GENERATOR ") + g + u';',
            QStringLiteral("TestGeneratoreCancellato=") + g};
}

TestiWizard::Risultato TestiWizard::eliminaIndice(const QString& t, const QString& i) {
    return {t, QStringLiteral("EliminaIndice"), QStringLiteral("DROP INDEX ") + i + u';',
            QStringLiteral("TestIndiceCancellato=") + i};
}

TestiWizard::Risultato TestiWizard::eliminaTabella(const QString& t) {
    return {t, QStringLiteral("EliminaTabella"), QStringLiteral("DROP TABLE ") + t + u';',
            QStringLiteral("TestTabellaCancellata=") + t};
}

TestiWizard::Risultato TestiWizard::modificaChiave(const QString& t, const QStringList& campi) {
    // The SQL is the "PROCEDURAVKS" line followed by a call-like line; `TipiIstruzione::parametri`
    // reads back the list between its parentheses (here the table, then the key fields).
    return {t, QStringLiteral("ModChiave"),
            QStringLiteral("PROCEDURAVKS") + kCr + QStringLiteral("MODIFICACHIAVE(") + t + u',' +
                campi.join(u',') + u')',
            QStringLiteral("TestChiave=") + t};
}

TestiWizard::Risultato TestiWizard::modificaNomeCampo(const QString& t, const QString& f,
                                                      const QString& nuovo) {
    return {t, QStringLiteral("ModNCampo"),
            QStringLiteral("ALTER TABLE ") + t + kCr + QStringLiteral("ALTER ") + f + QStringLiteral(" TO ") +
                nuovo + u';',
            QStringLiteral("TestNomeCampo=") + f + u',' + nuovo};
}

TestiWizard::Risultato TestiWizard::modificaTipoCampo(const QString& t, const QString& f,
                                                      const QString& vecchioTipo,
                                                      const QString& vecchiaEstensione,
                                                      const QString& nuovoTipo,
                                                      const QString& nuovaEstensione, bool chiave) {
    bool numero = false;
    // The new size is normalised through an int, so "020" becomes "20". Empty or non-numeric text
    // becomes "0" in the SQL, but no size is written for the new type in the verification.
    const int n = nuovaEstensione.toInt(&numero);
    const QString dimensione = numero ? QString::number(n) : QStringLiteral("0");
    // Only the new type is upper-cased; the old type is written as given. Example: F from VARCHAR
    // "20" to "varchar" "40" verifies as "TestTipoCampo=F,VARCHAR(20),VARCHAR(40)".
    const QString nuovo = nuovoTipo.toUpper();
    return {t, chiave ? QStringLiteral("ModTCampoCh") : QStringLiteral("ModTCampo"),
            QStringLiteral("PROCEDURAVKS") + kCr + QStringLiteral("CONVERTICAMPO(") + t + u',' + f + u',' +
                vecchioTipo + u',' + nuovo + u',' + dimensione + u')',
            QStringLiteral("TestTipoCampo=") + f + u',' + vecchioTipo +
                estensioneScritta(vecchioTipo, vecchiaEstensione) + u',' + nuovo +
                estensioneScritta(nuovo, numero ? dimensione : QString())};
}

TestiWizard::Risultato TestiWizard::modificaNomeTabella(const QString& t, const QString& nuova) {
    // The instruction is filed under the new table name, while the SQL and the verification carry
    // both names.
    return {nuova, QStringLiteral("ModNTabella"),
            QStringLiteral("PROCEDURAVKS") + kCr + QStringLiteral("MODIFICANOMETABELLA(") + t + u',' +
                nuova + u')',
            QStringLiteral("TestNomeTabella=") + t + u',' + nuova};
}

TestiWizard::Risultato TestiWizard::modificaPosizioneCampo(const QString& t, const QString& f,
                                                           int vecchia, int nuova) {
    return {t, QStringLiteral("ModPosCampo"),
            QStringLiteral("ALTER TABLE ") + t + kCr + QStringLiteral("ALTER ") + f +
                QStringLiteral(" POSITION ") + QString::number(nuova) + u';',
            QStringLiteral("TestPosizioneCampo=") + t + u',' + f + u',' + QString::number(vecchia) +
                u',' + QString::number(nuova)};
}

QStringList TestiWizard::tabelle(fb::Database& db) {
    QStringList out;
    // Only names containing "RDB$" are dropped here, while `generatori` drops any name containing
    // "$". The result keeps the catalogue's order, since only `indici` sorts.
    for (const TabellaCatalogo& t : Catalogo::leggi(db).tabelle)
        if (!t.nome.contains(QLatin1String("RDB$"))) out << t.nome;
    return out;
}

QStringList TestiWizard::generatori(fb::Database& db) {
    QStringList out;
    for (const GeneratoreCatalogo& g : Catalogo::leggi(db).generatori)
        if (!g.nome.contains(u'$')) out << g.nome;
    return out;
}

QStringList TestiWizard::indici(fb::Database& db, const QString& tabella) {
    const Catalogo c = Catalogo::leggi(db);
    QStringList out;
    // An unknown table gives an empty list.
    if (const TabellaCatalogo* t = c.tabella(tabella))
        for (const IndiceCatalogo& i : t->indici)
            if (!i.nome.contains(QLatin1String("RDB$"))) out << i.nome;
    out.sort();
    return out;
}

std::vector<TestiWizard::CampoLetto> TestiWizard::campi(fb::Database& db, const QString& tabella) {
    const Catalogo c = Catalogo::leggi(db);
    std::vector<CampoLetto> out;
    const TabellaCatalogo* t = c.tabella(tabella);
    if (!t) return out;
    for (const CampoCatalogo& f : t->campi) {
        CampoLetto l;
        l.nome = f.nome;
        l.obbligatorio = f.obbligatorio();
        l.chiave = t->haChiavePrimaria && t->chiavePrimaria.campi.contains(f.nome);
        const fb::ColumnType& k = f.tipo.colonna;
        // For text, the length is the character length when it is non-zero, otherwise the stored
        // length.
        if (k.isText()) {
            l.tipo = {QStringLiteral("VARCHAR"),
                      QString::number(k.charLength ? k.charLength : k.length)};
        } else if (k.isScaled() || f.tipo.sottotipo != 0) {
            l.tipo = {QStringLiteral("DECIMAL"), QString::number(k.scale)};
        } else {
            switch (k.kind) {
                case fb::Kind::SmallInt: l.tipo = {QStringLiteral("SMALLINT"), {}}; break;
                case fb::Kind::Integer: l.tipo = {QStringLiteral("INTEGER"), {}}; break;
                case fb::Kind::BigInt: l.tipo = {QStringLiteral("BIGINT"), {}}; break;
                case fb::Kind::Float:
                case fb::Kind::Double: l.tipo = {QStringLiteral("FLOAT"), {}}; break;
                case fb::Kind::Date: l.tipo = {QStringLiteral("DATE"), {}}; break;
                case fb::Kind::Time: l.tipo = {QStringLiteral("TIME"), {}}; break;
                case fb::Kind::Timestamp: l.tipo = {QStringLiteral("TIMESTAMP"), {}}; break;
                case fb::Kind::TextBlob:
                case fb::Kind::BinaryBlob: l.tipo = {QStringLiteral("BLOB"), {}}; break;
                case fb::Kind::Boolean: l.tipo = {QStringLiteral("BOOLEAN"), {}}; break;
                // A kind not listed falls back to VARCHAR with no size.
                default: l.tipo = {QStringLiteral("VARCHAR"), {}}; break;
            }
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace qg
