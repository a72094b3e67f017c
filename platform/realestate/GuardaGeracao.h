#pragma once
// The guard of a receipt-generation save: one month is charged once, also when two
// workstations generate it at the same moment (table GERACAORECIBO).
//
// Before a save checks whether the month of a receipt is already charged, it takes the
// guard row of the receipt's property, competence, contract and amendment (and kind: the
// isolated-expenses receipt is guarded apart, per property and month). The row stays locked
// until the save ends. A second save of the same month waits for the first: when the first
// commits, the second is refused with the generation's message ("O imóvel N já possui recibo
// na competência MM/AAAA.") and writes nothing; when the first rolls back, it goes on. A
// first save that holds the row past the lock wait refuses the second with the lock message.
#include "Recibo.h"

#include "TnDMConexao.h"

// Takes the guard of `recibo` inside the connection's open transaction.
void GuardarCompetencia(kiv::db::TnDMConexao& con, const TRecibo& recibo);

// The generation's refusal of a month already charged.
QString MensagemReciboExistente(const TReferencia& referencia);
