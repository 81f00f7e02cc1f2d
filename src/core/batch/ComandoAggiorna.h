#pragma once
// querygen-batch aggiorna: an update job of "Aggiornamenti da FDB a FDB" read from a
// file and run, the log on standard output.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `aggiorna --db <db> --script <file> [--si|--no]`: the file is a job. Its first line
// is "[STOAGGFDBFDB]"; then the job's columns as NAME=value (NOMETABELLAFDB1,
// ARCHIVIOTABELLAFDB2, NOMETABELLAFDB2, IGNORACONTROLLO=SI); then "[SCRIPT]" and the
// script. --db is the company database (the origin). --si answers "Continuare lo
// stesso?". 0 when the run ended with no failed row; 1 on a blocking finding, a failed
// row, a read failure or a stop; 2 on wrong usage or a file of another form.
int EseguiComandoAggiorna(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
