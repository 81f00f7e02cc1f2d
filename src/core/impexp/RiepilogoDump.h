#pragma once
// The summary of an SQL dump that the import window shows before importing: one row
// per section, in file order, with its table ("TABELLA") and the INSERT lines it
// holds ("NUMRECORD"). The file is read forward, line by line.
#include <QString>
#include <optional>
#include <vector>

#include "core/impexp/TestoDump.h"

namespace qg {

struct RiepilogoDump {
    struct Sezione {
        QString tabella;
        qint64 righe = 0;
        bool operator==(const Sezione&) const = default;
    };
    std::vector<Sezione> sezioni;
    FormatoDump formato = FormatoDump::Precedente;

    // Nothing, with `errore` set, when the file cannot be read.
    static std::optional<RiepilogoDump> leggi(const QString& file, QString& errore);
};

}  // namespace qg
