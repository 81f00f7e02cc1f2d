#pragma once
// The log page ("Riepilogo") of the transfers: every line kept in order and handed to
// an output (the window's memo, standard output). Lines of events carry the time of
// day "hh:nn:ss" before their text, which begins with ": ".
#include <QString>
#include <QStringList>
#include <functional>

namespace qg {

class RegistroTravaso {
public:
    using Uscita = std::function<void(const QString&)>;
    using Orologio = std::function<QString()>;

    explicit RegistroTravaso(Uscita uscita = {}) : uscita_(std::move(uscita)) {}

    // The clock of the time stamps (the time of day by default).
    void setOrologio(Orologio orologio) { orologio_ = std::move(orologio); }
    // Called when a command clears the page.
    void setSuPulizia(std::function<void()> f) { suPulizia_ = std::move(f); }

    void pulisci();
    // A line as it is.
    void riga(const QString& testo);
    // The time of day followed by `testo` (": Inizio travaso tabelle").
    void evento(const QString& testo);
    void vuota() { riga(QString()); }

    const QStringList& righe() const { return righe_; }

    // x between double-quote characters.
    static QString virgolette(const QString& x) { return u'"' + x + u'"'; }

private:
    Uscita uscita_;
    Orologio orologio_;
    std::function<void()> suPulizia_;
    QStringList righe_;
};

}  // namespace qg
