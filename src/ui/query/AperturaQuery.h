#pragma once
// What the query window is opened with, beside the table and its connection: the
// user, company and folders, history mode with the stored query, the export name,
// the settings file and whether to run at once.
#include <QString>

namespace qg {

struct AperturaQuery {
    int utente = 0;
    QString nomeProgetto;  // the company: caption and settings section
    QString directory;     // the base folder: the other database's folder, else the work folder
    QString directoryBin;
    bool storico = false;  // history mode: the stored query (area, codice)
    int area = 0;
    double codice = 0;
    QString nomeExport;         // the proposed export file name
    QString fileImpostazioni;   // the settings file; empty: the fixed one
    bool eseguiSubito = false;  // run as soon as the window shows
};

}  // namespace qg
