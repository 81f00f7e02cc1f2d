#pragma once
// The history tables a query's steps and looks are kept in, as a script for
// TempDatabase::exec: STOINT (definition rows) and STOASP (look rows), with the
// layout the suite's company databases have.
namespace qgtest {

inline constexpr const char* kTabelleStorico =
    "CREATE TABLE \"STOINT\" (Codice1 INTEGER Not Null, Codice2 Float Not Null,"
    " Numero INTEGER Not Null, Nome VarChar(40), Mostra INTEGER, Condizione VarChar(1024),"
    " CONSTRAINT \"STOINT_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,Numero));\n"
    "CREATE TABLE \"STOASP\" (Codice1 INTEGER Not Null, Codice2 Float Not Null,"
    " NCampo INTEGER Not Null, NomeCampo VarChar(31), Dim INTEGER, Vis INTEGER,"
    " Pos INTEGER, Raggruppa INTEGER,"
    " CONSTRAINT \"STOASP_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,NCampo));\n";

}  // namespace qgtest
