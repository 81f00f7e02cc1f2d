#pragma once
// A second session context on the company database of a session, for a tool that hands
// its work to another window with a connection of its own (the query result's "Elabora
// Query"). It has the same company, folders and settings file; its database is opened
// as an existing one, never created.
#include <memory>

namespace qg {

class Prompter;
class TTabForm;

// Nothing, after the opening's message, when the database cannot be opened.
std::unique_ptr<TTabForm> ApriSecondaSessione(const TTabForm& sessione, Prompter& prompter);

}  // namespace qg
