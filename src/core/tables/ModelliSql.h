#pragma once
// The console's statement templates: four groups of choices, each writing a statement
// on a chosen table with its blanks to fill ("<Condizione>", ...). Lines are separated
// by a carriage return, as the console's memo keeps them.
#include <QString>
#include <QStringList>

namespace qg::ModelliSql {

enum class Gruppo { Delete, Update, Alter, Select };

struct Definizione {
    QString bottone;     // "DELETE"
    QString gruppo;      // the caption of the choice group, "Delete"
    QStringList scelte;  // the choices, in order
};

const Definizione& definizione(Gruppo g);
// The template of choice `scelta` (from 0) of the group on table `tabella`, the name
// quoted where it must be; empty for a choice the group does not have.
QString modello(Gruppo g, int scelta, const QString& tabella);

}  // namespace qg::ModelliSql
