#pragma once
// The Prompter of the program without windows: messages go to standard error, a
// question is answered by the answer given on the command line ("--si"/"--no"), and
// without one the run stops with the question's text. It never waits for input.
#include <QString>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "core/common/Prompter.h"

namespace qg {

// Thrown when the system asks something the command line did not answer; the
// command ends with status 1 after the text has been written.
class DomandaSenzaRisposta : public std::runtime_error {
public:
    explicit DomandaSenzaRisposta(const QString& testo)
        : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString& testo() const { return testo_; }

private:
    QString testo_;
};

class PrompterBatch final : public Prompter {
public:
    // `risposta`: true for "--si", false for "--no", nothing when neither was given.
    PrompterBatch(std::ostream& err, std::optional<bool> risposta = std::nullopt)
        : err_(&err), risposta_(risposta) {}

    // Errors and warnings written so far (a failure the system reported).
    int errori() const { return errori_; }
    // The last text written.
    const QString& ultimo() const { return ultimo_; }

    void info(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    Answer question(const QString& text, Buttons buttons) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool inputTwo(const QString& caption, const QString& label, QString& first,
                  QString& second) override;
    bool inputDate(const QString& caption, const QString& label, QDate& value) override;
    bool chooseOpenFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseSaveFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseFolder(const QString& caption, QString& path) override;
    bool chooseTable(const QString& caption, const QStringList& tables, QString& chosen) override;

private:
    void scrivi(const QString& text);
    // An input the command line cannot give: "--no" cancels it, otherwise the run stops.
    bool nonDisponibile(const QString& caption, const QString& label);

    std::ostream* err_;
    std::optional<bool> risposta_;
    int errori_ = 0;
    QString ultimo_;
};

}  // namespace qg
