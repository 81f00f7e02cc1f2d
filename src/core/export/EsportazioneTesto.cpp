/*
 * Writes a table source to a CP1252 text file: an optional header line, then one line per row of
 * the visible fields. scrivi takes the fields from the source, writes the header, then walks the
 * rows with primo and prossimo. For each cell it first tries cellaGrezza, which appends bytes
 * straight from the raw database value. When that declines, it uses cella, which formats the
 * QVariant through testoModifica, removes line breaks, replaces the separator and pads. Both paths
 * must give the same bytes for the same value, so the raw path returns false wherever only cella
 * knows the rule. The progress object is polled on every row for a stop request.
 */
#include "core/export/EsportazioneTesto.h"

#include <string>

#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/TextFileWriter.h"
#include "core/export/FormatoGrezzo.h"
#include "core/export/SorgenteEsportazione.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Each line break becomes sostituto, and CR LF counts as one break: "a\r\nb" with " " gives "a b",
// not "a  b". That is why the pair is replaced before the lone characters. A string without CR or
// LF is returned as it came, so it is not scanned three times.
QString senzaACapo(QString s, const QString& sostituto) {
    if (!s.contains(u'\n') && !s.contains(u'\r')) return s;
    s.replace(QStringLiteral("\r\n"), sostituto);
    s.replace(u'\n', sostituto);
    s.replace(u'\r', sostituto);
    return s;
}

// Cuts to larghezza characters, then pads on the right with spaces, so a non-negative width always
// gives exactly that length. At width 4, "abcdef" gives "abcd" and "ab" gives "ab  ".
QString allaLarghezza(const QString& s, int larghezza) {
    return s.left(larghezza).leftJustified(larghezza, u' ');
}

// The separator inside a text value becomes "," (";" when the separator is ",").
QString senzaSeparatore(QString s, const QString& separatore) {
    // A one-character separator is replaced character by character. A longer one is replaced as a
    // whole string, and an empty separator leaves the text unchanged.
    const QString sostituto = EsportazioneTesto::sostitutoSeparatore(separatore);
    if (separatore.size() == 1)
        s.replace(separatore.at(0), sostituto.at(0));
    else if (!separatore.isEmpty())
        s.replace(separatore, sostituto);
    return s;
}

// Kinds whose edit text may hold a separator or a line break.
bool testuale(TipoCampoEsportazione t) {
    // Altro counts as text, so a kind with no rule of its own still has its line breaks and
    // separators replaced.
    return t == TipoCampoEsportazione::Testo || t == TipoCampoEsportazione::Memo ||
           t == TipoCampoEsportazione::Blob || t == TipoCampoEsportazione::Altro;
}

double numero(const QVariant& v) { return v.toDouble(); }

// A cell of a data line made from the value the database gave, with the bytes that
// EsportazioneTesto::cella() gives for it; false (nothing appended) where only that
// general path knows them.
bool cellaGrezza(std::string& out, const CampoEsportazione& c, const ValoreGrezzo& v,
                 const OpzioniEsportazione& o, char32_t separatore) {
    using T = TipoCampoEsportazione;
    using G = ValoreGrezzo::Tipo;
    // Extended memos keep their lines and may take the memo tag, which only cella applies.
    if (c.memo() && o.memoEstesi) return false;
    // This is where the cell starts in out, so fixed width measures and cuts only what this call
    // appended.
    const size_t inizio = out.size();
    // Grouped numbers follow cella's grid formatting: cifre 1 gives two decimals and cifre 2 none.
    // An integer raw value here is left to the general path.
    if ((c.tipo == T::Float || c.tipo == T::Bcd) && (c.cifre == 1 || c.cifre == 2) &&
        v.tipo != G::Nullo) {
        double x;
        if (v.tipo == G::Reale)
            x = v.reale;
        else if (v.tipo == G::Decimale)
            x = FormatoGrezzo::decimaleComeReale(v.intero, v.scala);
        else
            return false;
        // Zero writes nothing, as cella leaves a zero cell empty.
        if (x != 0) out += Formats::formatNumber(x, c.cifre == 1 ? 2 : 0, true).toStdString();
    } else if (testuale(c.tipo)) {
        // The separator inside the text is replaced while encoding.
        if (v.tipo == G::Testo) {
            int unita = 0;
            // A false result from the encoder hands the cell to cella.
            if (!FormatoGrezzo::testo(out, v.testo, U' ', separatore,
                                      o.lunghezzaFissa ? &unita : nullptr))
                return false;
        } else if (v.tipo == G::Binario && c.tipo == T::Blob) {
            // A Blob holding bytes writes the same placeholder that testoModifica gives for a
            // QByteArray.
            FormatoGrezzo::testo(out, "(BLOB)", 0, separatore, nullptr);
        } else if (v.tipo != G::Nullo) {
            // A text field whose raw value is of another kind (a number, say) goes to the general
            // path. A null writes nothing.
            return false;
        }
    } else if (v.tipo != G::Nullo) {
        // Each kind accepts only its own raw kind. A mismatch, or a kind not listed, defers to
        // cella, so the two paths never format one value in two ways.
        switch (c.tipo) {
            case T::SmallInt:
            case T::Integer:
            case T::LargeInt:
                if (v.tipo != G::Intero) return false;
                FormatoGrezzo::intero(out, v.intero);
                break;
            case T::Float:
                if (v.tipo != G::Reale) return false;
                FormatoGrezzo::reale(out, v.reale);
                break;
            case T::Bcd:
                if (v.tipo != G::Decimale) return false;
                FormatoGrezzo::decimale(out, v.intero, v.scala);
                break;
            case T::Data:
                if (v.tipo != G::Data) return false;
                FormatoGrezzo::data(out, v.data);
                break;
            case T::Ora:
                if (v.tipo != G::Ora) return false;
                FormatoGrezzo::ora(out, v.ora);
                break;
            case T::DataOra:
                if (v.tipo != G::DataOra) return false;
                FormatoGrezzo::data(out, v.data);
                out += ' ';
                FormatoGrezzo::ora(out, v.ora);
                break;
            case T::Booleano:
                if (v.tipo != G::Booleano) return false;
                // These are the same words testoModifica gives for a boolean.
                out += v.booleano ? "True" : "False";
                break;
            default:
                return false;
        }
    }
    // Fixed width cuts or pads only this cell's bytes, measured from inizio. At width 5, "123456"
    // is cut to "12345", and "12" gets three spaces added.
    if (o.lunghezzaFissa) {
        // A negative column width counts as zero, which empties the cell.
        const size_t larghezza = size_t(std::max(0, c.larghezzaColonna()));
        if (out.size() - inizio > larghezza)
            out.resize(inizio + larghezza);
        else
            out.append(inizio + larghezza - out.size(), ' ');
    }
    return true;
}

}  // namespace

QString EsportazioneTesto::sostitutoSeparatore(const QString& separatore) {
    return separatore == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

// The type code comes from the kind. Testo carries its size (a 30-character field gives "A30") and
// Bcd its scale ("N2"). Kinds not listed, Booleano and Altro among them, get "X". A required
// Integer labelled Codice gives "*I_Codice".
QString EsportazioneTesto::intestazioneQualificata(const CampoEsportazione& c) {
    using T = TipoCampoEsportazione;
    QString codice;
    switch (c.tipo) {
        case T::Testo:
            codice = QStringLiteral("A%1").arg(c.dimensione);
            break;
        case T::SmallInt:
            codice = QStringLiteral("S");
            break;
        case T::Integer:
        case T::LargeInt:
            codice = QStringLiteral("I");
            break;
        case T::Float:
            codice = QStringLiteral("N");
            break;
        case T::Bcd:
            codice = QStringLiteral("N%1").arg(c.scala);
            break;
        case T::Data:
            codice = QStringLiteral("D");
            break;
        case T::Ora:
            codice = QStringLiteral("T");
            break;
        case T::DataOra:
            codice = QStringLiteral("TS");
            break;
        case T::Memo:
        case T::Blob:
            codice = QStringLiteral("M");
            break;
        default:
            codice = QStringLiteral("X");
            break;
    }
    return (c.obbligatorio ? QStringLiteral("*") : QString()) + codice + u'_' +
           c.etichettaOppureNome();
}

QString EsportazioneTesto::testoModifica(const CampoEsportazione& c, const QVariant& v) {
    using T = TipoCampoEsportazione;
    // Null gives an empty string for every kind, so a null and an empty text look alike in the
    // file.
    if (v.isNull()) return {};
    switch (c.tipo) {
        case T::Float:
            return Formats::formatNumber(v.toDouble(), -1);
        case T::Bcd: {
            // Bcd keeps the digits and scale that toString gives and only swaps '.' for
            // Formats::kDecimalSeparator.
            QString s = v.toString();
            s.replace(u'.', Formats::kDecimalSeparator);
            return s;
        }
        case T::Data:
            return Formats::formatDate(v.toDate());
        case T::Ora:
            return Formats::formatTime(v.toTime());
        case T::DataOra:
            return Formats::formatTimestamp(v.toDateTime());
        case T::Booleano:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case T::Blob:
            // A Blob read as bytes writes a placeholder; one read as text keeps its text.
            return v.typeId() == QMetaType::QByteArray ? QStringLiteral("(BLOB)") : v.toString();
        default:
            return v.toString();
    }
}

// Cells follow three cases: extended memos keep their lines, grouped numbers follow the grid, and
// everything else goes through testoModifica. Afterwards, text kinds lose the separator, and in
// fixed-width mode each cell is cut and padded.
QString EsportazioneTesto::cella(const CampoEsportazione& c, const QVariant& v,
                                 const OpzioniEsportazione& o) {
    const int larghezza = c.larghezzaColonna();
    QString s;
    if (c.memo() && o.memoEstesi) {
        // The whole text, over several lines unless a tag stands for the line breaks.
        s = senzaSeparatore(testoModifica(c, v), o.separatore);
        if (!o.tagMemo.isEmpty()) s = senzaACapo(s, o.tagMemo);
        // An extended memo is padded but never cut, so a long memo runs past its column.
        return o.lunghezzaFissa ? s.leftJustified(larghezza, u' ') : s;
    }
    if ((c.tipo == TipoCampoEsportazione::Float || c.tipo == TipoCampoEsportazione::Bcd) &&
        (c.cifre == 1 || c.cifre == 2) && !v.isNull()) {
        // As the grid draws it: thousands separators, 2 or no decimals, zero empty.
        const double x = numero(v);
        s = x == 0 ? QString() : Formats::formatNumber(x, c.cifre == 1 ? 2 : 0, true);
    } else if (testuale(c.tipo)) {
        // Line breaks in ordinary text become spaces, so that each row stays on one line.
        s = senzaACapo(testoModifica(c, v), QStringLiteral(" "));
    } else {
        s = testoModifica(c, v);
    }
    // Only text is rewritten: a number, a date or a time keeps its value as formatted.
    if (testuale(c.tipo)) s = senzaSeparatore(s, o.separatore);
    return o.lunghezzaFissa ? allaLarghezza(s, larghezza) : s;
}

bool EsportazioneTesto::scrivi(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o,
                               const QString& percorso, qint64 righeDati) {
    // The counter is reset so that righeScritte reports only this call.
    righe_ = 0;
    const QList<CampoEsportazione> tutti = sorgente.campi();
    // indici maps output column k to its field in tutti. Hidden fields are skipped in the header
    // and the rows alike.
    QList<int> indici;
    for (int i = 0; i < tutti.size(); ++i)
        if (tutti[i].visibile) indici << i;

    // Rows are counted first only for a percentage someone sees.
    const qint64 totale = !progress_->showsPercent() ? -1
                          : righeDati >= 0           ? std::min(righeDati, sorgente.conta())
                                                     : sorgente.conta();
    TextFileWriter w;
    w.setShownName(o.percorso());  // the file the person chose, not the temporary one
    // An open failure throws before the source is read, and the source is left unclosed.
    if (!w.open(percorso)) throw fb::Error(w.errorString().toStdString());
    progress_->setPercent(0);

    // Headers use the field name, or the qualified code with the label. In fixed width they are
    // cut and padded like cells, but the separator inside them is not replaced.
    if (!o.senzaIntestazioni) {
        QString linea;
        for (int k = 0; k < indici.size(); ++k) {
            const CampoEsportazione& c = tutti[indici[k]];
            QString h = o.intestazioniQualificate ? intestazioneQualificata(c) : c.nome;
            if (o.lunghezzaFissa) h = allaLarghezza(h, c.larghezzaColonna());
            if (k > 0) linea += o.separatore;
            linea += h;
        }
        w.writeLine(linea);
    }

    // Values read as the database gave them go straight into a byte line; a source
    // without them, or a separator of more than one character, takes the general path.
    const bool grezzo =
        sorgente.valoriGrezzi() && o.separatore.size() == 1 && !o.separatore.at(0).isSurrogate();
    // This is the code point handed to the raw encoder. It is 0 when the raw path is off, and then
    // it is never read.
    const char32_t separatore = grezzo ? char32_t(o.separatore.at(0).unicode()) : 0;
    // The separator's CP1252 bytes, put between raw cells; they are encoded once, not once per
    // row.
    const QByteArray separatoreByte = Cp1252::encode(o.separatore);
    // These buffers are reused across rows, so a row allocates only when it outgrows them.
    ValoreGrezzo v;
    std::string riga;
    QByteArray generale;
    int percento = 0;
    QString linea;
    // The loop ends at the end of the source or after righeDati rows. A righeDati of 0 writes only
    // the header.
    for (bool c = sorgente.primo(); c && (righeDati < 0 || righe_ < righeDati);
         c = sorgente.prossimo()) {
        // A stop closes both the source and the file and returns false without throwing.
        if (progress_->stopRequested()) {
            sorgente.chiudi();
            w.close();
            return false;
        }
        if (grezzo) {
            riga.clear();
            for (int k = 0; k < indici.size(); ++k) {
                if (k > 0) riga.append(separatoreByte.constData(), size_t(separatoreByte.size()));
                const int i = indici[k];
                sorgente.leggi(i, v);
                // A cell the raw path cannot write is formatted by cella and encoded to CP1252. A
                // single line can therefore mix both paths.
                if (cellaGrezza(riga, tutti[i], v, o, separatore)) continue;
                generale.clear();
                Cp1252::appendEncoded(generale, cella(tutti[i], sorgente.valore(i), o));
                riga.append(generale.constData(), size_t(generale.size()));
            }
            // The raw line carries its own CR LF, since it is written as bytes and not through
            // writeLine.
            riga += "\r\n";
            w.writeBytes(QByteArrayView(riga.data(), qsizetype(riga.size())));
        } else {
            linea.clear();
            for (int k = 0; k < indici.size(); ++k) {
                if (k > 0) linea += o.separatore;
                linea += cella(tutti[indici[k]], sorgente.valore(indici[k]), o);
            }
            w.writeLine(linea);
        }
        ++righe_;
        // totale is -1 when no percentage is shown and 0 for an empty source, so no division by
        // zero can happen. 250 rows of 1000 give 25, and setPercent is called only when the whole
        // percent changes.
        if (totale > 0) {
            const int p = int(righe_ * 100 / totale);
            if (p != percento) progress_->setPercent(percento = p);
        }
    }
    sorgente.chiudi();
    // A stop asked for while the last rows were read (a signal, say) still keeps the
    // old file: nothing is put in place after it.
    if (progress_->stopRequested()) {
        w.close();
        return false;
    }
    // A failed close throws with the writer's message, so data still buffered cannot pass as
    // written.
    if (!w.close()) throw fb::Error(w.errorString().toStdString());
    progress_->setPercent(100);
    return true;
}

}  // namespace qg
