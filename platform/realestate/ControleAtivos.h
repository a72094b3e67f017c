#pragma once
// Which contracts are active in a competence month, as a statement template for the
// queries that list them.
#include <QString>

class TServicoControleAtivos {
public:
    // A select over the lease terms CL joined to their contract C, with two "%s" places:
    // the select list, then further joins. It takes three positional parameters, in this
    // order: the month's first day, its last day, its first day. A contract is active in
    // the month when it was not terminated before the month's first day (a termination
    // inside the month still counts; a terminated contract without date does not) and one
    // of its amendments has a validity that touches the month; the row is the highest such
    // amendment, so each contract comes once. The first "where" of the text is the main
    // query's, so a caller may add conditions there.
    static QString SelectContratoAtivo();
};
