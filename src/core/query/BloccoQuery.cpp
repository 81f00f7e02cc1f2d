/*
 * Reads a query's lock state from its definition and edits the lock rows when that state changes.
 * The constructor takes the first lock row. accetta checks a typed key and marks it accepted.
 * applica then appends, rewrites or removes lock rows according to the old and new state, refusing
 * to leave a key lock without an accepted key.
 */
#include "core/query/BloccoQuery.h"

#include <algorithm>

#include "core/query/ModificaDefinizione.h"

namespace qg {

namespace {

// The scrambling constants.
constexpr quint32 kSemi[6] = {0x5A17u, 0x3C29u, 0x71E3u, 0x0B4Du, 0x6695u, 0x2F0Bu};
constexpr quint32 kMoltiplicatore = 0x9E37u;

}  // namespace

BloccoQuery::BloccoQuery(const Definizione& def) {
    // Only the first lock row decides the state; an empty condition means a simple lock.
    for (const RigaDefinizione& r : def) {
        if (r.Mostra != TipoRiga::Blocco) continue;
        stato_ = r.Condizione.isEmpty() ? Stato::Semplice : Stato::Chiave;
        criptata_ = r.Condizione;
        break;
    }
}

// Six rounds, one per character position, with missing positions counting as 0 and characters past
// the sixth ignored. The state is kept to 24 bits, and each round appends bits 8–15 as two
// upper-case hex digits, giving 12 characters.
QString BloccoQuery::cripta(const QString& chiave) {
    QString out;
    quint32 stato = 0x1D3Bu;
    for (qsizetype i = 0; i < 6; ++i) {
        const quint32 c = i < chiave.size() ? chiave[i].unicode() : 0u;
        stato = (stato * kMoltiplicatore + c * 131u + kSemi[i]) & 0xFFFFFFu;
        out += QStringLiteral("%1").arg((stato >> 8) & 0xFFu, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString BloccoQuery::verificaFormato(const QString& chiave) {
    if (chiave.isEmpty()) return kInserireChiave;
    if (chiave.size() != 6) return kChiaveSeiCaratteri;
    // For example, "AAAAAA" is refused.
    if (std::all_of(chiave.begin(), chiave.end(), [&](QChar c) { return c == chiave[0]; }))
        return kChiaveCaratteriUguali;
    return {};
}

QString BloccoQuery::accetta(const QString& chiave) {
    const QString errore = verificaFormato(chiave);
    if (!errore.isEmpty()) return errore;
    if (stato_ == Stato::Chiave) {
        // On a mismatch, chiave_ and accettata_ keep their previous values.
        if (cripta(chiave) != criptata_) return kChiaveErrata;
        chiave_ = chiave;
        accettata_ = true;
        return {};
    }
    // With no lock or a simple lock, a well-formed key becomes the new key, so this non-empty
    // return means success.
    chiave_ = chiave;
    accettata_ = true;
    return kNuovaChiave;
}

QString BloccoQuery::applica(Definizione& def, Stato nuovo) const {
    if (nuovo == stato_) return {};
    auto righeBlocco = [](const RigaDefinizione& r) { return r.Mostra == TipoRiga::Blocco; };
    // Leaving a key lock needs the key.
    if (stato_ == Stato::Chiave && !accettata_) return kChiaveNonValida;
    switch (stato_) {
    case Stato::Nessuno: {
        QString condizione;
        if (nuovo == Stato::Chiave) {
            if (!accettata_ || !verificaFormato(chiave_).isEmpty()) return kChiaveNonValida;
            condizione = cripta(chiave_);
        }
        // A simple lock appends a row with an empty condition; a key lock appends the scrambled
        // key.
        ModificaDefinizione::accoda(def, {{0, kQueryBloccata, TipoRiga::Blocco, condizione}});
        return {};
    }
    case Stato::Semplice:
        if (nuovo == Stato::Nessuno) {
            // Removes every lock row.
            std::erase_if(def, righeBlocco);
            return {};
        }
        if (!accettata_ || !verificaFormato(chiave_).isEmpty()) return kChiaveNonValida;
        // Writes the scramble into the first lock row whose condition is empty.
        for (RigaDefinizione& r : def)
            if (r.Mostra == TipoRiga::Blocco && r.Condizione.isEmpty()) {
                r.Condizione = cripta(chiave_);
                break;
            }
        return {};
    case Stato::Chiave:
        if (nuovo == Stato::Semplice) {
            // Clears only the rows that hold the stored scramble. Going to Nessuno removes only
            // the lock rows that have a condition.
            for (RigaDefinizione& r : def)
                if (r.Mostra == TipoRiga::Blocco && r.Condizione == criptata_) r.Condizione.clear();
        } else {
            std::erase_if(def, [](const RigaDefinizione& r) {
                return r.Mostra == TipoRiga::Blocco && !r.Condizione.isEmpty();
            });
        }
        return {};
    }
    return {};
}

}  // namespace qg
