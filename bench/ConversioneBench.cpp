// The conversion of a 20-column semicolon file by its script against reading the same
// lines and writing them unchanged through the semicolon writer. Both read with the
// same reader and write with the same writer, so the ratio measures what the
// conversion adds per line: cutting the line once, the definitions' forms (columns,
// slices, constants, a concatenation), the number and date checks. A cut per
// definition instead of one per line, or a progress report per line, shows here.
#include <QFile>
#include <QString>
#include <cstdio>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/common/Progress.h"
#include "core/impexp/ConversioneFile.h"
#include "core/impexp/LettoreRighe.h"
#include "core/impexp/TFileCSVWrite.h"
#include "core/impexp/VoceElenco.h"

namespace {

constexpr int kColonne = 20;

void scriviOrigine(const QString& percorso, int righe) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) return;
    QByteArray blocco;
    for (int r = 0; r < righe; ++r) {
        for (int c = 1; c <= kColonne; ++c) {
            switch (c % 4) {
                case 0: blocco += QByteArray::number(r % 100000) + ",25"; break;
                case 1: blocco += "  Articolo " + QByteArray::number(r) + " descrizione lunga"; break;
                case 2: blocco += QByteArray::number((r % 28) + 1) + "/03/2024"; break;
                default: blocco += "COD" + QByteArray::number(c * 1000 + r % 997);
            }
            blocco += ';';
        }
        blocco += "\r\n";
        if (blocco.size() > (1 << 20)) {
            f.write(blocco);
            blocco.clear();
        }
    }
    f.write(blocco);
}

QByteArray script() {
    QByteArray s = "[CSV]\r\n";
    for (int c = 1; c <= kColonne; ++c) {
        const QByteArray n = QByteArray::number(c);
        QByteArray sorgente;
        QByteArray tipo = "A";
        switch (c % 4) {
            case 0: sorgente = n; tipo = "N"; break;
            case 1: sorgente = c == 1 ? n + "[NOBLANKINI](1,15)UPI" : n + "(3,20)"; break;
            case 2: sorgente = n; tipo = "D"; break;
            default: sorgente = c == 3 ? "'2061'" : c == 7 ? "3+'-'+7" : n;
        }
        s += n + ";C" + n + ";" + sorgente + ";" + tipo + ";\r\n";
    }
    return s;
}

void copia(const QString& origine, const QString& destinazione) {
    qg::LettoreRighe in;
    if (!in.apri(origine)) return;
    qg::TFileCSVWrite w;
    w.FileName = destinazione;
    w.Open(true);
    QString riga;
    while (in.leggi(riga)) {
        const QList<QStringView> voci = qg::VociElenco(riga);
        w.ClearValues();
        for (int c = 0; c < kColonne; ++c) w.SetValue(c, qg::VoceDi(voci, c + 1));
        w.SetValue(kColonne, {});
        w.WriteLine();
    }
    w.Close();
}

void benchConversione(qgbench::Context& ctx) {
    const QString dir = QString::fromStdString(ctx.tempDir);
    const QString origine = dir + "/fornitore.txt";
    scriviOrigine(origine, ctx.rows);
    {
        QFile f(dir + "/fornitore.conf");
        if (f.open(QIODevice::WriteOnly)) f.write(script());
    }
    qgbench::BenchPrompter prompter("conversione", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ConversioneFile::Opzioni o;
    o.origine = origine;
    o.destinazione = dir + "/convertito.csv";
    qgbench::Timing base, conversione;
    bool completata = true;
    for (int run = 0; run < 3; ++run) {
        base.keepBest(qgbench::measure([&] { copia(origine, dir + "/copia.csv"); }));
        conversione.keepBest(qgbench::measure([&] {
            qg::ConversioneFile c(prompter, progress, [](const QString&) {});
            completata = c.esegui(o) == qg::ConversioneFile::Esito::Completata && completata;
        }));
    }
    if (!completata) std::printf("conversione: the conversion did not complete\n");
    qgbench::printValue("conversione copy (cpu)", double(ctx.rows) / base.cpu, "lines/cpu-s");
    qgbench::printValue("conversione script (cpu)", double(ctx.rows) / conversione.cpu,
                        "lines/cpu-s");
    qgbench::printRatio("conversione 20 columns/copy", base.cpu / conversione.cpu, ">=", 0.5);
}

QG_BENCHMARK("conversione.1.semicolon", benchConversione);

}  // namespace
