#pragma once
// querygen-batch converti: a supplier file converted by its conversion script, as
// "Conversioni" does, without windows. The command is the confirmation; anomalies go
// to standard error and to Anomalie.txt and do not change the exit status.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `converti --script <file> [--origine <f>] [--destinazione <f>] [--salta-prima-riga]
// [--intestazione] [--sostituisci <testo>]`. Without --origine the origin is the only
// other file beside the script whose name less its extension is the script's (case
// ignored); without --destinazione it is the origin with the extension ".csv".
// 0 when converted, 1 on a failure the system reports, 2 on wrong usage (several
// possible origins included).
int EseguiComandoConverti(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
