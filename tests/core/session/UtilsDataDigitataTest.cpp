// The reformatting of a date while it is typed.
#include <gtest/gtest.h>

#include "core/session/DataDigitata.h"

using namespace qg;

namespace {

using Esito = RiformattazioneData::Esito;

// Each case gives a partly typed text, the expected outcome and text, and, for errors, the
// selection that highlights the faulty part.
TEST(RiformattaDataDigitata, TypedTextsBecomeDates) {
    struct Caso {
        const char* testo;
        Esito esito;
        const char* atteso;  // new text, or the text unchanged
        // Selection start and length are checked only for Errore: a bad day selects 0 for 2, a bad
        // month 3 for 3, and a bad year 6 for 3.
        int inizio, lunghezza;
    };
    // A one-digit day or month before "/" is zero-padded ("5/" becomes "05/"), and a valid
    // two-digit part gets "/" appended. For two-digit years, 00, 24 and 49 gain 20 and 50 and 75
    // gain 19, while 19 and 20 stay unchanged so that a four-digit year can be typed.
    const Caso casi[] = {
        {"5/", Esito::Cambiato, "05/", 0, 0},
        {"31", Esito::Cambiato, "31/", 0, 0},
        {"01", Esito::Cambiato, "01/", 0, 0},
        {"32", Esito::Errore, "32", 0, 2},  // errore1
        {"00", Esito::Errore, "00", 0, 2},
        {"ab", Esito::Errore, "ab", 0, 2},  // no digit gives 0
        {"05/3/", Esito::Cambiato, "05/03/", 0, 0},
        {"05/12", Esito::Cambiato, "05/12/", 0, 0},
        {"05/07", Esito::Cambiato, "05/07/", 0, 0},
        {"05/13", Esito::Errore, "05/13", 3, 3},  // errore2
        {"05/00", Esito::Errore, "05/00", 3, 3},
        {"01/02/24", Esito::Cambiato, "01/02/2024", 0, 0},
        {"01/02/75", Esito::Cambiato, "01/02/1975", 0, 0},
        {"01/02/50", Esito::Cambiato, "01/02/1950", 0, 0},
        {"01/02/49", Esito::Cambiato, "01/02/2049", 0, 0},
        {"01/02/00", Esito::Cambiato, "01/02/2000", 0, 0},
        {"01/02/19", Esito::Invariato, "01/02/19", 0, 0},  // a four-digit year follows
        {"01/02/20", Esito::Invariato, "01/02/20", 0, 0},
        {"01/02/2x", Esito::Errore, "01/02/2x", 6, 3},  // errore3
        {"01/02/ 5", Esito::Errore, "01/02/ 5", 6, 3},
        {"", Esito::Invariato, "", 0, 0},
        {"1", Esito::Invariato, "1", 0, 0},
        {"05/", Esito::Invariato, "05/", 0, 0},
        {"05/1", Esito::Invariato, "05/1", 0, 0},
        {"01/02/2024", Esito::Invariato, "01/02/2024", 0, 0},
    };
    for (const Caso& c : casi) {
        // Each failure is tagged with the case's input text.
        SCOPED_TRACE(c.testo);
        const RiformattazioneData r = RiformattaDataDigitata(QString::fromUtf8(c.testo));
        EXPECT_EQ(r.esito, c.esito);
        EXPECT_EQ(r.testo, QString::fromUtf8(c.atteso));
        if (c.esito == Esito::Errore) {
            EXPECT_EQ(r.inizioSelezione, c.inizio);
            EXPECT_EQ(r.lunghezzaSelezione, c.lunghezza);
        }
    }
}

TEST(RiformattaDataDigitata, OnlyAsciiDigitsCount) {
    // NumeroDaCifre reads only ASCII 0-9 and skips other characters, so a1b2 gives 12.
    // Arabic-Indic digits count as none and give 0, which is an error as a day.
    EXPECT_EQ(NumeroDaCifre("a1b2"), 12);
    EXPECT_EQ(NumeroDaCifre(""), 0);
    EXPECT_EQ(NumeroDaCifre(QString::fromUtf8("\u0663\u0664")), 0);  // Arabic-Indic digits
    EXPECT_EQ(RiformattaDataDigitata(QString::fromUtf8("\u0663\u0664")).esito, Esito::Errore);
}

}  // namespace
