#pragma once
// "Errore.sql": the statement that failed, left for the person to look at. It goes to
// the first folder where it can be written: the program's folder, its "ini_log_err"
// folder, then the state folder ($XDG_STATE_HOME/querygen/, by default
// ~/.local/state/querygen/).
#include <QString>
#include <QStringList>

namespace qg {

class FileErroreSql {
public:
    // `cartellaProgramma` empty: the folder of the running program.
    explicit FileErroreSql(QString cartellaProgramma = {});

    // The folders tried, in order.
    QStringList cartelle() const;
    // Writes the statement (ended by ";", CR LF, code page 1252) over the file in the
    // first folder that takes it; answers the file's full path, empty when none did.
    QString scrivi(const QString& istruzione) const;

private:
    QString programma_;
};

}  // namespace qg
