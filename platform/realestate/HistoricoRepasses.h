#pragma once
// The history of the demo office at the program's first start, so that the receipt registry,
// the preview, the entries, the cheque register and both payout cancellations show real rows
// to a new user. The test template of the demo keeps no history: it is a step of its own on
// top of the demo data (GerarHistoricoDemonstracao).
#include "TnDMConexao.h"

#include <QDate>

// Every company with a configuration that has no receipt yet gets the monthly receipts
// of every month from 01/2025 (the demo's first year) up to the month before `ate`, month
// after month, each month generated and saved by the monthly generator as the generation
// screen does. All in one transaction (joining the caller's); answers how many receipts
// were written.
int GerarHistoricoRecibos(kiv::db::TnDMConexao& con, QDate ate);

// Company 1 of the demo. When the company has no receipt yet, the receipts of 11/2025 and
// 12/2025 are generated. The open titles of the receipts of those two months are settled:
// the tenants' on the due date, the owners' on the 15th of the next month. Then the settled
// owner titles of 11/2025 are paid out by cheque from the company's account 1 (one cheque
// and one batch per owner, numbers from 1001) and those of 12/2025 in cash (one batch per
// owner), each posted to the financial module when the company integrates and the posting
// accepts it. All in one transaction; answers how many payouts were written (0 when the
// company has no settled owner title to pay).
int GerarHistoricoRepasses(kiv::db::TnDMConexao& con);

// The first start's history as one step: the receipts up to the month before the current
// date of the connection, then the payout history above, in one transaction.
void GerarHistoricoDemonstracao(kiv::db::TnDMConexao& con);
