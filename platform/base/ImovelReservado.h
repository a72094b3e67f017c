#pragma once
// Whether a property is reserved (promised to someone) for a period.
//
// A reservation is a row of IMOVELRESERVA (company, property, first and last day, and an
// optional cancellation flag) when the database has that table; a database without it
// keeps no reservations, so no property is reserved there.
#include <QDate>

// True when a reservation of the property that is not cancelled overlaps [inicio, fim]
// (an invalid end means an open period).
bool EHImovelReservado(int codigoEscrit, int codigoImovel, const QDate& inicio, const QDate& fim);
