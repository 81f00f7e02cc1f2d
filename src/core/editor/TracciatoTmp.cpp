/*
 * Prepares a staging table from the header line of a semicolon file. leggi turns
 * qualifier-prefixed names into field types with key and index flags, and nomeTabella derives
 * TMP_<name> from the file name. preparaTabella then either checks an existing table against the
 * header (confronta, through confrontaTipi) or creates the table from the statements that ddl
 * builds with GeneratoreDdl, run by EsecutoreDdl. esisteTabella is the common test for a user
 * table with exactly that name. Each catalogue query runs in its own read transaction, committed
 * before the function returns.
 */
#include "core/editor/TracciatoTmp.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/common/Cp1252.h"
#include "core/common/Prompter.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Statement.h"
#include "fb/Dataset.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

QString tra(const QString& t) { return u'"' + t + u'"'; }

// Uppercases and keeps only A to Z, 0 to 9 and "_": "Cod-Art 1" gives "CODART1". Letters outside A
// to Z, accented ones included, are dropped.
QString filtraNome(const QString& testo) {
    QString n;
    for (QChar c : testo.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_') n += c;
    return n;
}

// The table's field as the same mapper declares it.
CampoCatalogo campoCatalogo(const QString& nome, const fb::ColumnType& tipo) {
    // Both table creation and the types shown in mismatch messages go through this, so the two
    // agree; scaled types default to subtype 2, which tipoDdl may override.
    CampoCatalogo c = GeneratoreDdl::campo(nome, tipo);
    if (tipo.isScaled()) c.tipo.sottotipo = 2;  // DECIMAL
    return c;
}

// Same kind of value, with room enough in the table for what the file gives.
enum class Confronto { Uguale, Diverso, Minore };
// Only Uguale is accepted by confronta; Minore means the same kind with less room. Text compares
// character length, and scaled values compare scale but not precision. A file Float accepts Float
// or Double. Any other kind must match exactly and never a scaled table field, since a scaled
// field can share its kind with a plain integer, as N with decimals does in leggi.
Confronto confrontaTipi(const fb::ColumnType& file, const fb::ColumnType& tabella) {
    using fb::Kind;
    if (file.isText()) {
        if (!tabella.isText()) return Confronto::Diverso;
        return tabella.charLength < file.charLength ? Confronto::Minore : Confronto::Uguale;
    }
    if (file.isScaled()) {
        if (!tabella.isScaled()) return Confronto::Diverso;
        return tabella.scale < file.scale ? Confronto::Minore : Confronto::Uguale;
    }
    if (file.kind == Kind::Float)
        return tabella.kind == Kind::Float || tabella.kind == Kind::Double ? Confronto::Uguale
                                                                            : Confronto::Diverso;
    if (tabella.isScaled()) return Confronto::Diverso;
    return file.kind == tabella.kind ? Confronto::Uguale : Confronto::Diverso;
}

}  // namespace

// The name is compared exactly, with no case folding, so the caller passes the catalogue form.
// Only non-system tables count, and views are excluded.
bool TracciatoTmp::esisteTabella(fb::Database& db, const QString& tabella) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setSql(
        "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME AND "
        "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    st.param("NOME").setString(tabella.toStdString());
    st.execute();
    const bool c = !st.eof();
    st.close();
    tr.commit();
    return c;
}

QString TracciatoTmp::nomeCampo(const QString& testo) { return filtraNome(testo); }

QString TracciatoTmp::nomeTabella(const QString& file) {
    // Backslashes become slashes so that a Windows path yields its file name anywhere. Only the
    // last extension is removed, and a leading dot is not treated as one:
    // "C:\dati\Clienti-Nord.v2.csv" gives "TMP_CLIENTINORDV2", and ".csv" gives "TMP_CSV". An
    // empty filtered name returns an empty string.
    QString base = QFileInfo(QString(file).replace(u'\\', u'/')).fileName();
    const int punto = base.lastIndexOf(u'.');
    if (punto > 0) base.truncate(punto);
    const QString nome = filtraNome(base).left(24);
    return nome.isEmpty() ? QString() : QStringLiteral("TMP_") + nome;
}

// Parsing stops at the first empty token, so "*A10_CODICE;N2_PREZZO;;D_DATA" yields two fields and
// ignores the rest. Errors name the field by its position, and campi is cleared first, so on
// failure it may hold the fields read so far.
bool TracciatoTmp::leggi(const QString& intestazione, std::vector<CampoTracciato>& campi,
                         QString& errore) {
    campi.clear();
    errore.clear();
    QString riga = intestazione;
    while (riga.endsWith(u'\r') || riga.endsWith(u'\n')) riga.chop(1);
    const QStringList token = riga.split(u';');
    int n = 0;
    for (const QString& grezzo : token) {
        const QString t = grezzo.trimmed();
        if (t.isEmpty()) break;
        ++n;
        const QString numero = QString::number(n);
        const int sep = t.indexOf(u'_');
        if (sep < 0) {
            errore = numero + QStringLiteral("° campo: non riconosciuti ") +
                     QStringLiteral("qualificatore e nome (") + tra(t) + u')';
            return false;
        }
        const QString qualifica = t.left(sep);
        CampoTracciato c;
        int i = 0;
        // Any number of "*" and "#" may lead the qualifier, in any order: "*" marks a primary key
        // field and "#" a secondary index field, so "*#A10_X" sets both.
        while (i < qualifica.size() && (qualifica[i] == u'*' || qualifica[i] == u'#')) {
            if (qualifica[i] == u'*') c.chiave = true;
            else c.indice = true;
            ++i;
        }
        // Only A and N take a number after the letter; the other types must match exactly, so "TS"
        // is a timestamp while "T5" is not recognised.
        const QString tipo = qualifica.mid(i).toUpper();
        if (tipo.isEmpty()) {
            errore = numero + QStringLiteral("° campo: non riconosciuta la ") +
                     QStringLiteral("qualifica (") + tra(qualifica) + u')';
            return false;
        }
        fb::ColumnType& ct = c.tipo;
        const QChar lettera = tipo[0];
        const QString resto = tipo.mid(1);
        if (lettera == u'A') {
            // The minus sign is allowed so that "-5" reaches the size check and is reported as not
            // valid rather than unrecognised. Values above 32765, or too large for toLongLong, get
            // the message that gives the maximum.
            if (resto.isEmpty() || !QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(resto).hasMatch()) {
                errore = QStringLiteral("Dimensione VARCHAR non riconosciuta nella qualifica ") + tra(qualifica);
                return false;
            }
            bool ok = false;
            const qlonglong dim = resto.toLongLong(&ok);
            if (ok && dim <= 0) {
                errore = QStringLiteral("Dimensione VARCHAR ") + resto + QStringLiteral(" non valida");
                return false;
            }
            if (!ok || dim > 32765) {
                errore = QStringLiteral("Dimensione VARCHAR ") + resto + QStringLiteral(" non valida (max ") +
                         QStringLiteral("32765") + u')';
                return false;
            }
            ct.kind = fb::Kind::Varchar;
            ct.length = ct.charLength = int(dim);
        } else if (lettera == u'N') {
            if (resto.isEmpty()) {
                // A bare N is FLOAT; N1 to N6 become a BigInt with that scale and precision 15,
                // declared with subtype 2 by campoCatalogo.
                ct.kind = fb::Kind::Float;
            } else {
                if (!QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(resto).hasMatch()) {
                    errore = QStringLiteral("Precisione DECIMAL non riconosciuta nella qualifica ") + tra(qualifica);
                    return false;
                }
                bool ok = false;
                const qlonglong p = resto.toLongLong(&ok);
                if (ok && p <= 0) {
                    errore = QStringLiteral("Dimensione DECIMAL ") + resto + QStringLiteral(" non valida");
                    return false;
                }
                if (!ok || p > 6) {
                    errore = QStringLiteral("Dimensione DECIMAL ") + resto + QStringLiteral(" non valida (max ") +
                             QStringLiteral("6") + u')';
                    return false;
                }
                ct.kind = fb::Kind::BigInt;
                ct.scale = int(p);
                ct.precision = 15;
            }
        } else if (tipo == u"D") {
            ct.kind = fb::Kind::Date;
        } else if (tipo == u"I") {
            ct.kind = fb::Kind::Integer;
        } else if (tipo == u"S") {
            ct.kind = fb::Kind::SmallInt;
        } else if (tipo == u"M") {
            ct.kind = fb::Kind::TextBlob;
            ct.blobSubType = 1;
        } else if (tipo == u"T") {
            ct.kind = fb::Kind::Time;
        } else if (tipo == u"TS") {
            ct.kind = fb::Kind::Timestamp;
        } else {
            errore = QStringLiteral("Qualifica non riconosciuta ") + tra(t);
            return false;
        }
        // The name is the text after the first "_", filtered: "#N2_Prezzo unit." gives the indexed
        // field PREZZOUNIT with scale 2, and "A10_COD_ART" keeps the name COD_ART.
        c.nome = filtraNome(t.mid(sep + 1));
        if (c.nome.isEmpty()) {
            errore = numero + QStringLiteral("° campo: non riconosciuto il ") + QStringLiteral("nome (") +
                     tra(t.mid(sep + 1)) + u')';
            return false;
        }
        // Key fields are NOT NULL, as a primary key requires; every other field is nullable.
        ct.nullable = !c.chiave;
        campi.push_back(c);
    }
    // A header that is empty or begins with ";" yields no fields and lands here.
    if (campi.empty()) {
        errore = QStringLiteral("Tracciato non riconosciuto");
        return false;
    }
    return true;
}

// Gets the DDL text of a type through a throwaway field named X. For scaled types sottotipo
// overrides the default, so confronta can show a table type with its catalogue subtype.
QString TracciatoTmp::tipoDdl(const fb::ColumnType& tipo, int sottotipo) {
    CampoCatalogo c = campoCatalogo(QStringLiteral("X"), tipo);
    if (tipo.isScaled()) c.tipo.sottotipo = sottotipo;
    return GeneratoreDdl().tipoDdl(c);
}

// Fields keep header order, with 0-based positions. The "*" fields, in header order, form the key
// <tabella>_PK, and the "#" fields form a single index <tabella>IDX. CREATE TABLE comes first and
// the index statements follow, so the index finds its table; without "#" fields only the table
// statement is returned.
QStringList TracciatoTmp::ddl(const QString& tabella, const std::vector<CampoTracciato>& campi) {
    TabellaCatalogo t;
    t.nome = tabella;
    IndiceCatalogo indice;
    indice.nome = tabella + QStringLiteral("IDX");
    for (const CampoTracciato& c : campi) {
        CampoCatalogo cc = campoCatalogo(c.nome, c.tipo);
        cc.posizione = int(t.campi.size());
        t.campi.push_back(cc);
        if (c.chiave) t.chiavePrimaria.campi << c.nome;
        if (c.indice) indice.campi << c.nome;
    }
    if (!t.chiavePrimaria.campi.isEmpty()) {
        t.haChiavePrimaria = true;
        t.chiavePrimaria.nome = tabella + QStringLiteral("_PK");
    }
    GeneratoreDdl g;
    QStringList ddl{g.creaTabella(t)};
    if (!indice.campi.isEmpty()) {
        t.indici.push_back(indice);
        ddl += g.indici(t);
    }
    return ddl;
}

QString TracciatoTmp::confronta(fb::Database& db, const QString& tabella,
                                const std::vector<CampoTracciato>& campi) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Dataset ds(db, tr);
    // WHERE 1 = 0 yields only the column descriptions. The name is written unquoted, which fits
    // names from nomeTabella, since they hold only uppercase letters, digits and "_".
    ds.setSql("SELECT * FROM " + tabella.toStdString() + " WHERE 1 = 0");
    ds.open();
    const std::vector<fb::FieldDef> defs = ds.fieldDefs();
    ds.close();
    tr.commit();
    // The counts are compared first, so the loop below stays within both defs and campi.
    if (defs.size() != campi.size()) return QStringLiteral("Numero campi differente");
    // NUMERIC or DECIMAL, which the result's description does not tell.
    std::vector<int> sottotipi;
    {
        fb::Transaction trc(db, fb::TransactionOptions::reading());
        fb::Statement st(db, trc);
        // Subtypes come in field-position order, the order in which SELECT * returns its columns,
        // so sottotipi[i] matches defs[i]; a missing entry falls back to 2 below.
        st.setSql(
            "SELECT COALESCE(F.RDB$FIELD_SUB_TYPE, 0) FROM RDB$RELATION_FIELDS R "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
            "WHERE R.RDB$RELATION_NAME = :NOME ORDER BY R.RDB$FIELD_POSITION");
        st.param("NOME").setString(tabella.toStdString());
        for (st.execute(); !st.eof(); st.next()) sottotipi.push_back(int(st.field(0).asInt64()));
        st.close();
        trc.commit();
    }
    for (size_t i = 0; i < campi.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString nomeTabella = QString::fromStdString(defs[i].name);
        // Names must be equal after the header's filtering. The first difference is returned; an
        // empty result means the table fits the file.
        if (nomeTabella != campi[i].nome)
            return QStringLiteral("Il ") + n + QStringLiteral("° campo nel file ") + QStringLiteral("è ") +
                   tra(campi[i].nome) + QStringLiteral(" mentre il corrispondente campo ") +
                   QStringLiteral("nella tabella è ") + tra(nomeTabella);
        if (confrontaTipi(campi[i].tipo, defs[i].type) != Confronto::Uguale)
            return QStringLiteral("Il ") + n + QStringLiteral("° campo nel file è di tipo ") +
                   QStringLiteral("diverso rispetto al corrispondente campo nella tabella") +
                   QStringLiteral("\nFile: ") + tipoDdl(campi[i].tipo) + QStringLiteral("\nTabella: ") +
                   tipoDdl(defs[i].type, i < sottotipi.size() ? sottotipi[i] : 2);
    }
    return {};
}

// Only the first line of the file is read. An existing table is reused only when the header
// matches it; otherwise the table is created. haChiave is set before the existence check, and each
// false return follows exactly one message.
bool TracciatoTmp::preparaTabella(fb::Database& db, Prompter& prompter, const QString& file,
                                  QString& tabella, bool& haChiave) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        prompter.warning(QStringLiteral("Il file ") + tra(file) + QStringLiteral(" non è stato trovato"));
        return false;
    }
    const QString intestazione = Cp1252::decode(f.readLine());
    f.close();
    std::vector<CampoTracciato> campi;
    QString errore;
    if (!leggi(intestazione, campi, errore)) {
        prompter.warning(errore);
        return false;
    }
    tabella = nomeTabella(file);
    if (tabella.isEmpty()) {
        prompter.warning(QStringLiteral("Nome della tabella non ricavabile dal file ") + tra(file));
        return false;
    }
    haChiave = false;
    for (const CampoTracciato& c : campi) haChiave = haChiave || c.chiave;
    try {
        if (esisteTabella(db, tabella)) {
            const QString motivo = confronta(db, tabella, campi);
            if (!motivo.isEmpty()) {
                prompter.warning(QStringLiteral("L'import prevede l'uso della tabella ") + tra(tabella) +
                                 QStringLiteral(" che è già esistente, ma il tracciato nel DB è differente ") +
                                 QStringLiteral("da quello del file:") + u'\n' + motivo);
                return false;
            }
            return true;
        }
        EsecutoreDdl esecutore(db);
        if (!esecutore.esegui(ddl(tabella, campi))) {
            const QString testo = esecutore.errore() ? QString::fromStdString(esecutore.errore()->text())
                                                     : esecutore.messaggio();
            // A fallita() of 1 or more is reported as an index failure, and 0 as a failure of the
            // table itself.
            if (esecutore.fallita() >= 1)
                prompter.error(QStringLiteral("Fallita creazione indice IDX") + tabella + u':' + u'\n' + testo);
            else
                prompter.error(QStringLiteral("Fallita creazione tabella ") + tabella + u':' + u'\n' + testo);
            return false;
        }
        return true;
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Fallita creazione tabella ") + tabella + u':' + u'\n' +
                       QString::fromStdString(e.text()));
        return false;
    }
}

// The help describes the header grammar that leggi parses and the name that nomeTabella builds, so
// it must change whenever they do.
QString TracciatoTmp::aiuto() {
    return QStringLiteral(
        "Import con crea tabella richiede che nel file csv sia presente una riga di intestazione "
        "con i nomi campi, separati da punto e virgola.\n"
        "La tabella eventualmente aperta viene chiusa e viene aperta la tabella di import, di nome "
        "TMP_NomeFile (senza punti, estensioni e caratteri speciali, primi 24 caratteri).\n"
        "Se la tabella esiste già, se ne verifica la compatibilità con il file e la si usa per un "
        "normale import; altrimenti viene creata.\n"
        "Ogni nome campo è preceduto da un qualificatore e da \"_\":\n"
        "AXX_ = testo di XX caratteri (VARCHAR)\n"
        "D_ = data\n"
        "I_ = intero\n"
        "S_ = intero corto (SMALLINT)\n"
        "N_ = numero con decimali (FLOAT)\n"
        "NXX_ = numero con XX decimali, da 1 a 6 (DECIMAL(15,XX))\n"
        "M_ = memo (BLOB di testo)\n"
        "T_ = ora\n"
        "TS_ = data e ora (TIMESTAMP)\n"
        "Il prefisso * indica un campo della chiave primaria (Es.: *A10_CODICE), il prefisso # un "
        "campo dell'indice secondario (Es.: #A50_DESCRIZIONE).");
}

}  // namespace qg
